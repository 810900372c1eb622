/*
 * Shows and hides a control's frame scroll bars through its style bits and works out where each
 * bar is drawn. Every result is derived afresh from the window's style, rectangles and system
 * metrics, with no state kept here. The bar rooms start from the client box moved into window
 * coordinates, and the corner is put together from the two rooms. Because changing the style moves
 * the client edges, rectangles fetched before a change must be fetched again after it.
 */
#include "platform/controls/scroll_frame.h"

#include <algorithm>

#include "platform/window/window.h"

namespace controls {
namespace {

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

RECT WindowBox(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
}

// GetClientRect starts at 0, 0, so its right and bottom are a width and a height; adding the
// offset turns them into edges in window coordinates.
RECT ClientBox(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const POINT offset = ClientOffset(window);
    return RECT{offset.x, offset.y, offset.x + client.right, offset.y + client.bottom};
}

}  // namespace

bool ShowFrameScrollBars(HWND window, bool vertical, bool horizontal) {
    const DWORD style = StyleOf(window);
    DWORD wanted = style & ~(WS_VSCROLL | WS_HSCROLL);
    if (vertical) wanted |= WS_VSCROLL;
    if (horizontal) wanted |= WS_HSCROLL;
    // An unchanged style stops here, so repeated calls with the same choice cause no frame change
    // and no repaint.
    if (wanted == style) return false;
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(wanted));
    // Setting the style bits does not move the client edge by itself; SWP_FRAMECHANGED makes the
    // window manager work out the frame again, while the other flags keep place, size, order and
    // activation.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(window, nullptr, FALSE);
    return true;
}

POINT ClientOffset(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return POINT{origin.x - rect.left, origin.y - rect.top};
}

// Adds back the thickness of each bar now shown: a client 227 wide beside a 13-pixel bar gives
// 240. The answer does not depend on which bars are on, so it can be used to decide which are
// needed.
SIZE ClientSizeWithoutBars(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const DWORD style = StyleOf(window);
    SIZE size{client.right, client.bottom};
    if (style & WS_VSCROLL) size.cx += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) size.cy += GetSystemMetrics(SM_CYHSCROLL);
    return size;
}

RECT VerticalBarRoom(HWND window) {
    if (!(StyleOf(window) & WS_VSCROLL)) return RECT{};
    const RECT client = ClientBox(window);
    const RECT box = WindowBox(window);
    // The room ends at the window's edge at the latest: with the client's right at 230, a 13-pixel
    // bar and a box 240 wide, it runs from 230 to 240.
    return RECT{client.right, client.top,
                std::min<LONG>(client.right + GetSystemMetrics(SM_CXVSCROLL), box.right), client.bottom};
}

RECT HorizontalBarRoom(HWND window) {
    if (!(StyleOf(window) & WS_HSCROLL)) return RECT{};
    const RECT client = ClientBox(window);
    const RECT box = WindowBox(window);
    return RECT{client.left, client.bottom, client.right,
                std::min<LONG>(client.bottom + GetSystemMetrics(SM_CYHSCROLL), box.bottom)};
}

RECT BarCorner(HWND window) {
    const RECT vertical = VerticalBarRoom(window);
    const RECT horizontal = HorizontalBarRoom(window);
    // A hidden bar has an empty room, and without both rooms there is no corner to fill.
    if (vertical.right == vertical.left || horizontal.bottom == horizontal.top) return RECT{};
    return RECT{vertical.left, horizontal.top, vertical.right, horizontal.bottom};
}

POINT ClientToWindowPoint(HWND window, POINT client) {
    const POINT offset = ClientOffset(window);
    return POINT{client.x + offset.x, client.y + offset.y};
}

}  // namespace controls
