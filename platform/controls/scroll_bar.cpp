/*
 * Turns a total, a page size and a position into the rectangles of a scroll bar, and turns points
 * and thumb offsets back into parts and positions. LayoutScrollBar fills a geometry record that
 * hit testing, dragging and drawing all read, so what is drawn and what is hit agree. The record
 * is a snapshot and must be laid out again when the range, position or bar rectangle changes.
 */
#include "platform/controls/scroll_bar.h"

#include <algorithm>

#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// Works along one axis: [start, end) of the bar, and maps back into a RECT across the bar's thickness.
RECT Span(const RECT& bar, bool vertical, int start, int end) {
    return vertical ? RECT{bar.left, start, bar.right, end} : RECT{start, bar.top, end, bar.bottom};
}

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

ScrollBarGeometry LayoutScrollBar(const RECT& bar, bool vertical, int total, int page, int position) {
    ScrollBarGeometry g;
    g.vertical = vertical;
    g.bar = bar;
    g.total = std::max(total, 0);
    // A page larger than the total is cut to it, so the range below is never negative.
    g.page = std::clamp(page, 0, std::max(g.total, 0));
    const int range = g.total - g.page;
    g.position = std::clamp(position, 0, std::max(range, 0));

    const int start = vertical ? bar.top : bar.left;
    const int end = vertical ? bar.bottom : bar.right;
    const int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    const int length = std::max(end - start, 0);
    // Arrows are square, unless the bar is too short for two squares.
    const int arrow = std::min(thickness, length / 2);
    g.lineUp = Span(bar, vertical, start, start + arrow);
    g.lineDown = Span(bar, vertical, end - arrow, end);
    const int trackStart = start + arrow;
    const int trackEnd = end - arrow;
    g.track = Span(bar, vertical, trackStart, trackEnd);

    const int trackLength = std::max(trackEnd - trackStart, 0);
    int thumbLength = trackLength;
    if (g.total > 0 && range > 0) {
        // A track of 100 with a total of 50 and a page of 10 gives a thumb of 20. The wider type
        // keeps the product from overflowing, and the clamp keeps the thumb at least half the
        // bar's thickness where the track allows.
        thumbLength = static_cast<int>(static_cast<long long>(trackLength) * g.page / g.total);
        thumbLength = std::clamp(thumbLength, std::min(thickness / 2, trackLength), trackLength);
    }
    const int freeLength = trackLength - thumbLength;
    // Continuing the example, 80 pixels are free for a range of 40, so position 10 puts the thumb
    // 20 pixels into the track.
    const int offset =
        range > 0 ? static_cast<int>(static_cast<long long>(freeLength) * g.position / range) : 0;
    g.thumb = Span(bar, vertical, trackStart + offset, trackStart + offset + thumbLength);
    return g;
}

ScrollBarPart HitScrollBar(const ScrollBarGeometry& g, POINT point) {
    if (!Contains(g.bar, point)) return ScrollBarPart::None;
    if (Contains(g.lineUp, point)) return ScrollBarPart::LineUp;
    if (Contains(g.lineDown, point)) return ScrollBarPart::LineDown;
    if (Contains(g.thumb, point)) return ScrollBarPart::Thumb;
    // Only the track beside the thumb is left, so the side of the thumb decides the direction.
    const int along = CoordinateAlong(g, point);
    return along < ThumbStart(g) ? ScrollBarPart::PageUp : ScrollBarPart::PageDown;
}

// The inverse of the layout, for a thumb whose leading edge is at the given coordinate.
int PositionForThumb(const ScrollBarGeometry& g, int thumbStart) {
    const int range = g.total - g.page;
    if (range <= 0) return 0;
    const int trackStart = g.vertical ? g.track.top : g.track.left;
    const int trackLength = g.vertical ? g.track.bottom - g.track.top : g.track.right - g.track.left;
    const int thumbLength = g.vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
    const int freeLength = trackLength - thumbLength;
    // A thumb that fills the track cannot move, and the division below needs a nonzero divisor.
    if (freeLength <= 0) return 0;
    const long long moved = std::clamp(thumbStart - trackStart, 0, freeLength);
    // Doubling both sides rounds to the nearest position: 21 pixels of 80 over a range of 40 is
    // 10.5 and becomes 11.
    const long long position = (moved * range * 2 + freeLength) / (2LL * freeLength);
    return static_cast<int>(std::clamp<long long>(position, 0, range));
}

namespace {

void DrawButton(HDC dc, const RECT& rect, ArrowDirection direction) {
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) return;
    DrawPopupFrame(dc, rect, GetSysColor(COLOR_BTNFACE));
    DrawArrowGlyph(dc, rect, direction, GetSysColor(COLOR_BTNTEXT));
}

}  // namespace

void DrawScrollBar(HDC dc, const ScrollBarGeometry& g) {
    FillSolid(dc, g.track, GetSysColor(COLOR_SCROLLBAR));
    DrawButton(dc, g.lineUp, g.vertical ? ArrowDirection::Up : ArrowDirection::Left);
    DrawButton(dc, g.lineDown, g.vertical ? ArrowDirection::Down : ArrowDirection::Right);
    // No thumb is drawn when everything fits on one page or when it is too small for a frame.
    if (g.total > g.page && g.thumb.right - g.thumb.left >= 2 && g.thumb.bottom - g.thumb.top >= 2) {
        DrawPopupFrame(dc, g.thumb, GetSysColor(COLOR_BTNFACE));
    }
}

}  // namespace controls
