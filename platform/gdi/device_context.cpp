// Device contexts: surface contexts for the window manager, memory contexts, their state and clipping.
#include <algorithm>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

using namespace gdi;

namespace {

// Builds and looks after the contexts that drawing calls work through: some draw straight onto a
// shared surface, others onto whichever bitmap they hold in memory. A handle goes through FindDc
// under GdiLock, and the record it yields holds the target, the clip and a DcState that SaveDC and
// RestoreDC stack and unstack as a whole. Clip rectangles are kept in surface pixels, so functions
// convert on the way in and out. ScreenDepth and LogicalPixelsPerInch read the screen slot without
// taking the lock themselves.
DcState DefaultState() {
    DcState state;
    state.pen = StockObject(BLACK_PEN);
    state.brush = StockObject(WHITE_BRUSH);
    state.font = StockObject(SYSTEM_FONT);
    return state;
}

// An empty list means that nothing can be drawn, one rectangle is a simple region and two or more
// a complex one.
int RegionKind(const std::vector<RECT>& rects) {
    if (rects.empty()) return NULLREGION;
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

namespace gdi {

// The context shares ownership of the surface and takes over the clip list. `surface` has been
// moved from by the time the depth is needed, so the depth is read through `dc->surface`.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::vector<RECT> clip) {
    if (!surface) return nullptr;
    std::lock_guard lock(GdiLock());
    auto dc = std::make_shared<DeviceContext>();
    dc->surface = std::move(surface);
    dc->origin = origin;
    dc->clip = std::move(clip);
    dc->compatibleBits = dc->surface->BitsPerPixel();
    dc->state = DefaultState();
    return AddDc(std::move(dc));
}

// Returning a shared pointer keeps the surface alive after the lock is released, even if the
// context is deleted meanwhile. A memory context has no surface of its own and answers with that
// of its selected bitmap.
std::shared_ptr<Surface> SurfaceOf(HDC handle) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return nullptr;
    if (!dc->memory) return dc->surface;
    auto bitmap = FindObject(dc->bitmap, ObjectKind::Bitmap);
    return bitmap ? bitmap->surface : nullptr;
}

// Without a screen the depth is taken as 16 bits.
int ScreenDepth() {
    const auto& screen = ScreenSlot();
    return screen ? screen->BitsPerPixel() : 16;
}

// One side of 480 pixels or more is enough for 192: a 480x640 screen gives 192, a 240x320 one
// gives 96.
int LogicalPixelsPerInch() {
    const auto& screen = ScreenSlot();
    if (screen && (screen->Width() > 479 || screen->Height() > 479)) return 192;
    return 96;
}

}  // namespace gdi

HDC CreateCompatibleDC(HDC handle) {
    std::lock_guard lock(GdiLock());
    int depth = ScreenDepth();
    // A null handle means the screen's depth; a handle that is not found fails instead of falling
    // back to it.
    if (handle) {
        auto other = FindDc(handle);
        if (!other) return nullptr;
        Surface* target = TargetOf(*other);
        depth = target ? target->BitsPerPixel() : other->compatibleBits;
    }
    auto dc = std::make_shared<DeviceContext>();
    dc->memory = true;
    dc->compatibleBits = depth;
    dc->state = DefaultState();
    auto initial = std::make_shared<GdiRecord>();
    initial->kind = ObjectKind::Bitmap;
    // A memory context starts with a 1x1 bitmap, so it has a target before a bitmap is selected.
    // `defaultBitmap` remembers its handle for DeleteDC, whatever `bitmap` holds by then.
    initial->surface = std::make_shared<Surface>(1, 1, depth);
    initial->selected = true;
    dc->defaultBitmap = AddObject(std::move(initial));
    dc->bitmap = dc->defaultBitmap;
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC handle) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    // The bitmap selected now may not be the default one and can outlive the context, so its mark
    // is cleared before the context goes.
    if (auto bitmap = FindObject(dc->bitmap, ObjectKind::Bitmap)) bitmap->selected = false;
    RemoveObject(dc->defaultBitmap);
    RemoveDc(handle);
    return TRUE;
}

