// Fills, lines, rectangles and pattern transfers.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"

using namespace gdi;

namespace gdi {

// Carries out the fill, line, rectangle and pattern calls as pixel writes. A public call takes the
// lock, looks up its context and, unless it just moves the current position, finds the target
// surface and turns logical coordinates into surface pixels. ApplyClipped then handles areas and
// DrawLine handles lines; both cut their work to ClipRects before writing and drop the text runs
// they cover. The helpers rely on the lock their caller holds. This fill needs a non-empty area
// inside the surface, because the pixel writes check no bounds.
void FillSurfaceRect(Surface& surface, const RECT& area, COLORREF colour) {
    const int bytes = surface.BitsPerPixel() / 8;
    const PackedColour packed = PackColour(colour, surface.BitsPerPixel());
    const int width = area.right - area.left;
    if (width <= 0) return;
    std::uint8_t* first = surface.Row(area.top) + static_cast<std::size_t>(area.left) * bytes;
    // One row is built pixel by pixel and then serves as the pattern copied into the rows below.
    // It is written before the bottom edge is compared, so the area must have at least one row;
    // ApplyClipped and DrawLine make sure of that with IsEmptyRect.
    for (int x = 0; x < width; ++x) StorePacked(first + static_cast<std::size_t>(x) * bytes, packed, bytes);
    for (int y = area.top + 1; y < area.bottom; ++y) {
        std::copy(first, first + static_cast<std::size_t>(width) * bytes,
                  surface.Row(y) + static_cast<std::size_t>(area.left) * bytes);
    }
}

COLORREF ApplyColourOp(ColourOp op, COLORREF source, COLORREF destination) {
    switch (op) {
        case ColourOp::Copy: return source;
        case ColourOp::And: return source & destination;
        case ColourOp::Or: return source | destination;
        // The mask keeps the unused top byte of a COLORREF zero, so results compare equal to RGB
        // values. Inverting black, for example, gives 0x00FFFFFF and not 0xFFFFFFFF.
        case ColourOp::Xor: return (source ^ destination) & 0x00FFFFFF;
        case ColourOp::Invert: return ~destination & 0x00FFFFFF;
    }
    return source;
}

void ApplyToSurfaceRect(Surface& surface, const RECT& area, ColourOp op, COLORREF source) {
    // A copy does not depend on what lies beneath, so it can take the row-copying fill; the other
    // operations must read each pixel first.
    if (op == ColourOp::Copy) {
        FillSurfaceRect(surface, area, source);
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            surface.SetPixelAt(x, y, ApplyColourOp(op, source, surface.PixelAt(x, y)));
        }
    }
}

}  // namespace gdi

