// The input panel: a small QWERTY keyboard docked above the menu bar. Its taps become key presses of the
// device, so the focus window sees WM_KEYDOWN and WM_CHAR exactly as from keys.
#include "platform/shell/sip.h"

#include <atomic>
#include <vector>

#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/menubar.h"
#include "platform/shell/shell_internal.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"

namespace shell {

namespace {

constexpr const WCHAR* kPanelClass = u"InputPanel";
constexpr int kPanelHeight = 80;  // pixels at 96 dpi
constexpr int kRows = 4;
// Counting in half keys lets the rows be staggered without fractions. On a 240 pixel screen a unit
// is 12 pixels and a letter key 24.
constexpr int kUnits = 20;  // half keys across a row

// The wanted state of the panel, kept apart from its window, which is merely hidden on closing and
// used again.
std::atomic<bool> panelOpen{false};
std::atomic<bool> inputMethodOpen{true};
std::atomic<HWND> panelWindow{nullptr};
// Holds for one letter: OnKey clears it after a letter, while Back, Space and Enter leave it set.
bool shifted = false;

enum class KeyKind { Letter, Shift, Back, Space, Enter };

struct PanelKey {
    int row;
    int start;  // in half keys
    int width;  // in half keys
    KeyKind kind;
    char letter;  // lower case, for letters
};

// row, start, width, kind, letter
std::vector<PanelKey> Layout() {
    std::vector<PanelKey> keys;
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // The nine letters of the second row cover units 1 to 19, leaving half a key free at both
    // ends. The seven of the third cover 3 to 17, which leaves three units on either side for
    // Shift and Back.
    const int starts[] = {0, 1, 3};
    for (int row = 0; row < 3; ++row) {
        int start = starts[row];
        for (const char* c = rows[row]; *c; ++c, start += 2)
            keys.push_back({row, start, 2, KeyKind::Letter, *c});
    }
    keys.push_back({2, 0, 3, KeyKind::Shift, 0});
    keys.push_back({2, 17, 3, KeyKind::Back, 0});
    keys.push_back({3, 0, 14, KeyKind::Space, 0});
    keys.push_back({3, 14, 6, KeyKind::Enter, 0});
    return keys;
}

// The right edge uses the same formula as the next key's left edge, so rounding leaves no gap or
// overlap: at width 245, q spans 0 to 24 and w 24 to 49.
RECT KeyRect(const PanelKey& key, int width, int height) {
    const int rowHeight = height / kRows;
    return {key.start * width / kUnits, key.row * rowHeight, (key.start + key.width) * width / kUnits,
            (key.row + 1) * rowHeight};
}

std::u16string LabelOf(const PanelKey& key) {
    switch (key.kind) {
        case KeyKind::Letter: {
            const char c = shifted ? static_cast<char>(key.letter - 'a' + 'A') : key.letter;
            return std::u16string(1, static_cast<char16_t>(c));
        }
        case KeyKind::Shift: return u"Shift";
        case KeyKind::Back: return u"Back";
        case KeyKind::Space: return u"Space";
        case KeyKind::Enter: return u"Enter";
    }
    return u"";
}

// The press and the release carry the same character; the press has to come first.
void Press(BYTE virtualKey, WCHAR character) {
    PostDeviceKeyTyping(virtualKey, false, character);
    PostDeviceKeyTyping(virtualKey, true, character);
}

void OnKey(HWND window, const PanelKey& key) {
    switch (key.kind) {
        case KeyKind::Letter: {
            // The virtual key of a letter is its capital's code, whatever the shift state. Only
            // the character differs: q sends key Q with the character q, or Q when shifted.
            const BYTE virtualKey = static_cast<BYTE>(key.letter - 'a' + 'A');
            Press(virtualKey, static_cast<WCHAR>(shifted ? virtualKey : key.letter));
            shifted = false;
            break;
        }
        // Shift sends nothing to the device; it changes the letters that follow, and a second tap
        // takes it back.
        case KeyKind::Shift: shifted = !shifted; break;
        case KeyKind::Back: Press(VK_BACK, static_cast<WCHAR>(VK_BACK)); break;
        case KeyKind::Space: Press(VK_SPACE, u' '); break;
        case KeyKind::Enter: Press(VK_RETURN, static_cast<WCHAR>(VK_RETURN)); break;
    }
    // The whole panel is redrawn because a shift change alters every letter's label. No erase is
    // needed, as Paint fills the full client area.
    InvalidateRect(window, nullptr, FALSE);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    controls::FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ before = SelectObject(dc, controls::SystemFont());
    // Painting and hit testing both go through Layout and KeyRect, so a tap lands on the key that
    // is seen there.
    for (const PanelKey& key : Layout()) {
        const RECT r = KeyRect(key, client.right, client.bottom);
        const std::u16string label = LabelOf(key);
        controls::DrawPushButtonFace(dc, r, label.c_str(), key.kind == KeyKind::Shift && shifted, false,
                                     false);
    }
    if (before) SelectObject(dc, before);
    EndPaint(window, &paint);
}

// A tap on a free spot, such as the ends of the second row, matches no key and does nothing.
void OnStylusDown(HWND window, POINT at) {
    RECT client{};
    GetClientRect(window, &client);
    for (const PanelKey& key : Layout()) {
        if (PointIn(KeyRect(key, client.right, client.bottom), at)) {
            OnKey(window, key);
            return;
        }
    }
}

LRESULT PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: Paint(window); return 0;
        // Reports the background as erased, since Paint covers it; this avoids a flash between the
        // two.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: OnStylusDown(window, PointFromLParam(lParam)); return 0;
        // Forgetting the handle makes the next MakePanel create a new window.
        case WM_DESTROY: panelWindow = nullptr; return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Worked out anew at each call from the current screen. With a height of 320, scale 1 and a menu
// bar of 26 pixels, the panel runs from 214 to 294.
RECT PanelRect() {
    const int height = kPanelHeight * Scale();
    const int bottom = ScreenHeight() - MenuBarHeight();
    return {0, bottom - height, ScreenWidth(), bottom};
}

// Every top-level window hears that the panel changed, as after the phone's broadcast.
void TellTopLevelWindows(HWND panel) {
    // The windows are collected before any is told, because a handler may create, destroy or
    // reorder windows and upset the walk. The IsWindow check below skips those destroyed by an
    // earlier handler.
    std::vector<HWND> windows;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != panel) windows.push_back(w);
    }
    for (HWND w : windows) {
        if (IsWindow(w)) SendMessageW(w, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
    }
}

// Returns the existing panel if there is one, otherwise creates it hidden; SipShowIM makes it
// visible. It must not activate when tapped, or the focus would leave the window being typed into.
HWND MakePanel() {
    if (HWND existing = panelWindow.load(); existing && IsWindow(existing)) return existing;
    if (!EnsureWindowClass(kPanelClass, PanelProcedure)) return nullptr;
    const RECT r = PanelRect();
    HWND panel =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPanelClass, u"Input Panel", WS_POPUP, r.left,
                        r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    panelWindow = panel;
    return panel;
}

}  // namespace

}  // namespace shell

