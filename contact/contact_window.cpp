// The contact window: the open contact's name header over its action list, with the Back / Menu soft keys.
//
// Start at `ContactWndProc`: each message is one line calling its handler. The commands are a table in
// contact_commands.cpp, the list and its keys in action_list.cpp, the painting in action_row_paint.cpp and
// screen_paint.cpp.
#include "contact/contact_window.h"

#include "app/main_window.h"
#include "app/metrics.h"
#include "contact/action_list.h"
#include "contact/communication.h"
#include "contact/contact_screen.h"
#include "contact/contact_window_parts.h"
#include "contact/screen_frame.h"
#include "contact/screen_paint.h"
#include "platform/controls/controls.h"
#include "platform/controls/owner_draw.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/shell/activation.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/country_codes.h"

// Set only after CreateWindowExW has returned, so it does not yet name the new window while
// WM_CREATE runs. OnCreate works with its own parameter for that reason.
HWND ContactWindow = nullptr;
HWND ContactMenuBar = nullptr;
HWND ContactHeader = nullptr;

namespace {

constexpr const WCHAR* ContactWindowClass = u"JVK_CONTACT_MAIN";
constexpr const WCHAR* ContactHeaderClass = u"JVK_CONTACT_NAME";

// SHHandleWMActivate keeps its state here from one activation to the next, so it must outlive the
// single message. OnCreate resets it for each new window.
SHACTIVATEINFO Activation{};
// Belongs to the header window: made in its WM_CREATE, deleted in its WM_DESTROY.
HBITMAP HeaderSurface = nullptr;

// The order counts. The menu bar comes first because placing the window and the list both use it,
// and the list comes last, taking the focus. Answering 0 lets the creation go on even if one of
// these parts could not be made.
LRESULT OnCreate(HWND window) {
    ContactMenuBar = CreateScreenMenuBar(window, CountryCodeCount != 0 ? MenuContactWithAccess : MenuContact);
    Activation = SHACTIVATEINFO{};
    Activation.cbSize = kSHACTIVATEINFOSize;
    PlaceBetweenBars(window, ContactMenuBar);
    ContactHeader = CreateWindowExW(WS_EX_WINDOWEDGE | WS_EX_TOPMOST, ContactHeaderClass, u"Jvk_CONTACt_NAMe",
                                    WS_CHILD | WS_VISIBLE, 0, 0, ScreenExtent, NameHeaderHeight(), window,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    CreateActionList(window, ContactMenuBar);
    return 0;
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the low word is the command id; the high word tells where the command came from and is
    // not looked at.
    if (RunContactCommand(window, LOWORD(wParam))) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A tap and the Enter key run the same action. The list's other notifications are answered with 0.
LRESULT OnNotify(const NMHDR* header) {
    if (header != nullptr && (header->code == NM_CLICK || header->code == NM_RETURN)) RunDefaultAction();
    return 0;
}

// The control asks for its row height while it is being created, before ActionListWindow is set,
// so the answer must not depend on the list's handle. All rows share this one height.
LRESULT OnMeasureItem(MEASUREITEMSTRUCT* measure) {
    if (measure == nullptr || measure->CtlType != ODT_LISTVIEW) return FALSE;
    measure->itemHeight = static_cast<UINT>(ActionRowHeight());
    return TRUE;
}

LRESULT OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->CtlType != ODT_LISTVIEW) return FALSE;
    DrawActionRow(*item);
    return TRUE;
}

LRESULT OnSettingChange(HWND window) {
    // FitAboveBars lays the list out first and answers the new width, which the text column is
    // then fitted to.
    FitActionColumns(FitAboveBars(window, ActionListWindow, ContactMenuBar));
    return 0;
}

LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    SHHandleWMActivate(window, wParam, lParam, &Activation, FALSE);
    return 0;
}

// The main window is shown before the default handling destroys this one, so there is a window to
// return to. That destruction then leads to OnDestroy.
LRESULT OnClose(HWND window) {
    ShowWindow(MainWindow, SW_SHOW);
    return DefWindowProcW(window, WM_CLOSE, 0, 0);
}

// Shows the main window again because a window can be destroyed without having received WM_CLOSE.
// ContactWindow is cleared only if it still names this window, so a newer window's handle would be
// kept.
LRESULT OnDestroy(HWND window) {
    ShowWindow(MainWindow, SW_SHOW);
    DestroyParts({&ContactMenuBar, &ContactHeader, &ActionListWindow});
    if (ContactWindow == window) ContactWindow = nullptr;
    return 0;
}

LRESULT OnHeaderPaint(HWND header) {
    return PaintNameHeaderWindow(header, HeaderSurface);
}

LRESULT OnHeaderCreate(HWND header) {
    RemakeSurface(&HeaderSurface, header, ScreenExtent, NameHeaderHeight());
    return 0;
}

LRESULT OnHeaderDestroy() {
    DeleteSurface(&HeaderSurface);
    return 0;
}

// Lifting the pen or button from the header offers the countries, and the choice arrives at the
// contact window as a command.
LRESULT OnHeaderTap() {
    ShowCountryMenu(ActionListWindow, ContactWindow);
    return 0;
}

}  // namespace

// SelectedTab and SelectedPosition must be set before the call: WM_CREATE runs inside
// CreateWindowExW and loads that contact's actions. If creation fails, ContactWindow is left as it
// was.
void OpenContactWindow(HWND owner) {
    HWND window =
        CreateWindowExW(0, ContactWindowClass, u"Jvk", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return;
    ContactWindow = window;
    ShowWindow(window, SW_SHOW);
    // Paints at once instead of waiting for the message queue to run empty.
    UpdateWindow(window);
}

LRESULT ContactWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate(window);
        case WM_COMMAND: return OnCommand(window, message, wParam, lParam);
        case WM_NOTIFY: return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
        case WM_MEASUREITEM: return OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        case WM_DRAWITEM: return OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        case WM_SETTINGCHANGE: return OnSettingChange(window);
        case WM_ACTIVATE: return OnActivate(window, wParam, lParam);
        case WM_CLOSE: return OnClose(window);
        case WM_DESTROY: return OnDestroy(window);
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT ContactNameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnHeaderCreate(window);
        case WM_DESTROY: return OnHeaderDestroy();
        case WM_PAINT: return OnHeaderPaint(window);
        // The press is taken here and does nothing; the header acts on the release.
        case WM_LBUTTONDOWN: return 0;
        case WM_LBUTTONUP: return OnHeaderTap();
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
