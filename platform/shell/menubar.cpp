// The soft-key menu bar: its buttons from a MENUBAR or MENU resource, drawing, stylus and soft keys.
#include "platform/shell/menubar.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/control_state.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_model.h"
#include "platform/shell/menu_resource.h"
#include "platform/shell/shell_internal.h"
#include "platform/shell/sip.h"
#include "platform/window/screen.h"

namespace shell {

namespace {

// RouteSoftKey recognises bars by this name and reads it into 16 characters, terminator included;
// a name longer than 15 would be cut there and no longer match.
constexpr const WCHAR* kBarClass = u"MenuBar";
// Posted by RouteSoftKey. BarProcedure passes wParam on to Press as an index into the buttons, so
// the two numberings must agree.
constexpr UINT kSoftKeyMessage = WM_USER + 500;  // wParam: 0 left, 1 right
constexpr int kSipButtonWidth = 32;              // pixels at 96 dpi

// A BarButton made ready for use: its text is loaded and its drop-down position turned into a
// handle. With no pop-up, pressing it posts `command`.
struct Button {
    UINT command = 0;
    std::u16string text;
    HMENU popup = nullptr;  // a drop-down's pop-up (inside the bar's menu)
    bool disabled = false;
};

// What the stylus is on: a soft-key button's index, or one of these.
constexpr int kNoButton = -1;
// Being negative, neither value can equal a button index, so Paint highlights no soft key for
// them.
constexpr int kInputPanelButton = -2;

// State of one bar window, kept in Bars() from creation to WM_NCDESTROY. Copying is forbidden
// because two copies would destroy the same menu.
struct Bar {
    Bar() = default;
    Bar(const Bar&) = delete;
    Bar& operator=(const Bar&) = delete;
    // Also covers a failed SHCreateMenuBar: the unfinished bar is dropped there together with a
    // menu it may already have loaded. The buttons' pop-ups go with that menu and must not be
    // destroyed separately.
    ~Bar() {
        if (menu) DestroyMenu(menu);
    }

    HWND owner = nullptr;
    HMENU menu = nullptr;  // owned by the bar; the drop-downs are its pop-ups
    std::vector<Button> buttons;
    bool sipButton = true;
    COLORREF background = 0;
    // Set on stylus down and cleared on stylus up; Press sets it again to keep a button
    // highlighted while its drop-down is open.
    int pressed = kNoButton;
    bool hiddenByOwner = false;  // shown again when the owner is
};

controls::ControlStates<Bar>& Bars() {
    static controls::ControlStates<Bar> bars;
    return bars;
}

// Null until SHCreateMenuBar has adopted the bar, which happens after the window is created.
Bar* BarOf(HWND window) {
    return Bars().Find(window);
}

// The button rectangles in the bar's client area: left, right, and the input panel's between them.
struct Layout {
    RECT left, right, sip;
};

// Width 240 at scale 1 gives a middle of (240 - 32) / 2 = 104: left 0 to 104, input panel 104 to
// 136, right 136 to 240. Without the panel button its rectangle is empty and the halves meet at
// 120. An odd pixel goes to the right key.
Layout LayoutOf(const Bar& bar, int width, int height) {
    const int sip = bar.sipButton ? kSipButtonWidth * Scale() : 0;
    const int middle = (width - sip) / 2;
    return {{0, 0, middle, height}, {middle + sip, 0, width, height}, {middle, 0, middle + sip, height}};
}

// A bar of one button has it as the left soft key and leaves the right one empty, as on the phone.
RECT ButtonRect(const Layout& layout, std::size_t index) {
    // Anything but 0 answers the right half, so callers keep the index below buttons.size().
    return index == 0 ? layout.left : layout.right;
}

void DrawSipGlyph(HDC dc, const RECT& r, COLORREF ink) {
    const int s = Scale();
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const RECT body{cx - 9 * s, cy - 5 * s, cx + 9 * s, cy + 5 * s};
    controls::DrawOutline(dc, body, ink);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            // At scale 1 the keys are 2 pixels wide with a gap of 1: the fifth starts at 2 + 4 * 3
            // = 14 and ends at 16, inside the 18-pixel body.
            const int x = body.left + 2 * s + col * 3 * s;
            const int y = body.top + 2 * s + row * 3 * s;
            controls::FillSolid(dc, {x, y, x + 2 * s, y + 2 * s}, ink);
        }
    }
    controls::FillSolid(dc, {body.left + 4 * s, body.bottom - 3 * s, body.right - 4 * s, body.bottom - 2 * s},
                        ink);
}

