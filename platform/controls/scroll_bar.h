// The scroll bars the lists draw inside their own client area (the window manager has no frame area): an
// arrow button at each end, the track between them and a thumb whose length is the page's share of the
// whole. Positions are in the list's own units (rows for the lists, pixels for a list box's width).
#pragma once

#include "platform/base/types.h"

namespace controls {

enum class ScrollBarPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBarGeometry {
    bool vertical = true;
    RECT bar{};        // the whole bar
    RECT lineUp{};     // the arrow at the top (left) end
    RECT lineDown{};   // the arrow at the bottom (right) end
    RECT track{};      // between the arrows
    RECT thumb{};      // inside the track
    int total = 0;     // units in all
    int page = 0;      // units on a page
    int position = 0;  // first unit shown, 0 .. total - page
};

// Lays out a bar over `bar` for the given extent. A page that holds everything gives a thumb filling the
// track.
ScrollBarGeometry LayoutScrollBar(const RECT& bar, bool vertical, int total, int page, int position);
ScrollBarPart HitScrollBar(const ScrollBarGeometry& geometry, POINT point);
// The position that puts the thumb's leading edge at `thumbStart` (pixels along the bar), rounded to the
// nearest unit and kept in range.
int PositionForThumb(const ScrollBarGeometry& geometry, int thumbStart);
// The thumb's leading edge along the bar (top or left), in pixels.
inline int ThumbStart(const ScrollBarGeometry& geometry) {
    return geometry.vertical ? geometry.thumb.top : geometry.thumb.left;
}
inline int CoordinateAlong(const ScrollBarGeometry& geometry, POINT point) {
    return geometry.vertical ? point.y : point.x;
}

// Paints the bar with the phone's colours (theme.h).
void DrawScrollBar(HDC dc, const ScrollBarGeometry& geometry);

}  // namespace controls
