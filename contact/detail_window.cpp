// The detail window: every other detail of the open contact under the same name header as the contact
// window, with Back as its only command.
//
// Start at `DetailWndProc`; the list and its keys are in detail_list.cpp, the painting in
// detail_row_paint.cpp and screen_paint.cpp.
#include "contact/detail_window.h"

#include "app/metrics.h"
#include "contact/contact_window.h"
#include "contact/detail_list.h"
#include "contact/screen_frame.h"
#include "contact/screen_paint.h"
#include "platform/controls/dialog.h"
#include "platform/controls/owner_draw.h"
#include "platform/resources/resources.h"
#include "platform/shell/activation.h"
#include "platform/window/window.h"
#include "res/ids.h"

// Set only after CreateWindowExW has returned, so it is still null, or holds an earlier window,
// while OnCreate runs. OnDestroy sets it back to null.
HWND DetailWindow = nullptr;

namespace {

// CreateWindowExW looks the classes up by these strings, so both must be registered under exactly
// these names before OpenDetailWindow runs.
constexpr const WCHAR* DetailWindowClass = u"JVK_DETAIL_MAIN";
constexpr const WCHAR* DetailHeaderClass = u"JVK_DETAIL_NAME";

HWND DetailMenuBar = nullptr;
HWND DetailHeader = nullptr;
HWND DetailList = nullptr;
// SHHandleWMActivate keeps its state here between WM_ACTIVATE messages, so it has to outlive a
// single call. OnCreate resets it for a new window.
SHACTIVATEINFO Activation{};
// Owned by the header window: made in its WM_CREATE, freed in its WM_DESTROY.
HBITMAP HeaderSurface = nullptr;

// The order matters: the menu bar comes first because both the placement of the window and the
// list take its handle, and the list is created after the header it lies below.
LRESULT OnCreate(HWND window) {
    DetailMenuBar = CreateScreenMenuBar(window, MenuDetail);
    Activation = SHACTIVATEINFO{};
    Activation.cbSize = kSHACTIVATEINFOSize;
    PlaceBetweenBars(window, DetailMenuBar);
    DetailHeader = CreateWindowExW(WS_EX_WINDOWEDGE | WS_EX_TOPMOST, DetailHeaderClass, u"Jvk_DETAIl_NAMe",
                                   WS_CHILD | WS_VISIBLE, 0, 0, ScreenExtent, NameHeaderHeight(), window,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    DetailList = CreateDetailList(window, DetailMenuBar);
    return 0;
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WORD id = LOWORD(wParam);
    // Back goes through WM_CLOSE rather than destroying the window directly, so OnClose gets to
    // show the contact window first.
    if (id == IDOK || id == CmdBack) return SendMessageW(window, WM_CLOSE, 0, 0);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT OnMeasureItem(HWND window, MEASUREITEMSTRUCT* measure) {
    if (measure == nullptr || measure->CtlType != ODT_LISTBOX) return FALSE;
    // A variable-height owner-drawn list asks for a row's height when the row is added, which
    // happens inside CreateDetailList. DetailList is not yet assigned then, so the handler passes
    // the parent window instead.
    MeasureDetailRow(window, *measure);
    return TRUE;
}

LRESULT OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->CtlType != ODT_LISTBOX) return FALSE;
    DrawDetailRow(*item);
    return TRUE;
}

LRESULT OnSettingChange(HWND window) {
    // The list is resized before the selection is scrolled, because which rows are in view depends
    // on the new height.
    FitAboveBars(window, DetailList, DetailMenuBar);
    if (DetailList != nullptr) ShowDetailSelection(DetailList);
    return 0;
}

LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    SHHandleWMActivate(window, wParam, lParam, &Activation, FALSE);
    return 0;
}

LRESULT OnClose(HWND window) {
    // Shown while this window still exists; DefWindowProcW then destroys it, which leads on to
    // OnDestroy.
    ShowWindow(ContactWindow, SW_SHOW);
    return DefWindowProcW(window, WM_CLOSE, 0, 0);
}

LRESULT OnDestroy(HWND window) {
    // Repeated from OnClose because a window can be destroyed without WM_CLOSE, for example
    // together with its owner.
    ShowWindow(ContactWindow, SW_SHOW);
    DestroyParts({&DetailMenuBar, &DetailHeader, &DetailList});
    // The comparison keeps a handle that already belongs to another detail window from being
    // cleared.
    if (DetailWindow == window) DetailWindow = nullptr;
    return 0;
}

LRESULT OnHeaderCreate(HWND header) {
    // The surface has the same width and height as the header window made in OnCreate; change both
    // together.
    RemakeSurface(&HeaderSurface, header, ScreenExtent, NameHeaderHeight());
    return 0;
}

LRESULT OnHeaderDestroy() {
    DeleteSurface(&HeaderSurface);
    return 0;
}

LRESULT OnHeaderPaint(HWND header) {
    return PaintNameHeaderWindow(header, HeaderSurface);
}

}  // namespace

void OpenDetailWindow(HWND owner) {
    HWND window =
        CreateWindowExW(0, DetailWindowClass, u"Jvk", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    // On failure DetailWindow keeps its former value and nothing is shown.
    if (window == nullptr) return;
    DetailWindow = window;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

LRESULT DetailWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate(window);
        case WM_COMMAND: return OnCommand(window, message, wParam, lParam);
        case WM_MEASUREITEM: return OnMeasureItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        case WM_DRAWITEM: return OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        case WM_SETTINGCHANGE: return OnSettingChange(window);
        case WM_ACTIVATE: return OnActivate(window, wParam, lParam);
        case WM_CLOSE: return OnClose(window);
        case WM_DESTROY: return OnDestroy(window);
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Taps on the detail header are swallowed, unlike on the contact window's.
LRESULT DetailNameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnHeaderCreate(window);
        case WM_DESTROY: return OnHeaderDestroy();
        case WM_PAINT: return OnHeaderPaint(window);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