namespace {

struct Pen {
    bool visible;
    bool dashed;
    int width;
    COLORREF colour;
};

Pen PenOf(const DeviceContext& dc) {
    auto record = FindObject(dc.state.pen, ObjectKind::Pen);
    // A handle that finds no pen draws as a solid black line one pixel wide instead of making the
    // call fail.
    if (!record) return Pen{true, false, 1, RGB(0, 0, 0)};
    return Pen{record->penStyle != PS_NULL, record->penStyle == PS_DASH, record->penWidth, record->colour};
}

// Fills `area` (surface pixels) within the clip, taking away the text beneath.
void ApplyClipped(DeviceContext& dc, Surface& surface, const RECT& area, ColourOp op, COLORREF colour) {
    // Xor and Invert change a pixel once for each rectangle that holds it, so they count on clip
    // rectangles that do not overlap.
    for (const RECT& clip : ClipRects(dc)) {
        const RECT piece = Intersection(clip, area);
        if (IsEmptyRect(piece)) continue;
        ApplyToSurfaceRect(surface, piece, op, colour);
        // Just the visible piece loses its text; runs that the clip kept the drawing away from
        // stay.
        surface.ForgetTextUnder(piece);
    }
}

// A line from `from` to `to` in surface pixels, the end point left out, stepping as Bresenham does: the
// major axis one pixel at a time, the minor axis when the error passes half a pixel.
void DrawLine(DeviceContext& dc, Surface& surface, POINT from, POINT to) {
    const Pen pen = PenOf(dc);
    if (!pen.visible) return;
    const std::vector<RECT> clip = ClipRects(dc);
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    const int steps = std::max(dx, dy);
    // Pixels of the pen's width that lie left of and above the line: 0 for widths 1 and 2, 1 for
    // width 3. A pen of width 2 thus covers x and x + 1, one of width 3 covers x - 1 to x + 1.
    const int half = (pen.width - 1) / 2;
    // Most lines pass beside all text: then no dot needs looking at the runs.
    const RECT bounds{std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
                      std::max(from.x, to.x) - half + pen.width, std::max(from.y, to.y) - half + pen.width};
    const bool overText = surface.MayHoldTextUnder(bounds);
    int x = from.x;
    int y = from.y;
    // From (0, 0) to (4, 1) dx is 4, dy is 1 and the error starts at 2. It runs 2, 1, 0, and the
    // step taken at 0 also moves y, so the dots are (0, 0), (1, 0), (2, 0) and (3, 1).
    int error = (dx > dy ? dx : -dy) / 2;
    // Equal end points give no steps and so no dot. The count starts again with each line, and the
    // dash pattern with it.
    for (int i = 0; i < steps; ++i) {
        // Dashes of 18 pixels with gaps of 6, as the platform draws a one-pixel dashed pen.
        if (!pen.dashed || (i % 24) < 18) {
            const RECT dot{x - half, y - half, x - half + pen.width, y - half + pen.width};
            for (const RECT& c : clip) {
                const RECT piece = Intersection(c, dot);
                if (IsEmptyRect(piece)) continue;
                FillSurfaceRect(surface, piece, pen.colour);
                // Each dot on its own: the line's bounds may take in pixels the clip keeps it off.
                if (overText) surface.ForgetTextUnder(piece);
            }
        }
        // Both tests must see the error as it was before this step; testing the updated value
        // would spoil diagonal moves.
        const int before = error;
        if (before > -dx) {
            error -= dy;
            x += stepX;
        }
        if (before < dy) {
            error += dx;
            y += stepY;
        }
    }
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    Surface* surface = TargetOf(*dc);
    const auto colour = BrushColour(brush);
    // A hollow or invalid brush makes this call fail, whereas PatBlt merely draws nothing.
    if (!surface || !colour) return 0;
    ApplyClipped(*dc, *surface, ToSurface(*dc, *rect), ColourOp::Copy, *colour);
    return 1;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Surface* surface = TargetOf(*dc);
    if (!surface) return FALSE;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // With a hollow brush the inside is left as it was and the outline is still drawn.
    if (const auto colour = BrushColour(dc->state.brush)) {
        ApplyClipped(*dc, *surface, ToSurface(*dc, RECT{left + 1, top + 1, right - 1, bottom - 1}),
                     ColourOp::Copy, *colour);
    }
    const POINT a = ToSurface(*dc, left, top);
    const POINT b = ToSurface(*dc, right - 1, bottom - 1);
    // Going round in one direction, each side leaves out its last pixel and the next side starts
    // on it, so no corner is missed. For (0, 0, 5, 4) the corners are (0, 0) and (4, 3).
    DrawLine(*dc, *surface, a, POINT{b.x, a.y});
    DrawLine(*dc, *surface, POINT{b.x, a.y}, b);
    DrawLine(*dc, *surface, b, POINT{a.x, b.y});
    DrawLine(*dc, *surface, POINT{a.x, b.y}, a);
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.position;
    // Kept in logical units, so a viewport change before the next LineTo shifts the starting point
    // as well.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Surface* surface = TargetOf(*dc);
    if (!surface) return FALSE;
    const POINT from = dc->state.position;
    DrawLine(*dc, *surface, ToSurface(*dc, from.x, from.y), ToSurface(*dc, x, y));
    // The end point becomes the next start although its pixel was not drawn; a following LineTo
    // draws it.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Surface* surface = TargetOf(*dc);
    if (!surface) return FALSE;
    // The context's current position is neither used nor moved.
    for (int i = 1; i < count; ++i) {
        DrawLine(*dc, *surface, ToSurface(*dc, points[i - 1].x, points[i - 1].y),
                 ToSurface(*dc, points[i].x, points[i].y));
    }
    return TRUE;
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Surface* surface = TargetOf(*dc);
    if (!surface) return FALSE;
    // A negative size reaches back from the starting point: x = 5 with width -3 covers 2 up to but
    // not including 5.
    const RECT area = ToSurface(*dc, RECT{std::min(x, x + width), std::min(y, y + height),
                                          std::max(x, x + width), std::max(y, y + height)});
    const auto brush = BrushColour(dc->state.brush);
    switch (rop) {
        case BLACKNESS: ApplyClipped(*dc, *surface, area, ColourOp::Copy, RGB(0, 0, 0)); return TRUE;
        case WHITENESS: ApplyClipped(*dc, *surface, area, ColourOp::Copy, RGB(255, 255, 255)); return TRUE;
        case DSTINVERT: ApplyClipped(*dc, *surface, area, ColourOp::Invert, 0); return TRUE;
        case PATCOPY:
            // Without a usable brush nothing is drawn, yet the call still reports success.
            if (brush) ApplyClipped(*dc, *surface, area, ColourOp::Copy, *brush);
            return TRUE;
        case PATINVERT:
            if (brush) ApplyClipped(*dc, *surface, area, ColourOp::Xor, *brush);
            return TRUE;
        default: return FALSE;
    }
}