void Paint(HWND window, const Bar& bar) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    controls::FillSolid(dc, client, bar.background);
    controls::FillSolid(dc, {0, 0, client.right, 1}, GetSysColor(COLOR_WINDOWFRAME));
    const Layout layout = LayoutOf(bar, client.right, client.bottom);
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        const Button& button = bar.buttons[i];
        RECT r = ButtonRect(layout, i);
        // Leaves the one-pixel frame line along the top uncovered by the highlight.
        r.top += 1;
        // The stylus can go down on a disabled button and be recorded in `pressed`, so the
        // highlight has to be ruled out here.
        const bool pressed = bar.pressed == static_cast<int>(i) && !button.disabled;
        if (pressed) controls::FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF ink = button.disabled ? GetSysColor(COLOR_GRAYTEXT)
                             : pressed       ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                             : GetSysColor(COLOR_BTNTEXT);
        DrawLabel(dc, button.text, r, ink, DT_CENTER);
    }
    if (bar.sipButton) {
        RECT r = layout.sip;
        r.top += 1;
        // Asked afresh at each paint rather than stored, so a change shows only after a repaint;
        // WM_SETTINGCHANGE triggers one.
        const bool open = SipIsOpen();
        if (open) controls::FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        DrawSipGlyph(dc, r, GetSysColor(open ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    }
    EndPaint(window, &paint);
}

// Common end of stylus and soft key. A plain button posts its command to the owner and returns at
// once; a drop-down stays in TrackPopupMenuEx until the menu closes.
void Press(HWND window, Bar& bar, std::size_t index) {
    // The right soft key on a bar with one button arrives as index 1 and stops here.
    if (index >= bar.buttons.size() || !IsWindow(bar.owner)) return;
    // Copied, because the bar and its vector may go away while the menu is open.
    const Button button = bar.buttons[index];
    if (button.disabled) return;
    if (!button.popup) {
        PostMessageW(bar.owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button.command), 0), 0);
        return;
    }
    RECT barRect{};
    GetWindowRect(window, &barRect);
    RECT client{};
    GetClientRect(window, &client);
    const RECT r = ButtonRect(LayoutOf(bar, client.right, client.bottom), index);
    const bool fromRight = index == 1;
    bar.pressed = static_cast<int>(index);
    InvalidateRect(window, nullptr, FALSE);
    // The menu's lower edge rests on the bar's top. The right button lines up right edges, so its
    // menu grows leftwards, away from the screen's edge.
    const UINT flags = TPM_BOTTOMALIGN | (fromRight ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    const int x = barRect.left + (fromRight ? r.right : r.left);
    HWND owner = bar.owner;
    TrackPopupMenuEx(button.popup, flags, x, barRect.top, owner, nullptr);
    // The owner may have replaced the bar while the menu was open.
    if (IsWindow(window) && BarOf(window) == &bar) {
        // `bar` may be touched only after the check above: if the window is gone or holds another
        // Bar, the reference no longer points to anything.
        bar.pressed = kNoButton;
        InvalidateRect(window, nullptr, FALSE);
    }
}

// Disabled buttons are hit like others and are turned away later, in Press. The empty half of a
// one-button bar gives kNoButton.
int HitTest(const Bar& bar, HWND window, POINT at) {
    RECT client{};
    GetClientRect(window, &client);
    const Layout layout = LayoutOf(bar, client.right, client.bottom);
    if (bar.sipButton && PointIn(layout.sip, at)) return kInputPanelButton;
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        if (PointIn(ButtonRect(layout, i), at)) return static_cast<int>(i);
    }
    return kNoButton;
}

void OnStylusDown(HWND window, Bar& bar, POINT at) {
    bar.pressed = HitTest(bar, window, at);
    InvalidateRect(window, nullptr, FALSE);
}

