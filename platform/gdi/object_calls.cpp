// Creating, selecting, inspecting and deleting brushes, pens, fonts and bitmaps; system colours.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

using namespace gdi;

namespace {

// The colour scheme: black text on white windows, light grey controls, and the phone's blue highlight.
constexpr std::array<COLORREF, COLOR_STATICTEXT + 1> kSysColours = {
    RGB(222, 223, 222),  // COLOR_SCROLLBAR
    RGB(8, 36, 107),     // COLOR_BACKGROUND
    RGB(0, 73, 156),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(24, 89, 173),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(222, 223, 222),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(255, 255, 255),  // COLOR_STATIC
    RGB(0, 0, 0),        // COLOR_STATICTEXT
};

// Clears the flag bit first, so 5 and 0x40000005 both give 5; an index outside the table gives -1,
// which callers must test before indexing kSysColours.
int SysColourIndex(int index) {
    index &= ~SYS_COLOR_INDEX_FLAG;
    return index >= 0 && index < static_cast<int>(kSysColours.size()) ? index : -1;
}

// `fill` sets the record's fields before AddObject makes it reachable through a handle. It takes
// no lock, so callers hold GdiLock.
HGDIOBJ NewObject(ObjectKind kind, auto&& fill) {
    auto record = std::make_shared<GdiRecord>();
    record->kind = kind;
    fill(*record);
    return AddObject(std::move(record));
}

// Returns a reference so that SelectObject can swap the handle in place. SelectObject sends
// bitmaps to SelectBitmap instead, since they also need their `selected` flag kept in step.
HGDIOBJ& CurrentSlot(DeviceContext& dc, ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Pen: return dc.state.pen;
        case ObjectKind::Brush: return dc.state.brush;
        case ObjectKind::Font: return dc.state.font;
        case ObjectKind::Bitmap: break;
    }
    return dc.bitmap;
}

// Keeps a bitmap in at most one memory context by means of the record's `selected` flag. Selecting
// the bitmap the context already holds must be answered before that flag is tested, or it would be
// refused as being in use.
HGDIOBJ SelectBitmap(DeviceContext& dc, HGDIOBJ handle, GdiRecord& bitmap) {
    if (!dc.memory) return nullptr;
    if (dc.bitmap == handle) return handle;
    if (bitmap.selected) return nullptr;  // already in another memory context
    // Releases the outgoing bitmap, which can then be selected elsewhere or deleted; without this
    // DeleteObject would go on refusing it.
    if (auto previous = FindObject(dc.bitmap, ObjectKind::Bitmap)) previous->selected = false;
    bitmap.selected = true;
    return std::exchange(dc.bitmap, handle);
}

}  // namespace

namespace gdi {

// Accepts a brush handle or a system colour index + 1 cast to a handle: COLOR_WINDOW + 1 is 6,
// which gives index 5, white. Nothing is returned for a hollow brush or a handle that is not a
// brush. It takes no lock itself.
std::optional<COLORREF> BrushColour(HBRUSH brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // The upper bound admits the flagged form of the last index too. Values in between that name
    // no colour, such as 100, get -1 from SysColourIndex and go on to the object table.
    if (value > 0 && value <= static_cast<std::uintptr_t>(SYS_COLOR_INDEX_FLAG | COLOR_STATICTEXT) + 1) {
        const int index = SysColourIndex(static_cast<int>(value - 1));
        if (index >= 0) return kSysColours[static_cast<std::size_t>(index)];
    }
    auto record = FindObject(brush, ObjectKind::Brush);
    if (!record || record->hollow) return std::nullopt;
    return record->colour;
}

}  // namespace gdi

DWORD GetSysColor(int index) {
    const int found = SysColourIndex(index);
    return found < 0 ? 0 : kSysColours[static_cast<std::size_t>(found)];
}

HBRUSH GetSysColorBrush(int index) {
    const int found = SysColourIndex(index);
    if (found < 0) return nullptr;
    std::lock_guard lock(GdiLock());
    // One brush per colour, made on first request and shared by later callers, so asking
    // repeatedly does not add objects.
    static std::array<HBRUSH, kSysColours.size()> brushes{};
    HBRUSH& brush = brushes[static_cast<std::size_t>(found)];
    if (!brush) {
        brush = NewObject(ObjectKind::Brush, [&](GdiRecord& r) {
            r.colour = kSysColours[static_cast<std::size_t>(found)];
            // Marks it so that DeleteObject reports TRUE but leaves it in place; otherwise a
            // caller's delete would leave a stale handle in the cache.
            r.stock = true;
        });
    }
    return brush;
}

