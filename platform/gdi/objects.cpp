// The handle tables, stock objects and the geometry every drawing call shares.
#include "platform/gdi/objects.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace gdi {
namespace {

// Maps handle numbers to shared records for drawing objects and device contexts, and makes the
// stock objects the first time one is asked for. A drawing call finds its context with FindDc,
// gets the pixels to draw on from TargetOf, shifts logical coordinates with ToSurface and cuts the
// result to ClipRects. The two maps, the counters and the screen slot are state for the whole
// process, and nothing here takes the lock, so the caller must hold GdiLock throughout.
struct Tables {
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiRecord>> objects;
    std::unordered_map<std::uintptr_t, std::shared_ptr<DeviceContext>> dcs;
    // The first object handle is 0x10000 * 4 + 1 = 0x40001, the next 0x40005. That keeps real
    // handles well clear of the small numbers BrushColour reads as system colours.
    std::uintptr_t nextObject = 0x10000;
    std::uintptr_t nextDc = 0x10000;
    // Indexed by the stock constants themselves; an index that MakeStockObjects does not fill
    // stays null.
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> stock{};
    bool stockMade = false;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

// Handles are numbers that stand for their records; they are never dereferenced. Objects get multiples
// of 4 plus 1 and contexts plus 2, so one kind's handle is never another kind's.
template <typename Handle>
Handle HandleFrom(std::uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

std::shared_ptr<GdiRecord> MakeBrush(COLORREF colour, bool hollow) {
    auto record = std::make_shared<GdiRecord>();
    record->kind = ObjectKind::Brush;
    record->colour = colour;
    record->hollow = hollow;
    record->stock = true;
    return record;
}

std::shared_ptr<GdiRecord> MakePen(int style, COLORREF colour) {
    auto record = std::make_shared<GdiRecord>();
    record->kind = ObjectKind::Pen;
    record->penStyle = style;
    record->colour = colour;
    record->stock = true;
    return record;
}

std::shared_ptr<GdiRecord> MakeSystemFont(LONG weight) {
    auto record = std::make_shared<GdiRecord>();
    record->kind = ObjectKind::Font;
    record->stock = true;
    record->logFont.lfHeight = 0;  // resolved against the context's pixels per inch when used
    record->logFont.lfWeight = weight;
    record->logFont.lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"Tahoma";
    // The end of the array lies past its terminating zero, so the terminator is copied too.
    std::copy(std::begin(face), std::end(face), record->logFont.lfFaceName);
    return record;
}

void MakeStockObjects(Tables& tables) {
    // A second pass would issue new handles for the same indexes, and handles already given out
    // would no longer equal what StockObject returns.
    if (tables.stockMade) return;
    tables.stockMade = true;
    auto add = [&](int index, std::shared_ptr<GdiRecord> record) { tables.stock[index] = AddObject(record); };
    add(WHITE_BRUSH, MakeBrush(RGB(255, 255, 255), false));
    add(LTGRAY_BRUSH, MakeBrush(RGB(192, 192, 192), false));
    add(GRAY_BRUSH, MakeBrush(RGB(128, 128, 128), false));
    add(DKGRAY_BRUSH, MakeBrush(RGB(64, 64, 64), false));
    add(BLACK_BRUSH, MakeBrush(RGB(0, 0, 0), false));
    add(NULL_BRUSH, MakeBrush(0, true));
    add(WHITE_PEN, MakePen(PS_SOLID, RGB(255, 255, 255)));
    add(BLACK_PEN, MakePen(PS_SOLID, RGB(0, 0, 0)));
    add(NULL_PEN, MakePen(PS_NULL, 0));
    add(SYSTEM_FONT, MakeSystemFont(FW_NORMAL));
    add(DEFAULT_GUI_FONT, MakeSystemFont(FW_NORMAL));
}

}  // namespace

// Made on first use, so it is ready even during static initialisation. The mutex is not recursive:
// code that runs with it held must not lock it again.
std::mutex& GdiLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<Surface>& ScreenSlot() {
    static std::shared_ptr<Surface> screen;
    return screen;
}

HGDIOBJ AddObject(std::shared_ptr<GdiRecord> record) {
    Tables& tables = TheTables();
    const std::uintptr_t value = tables.nextObject * 4 + 1;
    ++tables.nextObject;
    tables.objects.emplace(value, std::move(record));
    return HandleFrom<HGDIOBJ>(value);
}

std::shared_ptr<GdiRecord> FindObject(HGDIOBJ handle) {
    Tables& tables = TheTables();
    auto found = tables.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    // The caller gets its own share, so the record outlives a RemoveObject made while it is in
    // use.
    return found == tables.objects.end() ? nullptr : found->second;
}

std::shared_ptr<GdiRecord> FindObject(HGDIOBJ handle, ObjectKind kind) {
    auto record = FindObject(handle);
    return record && record->kind == kind ? record : nullptr;
}

// Checks neither the stock nor the selected flag, so that decision is the caller's. An unknown
// handle is ignored.
void RemoveObject(HGDIOBJ handle) {
    TheTables().objects.erase(reinterpret_cast<std::uintptr_t>(handle));
}

HGDIOBJ StockObject(int index) {
    Tables& tables = TheTables();
    MakeStockObjects(tables);
    if (index < 0 || index >= static_cast<int>(tables.stock.size())) return nullptr;
    return tables.stock[static_cast<std::size_t>(index)];
}

HDC AddDc(std::shared_ptr<DeviceContext> dc) {
    Tables& tables = TheTables();
    const std::uintptr_t value = tables.nextDc * 4 + 2;
    ++tables.nextDc;
    tables.dcs.emplace(value, std::move(dc));
    return HandleFrom<HDC>(value);
}

std::shared_ptr<DeviceContext> FindDc(HDC handle) {
    Tables& tables = TheTables();
    auto found = tables.dcs.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == tables.dcs.end() ? nullptr : found->second;
}

void RemoveDc(HDC handle) {
    TheTables().dcs.erase(reinterpret_cast<std::uintptr_t>(handle));
}

Surface* TargetOf(DeviceContext& dc) {
    if (!dc.memory) return dc.surface.get();
    // Looked up again at each call, so a newly selected bitmap takes effect at once. The raw
    // pointer returned holds no share, so it must not be kept after the lock is released.
    auto bitmap = FindObject(dc.bitmap, ObjectKind::Bitmap);
    return bitmap ? bitmap->surface.get() : nullptr;
}

RECT ToSurface(const DeviceContext& dc, const RECT& logical) {
    const POINT offset = ToSurface(dc, 0, 0);
    return RECT{logical.left + offset.x, logical.top + offset.y, logical.right + offset.x,
                logical.bottom + offset.y};
}

std::vector<RECT> ClipRects(DeviceContext& dc) {
    std::vector<RECT> rects;
    Surface* surface = TargetOf(dc);
    if (!surface) return rects;
    // Starting from the surface's own bounds is what lets the fills write rows without checking
    // coordinates.
    RECT bounds{0, 0, surface->Width(), surface->Height()};
    if (dc.state.intersectClip) bounds = Intersection(bounds, *dc.state.intersectClip);
    if (dc.memory) {
        if (!IsEmptyRect(bounds)) rects.push_back(bounds);
        return rects;
    }
    // Empty pieces are dropped, so an empty result means nothing may be drawn.
    for (const RECT& rect : dc.clip) {
        RECT inside = Intersection(rect, bounds);
        if (!IsEmptyRect(inside)) rects.push_back(inside);
    }
    return rects;
}

}  // namespace gdi