// A button acts when the stylus is lifted on the one it went down on.
void OnStylusUp(HWND window, Bar& bar, POINT at) {
    // Saved before the reset, and the reset comes before Press, which may not return until a menu
    // has closed.
    const int pressed = bar.pressed;
    const int released = HitTest(bar, window, at);
    bar.pressed = kNoButton;
    InvalidateRect(window, nullptr, FALSE);
    // The second test is needed because down and up on an empty part compare equal, both
    // kNoButton.
    if (pressed != released || pressed == kNoButton) return;
    if (pressed == kInputPanelButton) {
        SipShowIM(SipIsOpen() ? SIPF_OFF : SIPF_ON);
    } else {
        Press(window, bar, static_cast<std::size_t>(pressed));
    }
}

// The bar belongs to its owner's screen: it goes when the owner hides and comes back with it.
void OnOwnerShown(HWND window, Bar& bar, LPARAM reason) {
    // A bar that was already hidden is not marked, so it stays hidden when its owner comes back.
    if (reason == SW_PARENTCLOSING && IsWindowVisible(window)) {
        bar.hiddenByOwner = true;
        ShowWindow(window, SW_HIDE);
    } else if (reason == SW_PARENTOPENING && bar.hiddenByOwner) {
        bar.hiddenByOwner = false;
        // SW_SHOWNA shows the bar without taking activation from the owner's window.
        ShowWindow(window, SW_SHOWNA);
    }
}

// Answers the first drop-down with this command; a plain button with the same number is passed
// over, and 0 means none.
LRESULT OnGetSubMenu(const Bar& bar, UINT command) {
    for (const Button& button : bar.buttons) {
        if (button.popup && button.command == command) return reinterpret_cast<LRESULT>(button.popup);
    }
    return 0;
}

LRESULT BarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Bar* bar = BarOf(window);
    // Messages sent during CreateWindowExW arrive before the Bar is adopted and need the default
    // handling.
    if (!bar) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: Paint(window, *bar); return 0;
        // Claims the background as erased, since Paint fills the whole client area itself; erasing
        // first would only flicker.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: OnStylusDown(window, *bar, PointFromLParam(lParam)); return 0;
        case WM_LBUTTONUP: OnStylusUp(window, *bar, PointFromLParam(lParam)); return 0;
        case kSoftKeyMessage: Press(window, *bar, wParam); return 0;
        case WM_SHOWWINDOW: OnOwnerShown(window, *bar, lParam); return 0;
        case WM_SETTINGCHANGE: InvalidateRect(window, nullptr, FALSE); return 0;
        case SHCMBM_GETSUBMENU: return OnGetSubMenu(*bar, static_cast<UINT>(lParam));
        case SHCMBM_GETMENU: return reinterpret_cast<LRESULT>(bar->menu);
        // Bars gives up the Bar here, and its menu with it, so `bar` must not be used afterwards.
        case WM_NCDESTROY: Bars().Destroy(window); return DefWindowProcW(window, message, wParam, lParam);
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// A missing string gives an empty text, and one longer than the buffer is cut to fit.
std::u16string LoadText(HINSTANCE instance, UINT id) {
    WCHAR text[kMenuTextCapacity] = {};
    LoadStringW(instance, id, text, kMenuTextCapacity);
    return text;
}

// Buttons from a MENUBAR resource; false when it is missing or malformed.
bool ButtonsFromBar(const SHMENUBARINFO& info, Bar& bar) {
    HRSRC resource =
        FindResourceW(info.hInstRes, MAKEINTRESOURCEW(static_cast<WORD>(info.nToolBarId)), RT_RCDATA);
    if (!resource) return false;
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(info.hInstRes, resource)));
    const DWORD size = SizeofResource(info.hInstRes, resource);
    // The size bounds the text, as resource bytes need not end in a zero; a failed lock is parsed
    // as empty text.
    ParsedMenuBar parsed = ParseMenuBarText(std::string_view(bytes ? bytes : "", bytes ? size : 0));
    if (!parsed.error.empty()) return false;
    bool dropDowns = false;
    for (const BarButton& b : parsed.buttons) dropDowns = dropDowns || b.dropDown >= 0;
    // A bar of plain buttons needs no MENU resource. Otherwise a bar numbered 4103 that names no
    // menu of its own takes its drop-downs from MENU 4103.
    if (dropDowns) {
        const int menuId = parsed.menuId >= 0 ? parsed.menuId : static_cast<int>(info.nToolBarId);
        bar.menu = LoadMenuW(info.hInstRes, MAKEINTRESOURCEW(static_cast<WORD>(menuId)));
        if (!bar.menu) return false;
    }
    for (const BarButton& b : parsed.buttons) {
        Button button;
        button.command = b.command;
        button.text = b.stringId ? LoadText(info.hInstRes, b.stringId) : b.text;
        button.disabled = b.disabled;
        if (b.dropDown >= 0) {
            button.popup = GetSubMenu(bar.menu, b.dropDown);
            // A position that is no pop-up fails the whole bar. Buttons already added do not
            // matter, since the caller discards the Bar.
            if (!button.popup) return false;
        }
        bar.buttons.push_back(std::move(button));
    }
    return true;
}