// The number returned is the depth of the stack, counted from 1, and is what RestoreDC accepts.
// The selected bitmap lies outside DcState and is not saved.
int SaveDC(HDC handle) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc || dc->saved.empty()) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // A negative number counts back from the newest save: with three saved, -1 gives 3 and -3
    // gives 1. Zero stays 0 and is refused below.
    const int target = saved < 0 ? depth + saved + 1 : saved;
    if (target < 1 || target > depth) return FALSE;
    dc->state = dc->saved[static_cast<std::size_t>(target - 1)];
    // The restored entry goes too, together with those saved after it: restoring 1 of 3 leaves the
    // stack empty.
    dc->saved.resize(static_cast<std::size_t>(target - 1));
    return TRUE;
}

// A null context asks about the screen.
int GetDeviceCaps(HDC handle, int index) {
    std::lock_guard lock(GdiLock());
    auto dc = handle ? FindDc(handle) : nullptr;
    if (handle && !dc) return 0;
    // Memory contexts leave `target` null, so they report the screen's size, while BITSPIXEL below
    // looks up their own bitmap.
    Surface* target = dc && !dc->memory ? TargetOf(*dc) : nullptr;
    const auto& screen = ScreenSlot();
    switch (index) {
        case HORZRES: return target ? target->Width() : (screen ? screen->Width() : 0);
        case VERTRES: return target ? target->Height() : (screen ? screen->Height() : 0);
        case BITSPIXEL:
            if (!dc) return ScreenDepth();
            target = TargetOf(*dc);
            return target ? target->BitsPerPixel() : dc->compatibleBits;
        case PLANES: return 1;
        case LOGPIXELSX:
        case LOGPIXELSY: return LogicalPixelsPerInch();
        default: return 0;
    }
}

int GetClipBox(HDC handle, RECT* rect) {
    if (!rect) return ERROR;
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    const std::vector<RECT> rects = ClipRects(*dc);
    RECT box{0, 0, 0, 0};
    if (!rects.empty()) {
        // Starting from the first rectangle matters: a union begun at the zero box would always
        // stretch to the surface's corner.
        box = rects.front();
        for (const RECT& r : rects) {
            box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                       std::max(box.bottom, r.bottom)};
        }
        // The box is in surface pixels; taking away where logical (0, 0) lands gives the caller's
        // coordinates. With an offset of (10, 20), a left edge of 15 becomes 5.
        const POINT offset = ToSurface(*dc, 0, 0);
        box = RECT{box.left - offset.x, box.top - offset.y, box.right - offset.x, box.bottom - offset.y};
    }
    *rect = box;
    return RegionKind(rects);
}

// The rectangle is converted to surface pixels at once, so a later change of viewport does not
// move it. Repeated calls can only shrink the area, and the answer describes the resulting clip,
// not the rectangle passed in.
int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    const RECT area = ToSurface(*dc, RECT{left, top, right, bottom});
    dc->state.intersectClip = dc->state.intersectClip ? Intersection(*dc->state.intersectClip, area) : area;
    // An empty result is stored as a zero rectangle, not cleared, because an unset value means
    // that no such clip was asked for.
    if (IsEmptyRect(*dc->state.intersectClip)) dc->state.intersectClip = RECT{0, 0, 0, 0};
    return RegionKind(ClipRects(*dc));
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* previous) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    // The old origin is handed out before it is overwritten; the new one replaces it and is not
    // added to it.
    if (previous) *previous = dc->state.viewport;
    dc->state.viewport = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* origin) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.viewport;
    return TRUE;
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    // Dropping the top byte keeps a stored colour from ever equalling CLR_INVALID, which has that
    // byte set.
    return std::exchange(dc->state.textColour, colour & 0x00FFFFFF);
}

COLORREF GetTextColor(HDC handle) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    return dc ? dc->state.textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->state.backColour, colour & 0x00FFFFFF);
}

COLORREF GetBkColor(HDC handle) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    return dc ? dc->state.backColour : CLR_INVALID;
}

int SetBkMode(HDC handle, int mode) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    // Zero is neither of the two modes, so it can report failure; a refused mode leaves the state
    // as it was.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->state.backMode, mode);
}

int GetBkMode(HDC handle) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    return dc ? dc->state.backMode : 0;
}