// Rounds on magnitudes and puts the sign back afterwards, which makes halves go away from zero: -7
// * 1 / 2 becomes (7 + 1) / 2 = 4, then -4. A result of -1 can therefore be a true quotient as
// well as a failure.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t magnitude = product < 0 ? -product : product;
    // Widened before negating, because the negative of INT32_MIN does not fit 32 bits.
    const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (denominator < 0)) quotient = -quotient;
    // Reached for example by INT32_MIN * 1 / -1, whose quotient 2147483648 is one too large.
    if (quotient > INT32_MAX || quotient < INT32_MIN) return -1;
    return static_cast<int>(quotient);
}

HGDIOBJ GetStockObject(int object) {
    std::lock_guard lock(GdiLock());
    return StockObject(object);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    std::lock_guard lock(GdiLock());
    // Only the three colour bytes are kept, so CLR_INVALID would make a white brush.
    return NewObject(ObjectKind::Brush, [&](GdiRecord& r) { r.colour = colour & 0x00FFFFFF; });
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) return nullptr;
    std::lock_guard lock(GdiLock());
    return NewObject(ObjectKind::Pen, [&](GdiRecord& r) {
        r.penStyle = style;
        // A width of 0 or less becomes one pixel.
        r.penWidth = std::max(width, 1);
        r.colour = colour & 0x00FFFFFF;
    });
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) return nullptr;
    std::lock_guard lock(GdiLock());
    return NewObject(ObjectKind::Font, [&](GdiRecord& r) {
        r.logFont = *font;
        r.logFont.lfFaceName[LF_FACESIZE - 1] = 0;  // a face name that fills the field is cut, never overrun
    });
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    auto record = FindObject(object);
    if (!dc || !record) return nullptr;
    if (record->kind == ObjectKind::Bitmap) return SelectBitmap(*dc, object, *record);
    // The record's own kind picks the slot, so the caller never names it. The handle returned is
    // the one to select again to restore the context.
    return std::exchange(CurrentSlot(*dc, record->kind), object);
}

BOOL DeleteObject(HGDIOBJ object) {
    std::lock_guard lock(GdiLock());
    auto record = FindObject(object);
    if (!record) return FALSE;
    if (record->stock) return TRUE;
    // SelectBitmap maintains this flag; the bitmap has to be replaced in its context before it can
    // be deleted.
    if (record->kind == ObjectKind::Bitmap && record->selected) return FALSE;
    RemoveObject(object);
    return TRUE;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT kind) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return nullptr;
    switch (kind) {
        case OBJ_PEN: return dc->state.pen;
        case OBJ_BRUSH: return dc->state.brush;
        case OBJ_FONT: return dc->state.font;
        // Only memory contexts have a selectable bitmap, so other contexts answer null here.
        case OBJ_BITMAP: return dc->memory ? dc->bitmap : nullptr;
        default: return nullptr;
    }
}

DWORD GetObjectType(HGDIOBJ object) {
    std::lock_guard lock(GdiLock());
    auto record = FindObject(object);
    if (!record) return 0;
    switch (record->kind) {
        case ObjectKind::Pen: return OBJ_PEN;
        case ObjectKind::Brush: return OBJ_BRUSH;
        case ObjectKind::Font: return OBJ_FONT;
        case ObjectKind::Bitmap: return OBJ_BITMAP;
    }
    return 0;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    std::lock_guard lock(GdiLock());
    auto record = FindObject(object);
    if (!record) return 0;
    // Shared ending for each kind: a null buffer returns the size needed, a buffer that is too
    // small returns 0 and is left untouched, and a larger one gets just the structure's bytes.
    auto answer = [&](const auto& value) {
        constexpr int needed = static_cast<int>(sizeof(value));
        if (!buffer) return needed;
        if (size < needed) return 0;
        std::memcpy(buffer, &value, sizeof(value));
        return needed;
    };
    switch (record->kind) {
        case ObjectKind::Bitmap: {
            const Surface& s = *record->surface;
            // For a section, bmBits is the surface's own pixel pointer, not a copy, so writing
            // through it changes the bitmap.
            BITMAP bitmap{0,
                          s.Width(),
                          s.Height(),
                          s.Stride(),
                          1,
                          static_cast<WORD>(s.BitsPerPixel()),
                          record->section ? record->surface->Bits() : nullptr};
            return answer(bitmap);
        }
        case ObjectKind::Font: return answer(record->logFont);
        case ObjectKind::Pen: {
            LOGPEN pen{static_cast<UINT>(record->penStyle), POINT{record->penWidth, 0}, record->colour};
            return answer(pen);
        }
        case ObjectKind::Brush: return 0;
    }
    return 0;
}