// Buttons from a MENU resource: its first two top-level items, a pop-up becoming a drop-down.
bool ButtonsFromMenu(const SHMENUBARINFO& info, Bar& bar) {
    bar.menu = LoadMenuW(info.hInstRes, MAKEINTRESOURCEW(static_cast<WORD>(info.nToolBarId)));
    auto items = MenuItemsOf(bar.menu);
    if (!items) return false;
    for (const MenuItemView& item : *items) {
        // Separators do not use up a place: A, separator, B, C gives the buttons A and B.
        if (item.Separator()) continue;
        if (bar.buttons.size() == kMaxBarButtons) break;
        bar.buttons.push_back({item.id, item.text, item.popup, item.Inactive()});
    }
    return true;
}

}  // namespace

}  // namespace shell

using namespace shell;

int MenuBarHeight() {
    return 26 * Scale();
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    if (!info) return FALSE;
    // Cleared before the checks, so a caller finds no stale window after a failure.
    info->hwndMB = nullptr;
    if (info->cbSize != kSHMENUBARINFOSize || !IsWindow(info->hwndParent) ||
        !EnsureWindowClass(kBarClass, BarProcedure)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The buttons are complete before a window exists, so a bad resource leaves no window behind,
    // and each early return frees the bar.
    auto bar = std::make_unique<Bar>();
    bar->owner = info->hwndParent;
    bar->sipButton = !(info->dwFlags & SHCMBF_HIDESIPBUTTON);
    bar->background = (info->dwFlags & SHCMBF_COLORBK) ? info->clrBk : GetSysColor(COLOR_BTNFACE);
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        const bool made =
            (info->dwFlags & SHCMBF_HMENU) ? ButtonsFromMenu(*info, *bar) : ButtonsFromBar(*info, *bar);
        if (!made) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return FALSE;
        }
    }
    const int height = MenuBarHeight();
    const DWORD style = WS_POPUP | ((info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE);
    // Created without WS_VISIBLE even when the bar is to be shown: until Adopt has run, the
    // procedure has no Bar to paint. ShowWindow follows afterwards.
    HWND window =
        CreateWindowExW(WS_EX_NOACTIVATE, kBarClass, u"", style & ~WS_VISIBLE, 0, ScreenHeight() - height,
                        ScreenWidth(), height, info->hwndParent, nullptr, nullptr, nullptr);
    if (!window) return FALSE;
    Bars().Adopt(window, std::move(bar));
    if (style & WS_VISIBLE) ShowWindow(window, SW_SHOWNA);
    info->hwndMB = window;
    return TRUE;
}

// Returns true when the key is used up. The release of a handled key is swallowed too but triggers
// nothing; false leaves the key to the caller.
bool RouteSoftKey(BYTE virtualKey, bool keyUp) {
    if (virtualKey != VK_F1 && virtualKey != VK_F2) return false;
    if (HWND menu = TrackedMenuWindow()) {
        // A soft key closes the open menu, as on the phone.
        if (!keyUp) PostMessageW(menu, WM_CANCELMODE, 0, 0);
        return true;
    }
    HWND foreground = GetForegroundWindow();
    if (!foreground) return false;
    // Goes through the top-level windows from the top down, so of several visible bars with the
    // foreground window as owner the uppermost gets the key.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        WCHAR name[16] = {};
        if (GetClassNameW(w, name, 16) == 0 || std::u16string_view(name) != kBarClass) continue;
        if (GetWindow(w, GW_OWNER) != foreground || !IsWindowVisible(w)) continue;
        if (!keyUp) PostMessageW(w, kSoftKeyMessage, virtualKey == VK_F1 ? 0 : 1, 0);
        return true;
    }
    return false;
}
