// The drawing service's own records behind its handles: brushes, pens, fonts, bitmaps and device contexts.
//
// Handles are numbers issued once and never reused, looked up in tables, so a stale or wrong-kind handle
// finds nothing. One lock guards the tables and every drawing call (GdiLock); the functions here expect
// the caller to hold it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gdi {

class FontFace;

std::mutex& GdiLock();
// The screen as SetScreenSurface named it (the lock held).
std::shared_ptr<Surface>& ScreenSlot();
// 96, or 192 when the screen is wider or taller than 479 pixels.
int LogicalPixelsPerInch();
// The screen's depth; 16 before a screen is named.
int ScreenDepth();
// A brush handle's colour (or a system colour index + 1, as window classes give it); nullopt for hollow
// or invalid brushes.
std::optional<COLORREF> BrushColour(HBRUSH brush);

enum class ObjectKind { Brush, Pen, Font, Bitmap };

struct GdiRecord {
    ObjectKind kind;
    bool stock = false;
    // Brush: colour, or hollow. Pen: style, width, colour.
    COLORREF colour = 0;
    bool hollow = false;
    int penStyle = PS_SOLID;
    int penWidth = 1;
    // Font.
    LOGFONTW logFont{};
    // Bitmap.
    std::shared_ptr<Surface> surface;
    bool section = false;
    bool selected = false;  // into a memory context
};

HGDIOBJ AddObject(std::shared_ptr<GdiRecord> record);
std::shared_ptr<GdiRecord> FindObject(HGDIOBJ handle);
std::shared_ptr<GdiRecord> FindObject(HGDIOBJ handle, ObjectKind kind);
void RemoveObject(HGDIOBJ handle);
HGDIOBJ StockObject(int index);  // null for an unknown index

struct DcState {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backColour = RGB(255, 255, 255);
    int backMode = OPAQUE;
    POINT position{0, 0};
    POINT viewport{0, 0};
    std::optional<RECT> intersectClip;  // surface pixels
};

struct DeviceContext {
    bool memory = false;
    std::shared_ptr<Surface> surface;  // a surface context's; a memory context's comes from its bitmap
    POINT origin{0, 0};                // surface pixels of logical (0, 0) before the viewport
    std::vector<RECT> clip;            // surface pixels; a memory context has the whole bitmap
    HBITMAP bitmap = nullptr;          // a memory context's selected bitmap
    HBITMAP defaultBitmap = nullptr;   // the 1 x 1 bitmap a memory context starts with
    int compatibleBits = 16;
    DcState state;
    std::vector<DcState> saved;
};

HDC AddDc(std::shared_ptr<DeviceContext> dc);
std::shared_ptr<DeviceContext> FindDc(HDC handle);
void RemoveDc(HDC handle);

// What a context draws on right now (a memory context: its bitmap's surface), or null.
Surface* TargetOf(DeviceContext& dc);
// Logical to surface pixels.
inline POINT ToSurface(const DeviceContext& dc, int x, int y) {
    return POINT{x + dc.origin.x + dc.state.viewport.x, y + dc.origin.y + dc.state.viewport.y};
}
RECT ToSurface(const DeviceContext& dc, const RECT& logical);
// The rectangles (surface pixels, inside the surface) the context may draw on.
std::vector<RECT> ClipRects(DeviceContext& dc);

// Composes ARGB pixels over the context (the lock held).
BOOL BlendArgbLocked(DeviceContext& dc, int x, int y, const std::uint32_t* pixels, int width, int height,
                     int strideInPixels);

// Rectangle arithmetic over right/bottom-exclusive rectangles, inline: lines test every dot.
inline bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
// All zero when they do not meet.
inline RECT Intersection(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return IsEmptyRect(r) ? RECT{0, 0, 0, 0} : r;
}
inline bool Overlaps(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}
// The bounds of both; an empty one adds nothing.
inline RECT Union(const RECT& a, const RECT& b) {
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace gdi
