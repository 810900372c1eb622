// Scroll bars in a control's frame. The window manager keeps room for a vertical bar along the right edge
// of a window with WS_VSCROLL and for a horizontal bar along the bottom with WS_HSCROLL, outside the client
// area; a control shows a bar by setting the style bit and draws the bar itself into that room, as the
// platform's lists do. Coordinates here are window coordinates (0, 0 at the window's top-left corner)
// unless a name says client.
#pragma once

#include "platform/base/types.h"

namespace controls {

// Sets or clears WS_VSCROLL and WS_HSCROLL; true when the style (and so the client area) changed, in which
// case the frame is repainted.
bool ShowFrameScrollBars(HWND window, bool vertical, bool horizontal);
// The client area's size if neither bar were shown, and the bars' thicknesses.
SIZE ClientSizeWithoutBars(HWND window);
// Where the client area's (0, 0) is in window coordinates.
POINT ClientOffset(HWND window);
// The room kept for each bar (empty when the style bit is clear).
RECT VerticalBarRoom(HWND window);
RECT HorizontalBarRoom(HWND window);
// The square between the two bars when both are shown.
RECT BarCorner(HWND window);
// A point given in client coordinates (stylus messages), in window coordinates.
POINT ClientToWindowPoint(HWND window, POINT client);

}  // namespace controls