using namespace shell;

BOOL SipGetInfo(SIPINFO* info) {
    // The caller has to fill in cbSize before the call; a mismatch leaves the record untouched.
    if (!info || info->cbSize != kSIPINFOSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool open = panelOpen;
    const RECT panel = PanelRect();
    info->fdwFlags = SIPF_DOCKED | (open ? SIPF_ON : 0);
    info->rcSipRect = panel;
    // With the panel closed the visible area reaches down to the menu bar, although rcSipRect
    // still gives the panel's place.
    info->rcVisibleDesktop = {0, TopBarHeight(), ScreenWidth(),
                              open ? panel.top : ScreenHeight() - MenuBarHeight()};
    info->dwImDataSize = 0;
    return TRUE;
}

BOOL SipShowIM(DWORD flags) {
    const bool wanted = (flags & SIPF_ON) != 0;
    // Asking for the present state succeeds at once, and no window is told.
    if (wanted == panelOpen) return TRUE;
    HWND panel = wanted ? MakePanel() : panelWindow.load();
    // A failed creation leaves the state closed and sends no message.
    if (wanted && !panel) return FALSE;
    if (panel) {
        if (wanted) {
            // A reused panel is placed again, in case the screen or menu bar changed since it was
            // made.
            const RECT r = PanelRect();
            SetWindowPos(panel, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            ShowWindow(panel, SW_HIDE);
        }
    }
    // The state changes before the windows are told, so a handler that calls SipGetInfo or
    // SipIsOpen sees the new one.
    panelOpen = wanted;
    TellTopLevelWindows(panel);
    return TRUE;
}

bool SipIsOpen() {
    return panelOpen;
}

// Only stores the flag, which starts as open; it neither shows nor hides the panel, and the
// context is ignored.
BOOL ImmSetOpenStatus(HIMC /*context*/, BOOL open) {
    inputMethodOpen = open != FALSE;
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC /*context*/) {
    return inputMethodOpen ? TRUE : FALSE;
}
