// The main window: its procedure, its creation, and the handles it shares with every screen.
//
// The procedure below is the table of what the window answers; commands are in main_commands.cpp, the
// menu bar and its check marks in menu_bar.cpp, the format switches in format_switches.cpp, taps on the
// list in gestures.cpp, the input panel and the input method in input_panel.cpp, and the icons and the
// button strip in shared_pictures.cpp.
#include "app/main_window.h"

#include "app/main_window_parts.h"
#include "app/metrics.h"
#include "app/startup.h"
#include "browse/main_list.h"
#include "browse/tab_strip.h"
#include "platform/controls/controls.h"
#include "platform/controls/listview.h"
#include "platform/controls/owner_draw.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/country_codes.h"
#include "settings/settings.h"

HWND MainWindow = nullptr;
HWND MainMenuBar = nullptr;

HICON FavoriteSelectedIcon = nullptr;
HICON FavoriteUnselectedIcon = nullptr;
HICON FavoriteHeaderIcon = nullptr;
HICON PicturePlaceholderIcon = nullptr;
HICON ActionIcons[ActionIconCount] = {};
HICON DetailIcons[DetailIconCount] = {};

HBITMAP ButtonStripBitmap = nullptr;
HDC ButtonStripDC = nullptr;

SHACTIVATEINFO ActivateInfo{};

namespace {

// Row heights: picture rows and simple rows, each with its separator line, times ScaleFactor.
constexpr UINT PictureRowHeight = 40;
constexpr UINT SimpleRowHeight = 21;

LRESULT OnCreate(HWND window) {
    MainWindow = window;
    CreateMainMenuBar(window, MenuBarMain);
    ActivateInfo = SHACTIVATEINFO{};
    ActivateInfo.cbSize = kSHACTIVATEINFOSize;
    UpdateListFormatChecks();
    UpdateTabModeChecks();
    UpdateNameFormatChecks();
    CreateTabStrip(window);
    CreateContactList(window);
    LoadSharedPictures();
    StartImeGuard();
    LoadCountryCodes(ProgramInstance);
    return 0;
}

LRESULT OnDestroy(HWND window) {
    SendMessageW(window, WM_COMMAND, CmdExit, 0);
    return 0;
}

LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    SHHandleWMActivate(window, wParam, lParam, &ActivateInfo, 0);
    return 0;
}

// The tab strip and the list cover the whole client area.
LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

// Closing only hides Jvk: it keeps running behind every other window until a new start shows it.
LRESULT OnClose(HWND window) {
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

LRESULT OnSettingChange() {
    FitToInputPanel(MainWindow);
    return 0;
}

LRESULT OnDrawItem(LPARAM lParam) {
    DrawListRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return 0;
}

LRESULT OnMeasureItem(LPARAM lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlType != ODT_LISTVIEW) return 0;
    const UINT height = Settings.LIST_FORMAT != 0 ? PictureRowHeight : SimpleRowHeight;
    measure->itemHeight = static_cast<UINT>(ScaleFactor) * height + 1;
    return 0;
}

LRESULT OnNotify(LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom != ContactList || header->code != NM_STYLUSDOWN) return 0;
    OnListStylusDown(reinterpret_cast<const NMSTYLUSDOWN*>(lParam)->ptAction);
    return 0;
}

LRESULT OnTimer(UINT_PTR timer) {
    if (timer == TimerImeGuard) OnImeGuardTimer();
    if (timer == TimerHoldDelay) OnHoldTimer();
    return 0;
}

}  // namespace

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate(window);
        case WM_DESTROY: return OnDestroy(window);
        case WM_ACTIVATE: return OnActivate(window, wParam, lParam);
        case WM_PAINT: return OnPaint(window);
        case WM_CLOSE: return OnClose(window);
        case WM_SETTINGCHANGE: return OnSettingChange();
        case WM_DRAWITEM: return OnDrawItem(lParam);
        case WM_MEASUREITEM: return OnMeasureItem(lParam);
        case WM_NOTIFY: return OnNotify(lParam);
        case WM_RBUTTONDOWN: return 0;
        case WM_COMMAND: return OnMainCommand(window, message, wParam, lParam);
        case WM_TIMER: return OnTimer(wParam);
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
