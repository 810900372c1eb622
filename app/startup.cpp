// Jvk's start, in the order the steps must run.
#include "app/startup.h"

#include <iterator>

#include "app/loading_dialog.h"
#include "app/main_window.h"
#include "app/metrics.h"
#include "browse/main_list.h"
#include "browse/tab_strip.h"
#include "contact/contact_window.h"
#include "contact/detail_window.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/shell/activation.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/settings.h"
#include "store/pictures.h"

// Takes the program from its entry point to its message loop. WinMain fixes the order: metrics and
// settings first, then the window, the contacts, the list and the loop. InitInstance makes the
// window, or returns false when another instance is running or a step fails, and WinMain then ends
// with 0. CreateWindowExW runs the window's WM_CREATE handler before it returns, so whatever that
// handler reads has to be set earlier.
HINSTANCE ProgramInstance = nullptr;

namespace {

constexpr const WCHAR* MainClassName = u"JVK";
constexpr const WCHAR* MainTitle = u"Jvk";
constexpr COLORREF MainBackground = RGB(255, 255, 0);
constexpr COLORREF PanelBackground = RGB(236, 233, 216);

struct WindowClass {
    const WCHAR* Name;
    WNDPROC Procedure;
    COLORREF Background;
};
// Registered in this order; the first failure ends start-up.
const WindowClass WindowClasses[] = {
    {MainClassName, MainWndProc, MainBackground},
    {u"JVK_ABC", TabStripProc, PanelBackground},
    {u"JVK_CONTACT_MAIN", ContactWndProc, PanelBackground},
    {u"JVK_CONTACT_NAME", ContactNameProc, PanelBackground},
    {u"JVK_DETAIL_MAIN", DetailWndProc, PanelBackground},
    {u"JVK_DETAIL_NAME", DetailNameProc, PanelBackground},
};
static_assert(std::size(WindowClasses) == 6);

// A running Jvk on this device (in this process or another) is shown and brought forward instead.
bool BringRunningInstanceForward() {
    HWND running = FindWindowW(MainClassName, MainTitle);
    if (running == nullptr) return false;
    // The running window may be hidden, since closing it only hides it, so it is shown before it
    // is brought to the front. The flags make the zero position and size ignored.
    SetWindowPos(running, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(running);
    return true;
}

bool RegisterAllClasses(HINSTANCE instance) {
    for (const WindowClass& windowClass : WindowClasses) {
        if (RegisterWindowClass(instance, windowClass.Name, windowClass.Procedure, windowClass.Background) ==
            0)
            return false;
    }
    return true;
}

// The main window ends where the menu bar begins.
void ShortenByMenuBar() {
    if (MainMenuBar == nullptr) return;
    RECT window;
    RECT bar;
    GetWindowRect(MainWindow, &window);
    GetWindowRect(MainMenuBar, &bar);
    // Only the height changes: a window 294 high with a bar 26 high becomes 268.
    const int height = (window.bottom - window.top) - (bar.bottom - bar.top);
    MoveWindow(MainWindow, window.left, window.top, window.right - window.left, height, FALSE);
}

int RunMessageLoop() {
    MSG message;
    // GetMessageW returns 0 at WM_QUIT, which RunExitSequence posts with 0; that value becomes the
    // program's exit code.
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

ATOM RegisterWindowClass(HINSTANCE instance, LPCWSTR className, WNDPROC procedure, COLORREF background) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IconProgram));
    // The registered class keeps using this brush, so it must not be deleted here.
    windowClass.hbrBackground = CreateSolidBrush(background);
    windowClass.lpszClassName = className;
    // Zero means failure, and RegisterAllClasses stops at it.
    return RegisterClassW(&windowClass);
}

bool InitInstance(HINSTANCE instance, int show) {
    // Has to be set before the window is created, because OnCreate loads the menu bar, the
    // pictures and the country codes from it.
    ProgramInstance = instance;
    SHInitExtraControls();
    // Comes before registration and creation, so a second start makes no window and loads no
    // contacts.
    if (BringRunningInstanceForward()) return false;
    if (!RegisterAllClasses(instance)) return false;
    HWND created = CreateWindowExW(0, MainClassName, MainTitle, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (created == nullptr) return false;
    MainWindow = created;
    // The menu bar is created inside WM_CREATE, so its height is known only after CreateWindowExW
    // has returned.
    ShortenByMenuBar();
    ShowWindow(MainWindow, show);
    UpdateWindow(MainWindow);
    return true;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    // The metrics and settings come before the window: its creation picks picture sizes by
    // ScaleFactor and check marks by Settings.
    MeasureScreen();
    LoadSettings();
    LoadDefaultPicture();
    if (!InitInstance(instance, show)) return 0;
    LoadContactsWithProgress(MainWindow);
    // The list was created along with the window, before the contacts were loaded, so it is
    // reloaded once the load has returned.
    ReloadList();
    return RunMessageLoop();
}
