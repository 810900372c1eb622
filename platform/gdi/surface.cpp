// Surfaces: the pixels and text runs every context draws on, and the screen's registration.
#include "platform/gdi/surface.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"

namespace gdi {
namespace {

int ClampDepth(int bitsPerPixel) {
    return (bitsPerPixel == 24 || bitsPerPixel == 32) ? bitsPerPixel : 16;
}

}  // namespace

Surface::Surface(int width, int height, int bitsPerPixel, RowOrder order)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bitsPerPixel_(ClampDepth(bitsPerPixel)),
      stride_(((width_ * (bitsPerPixel_ / 8)) + 3) & ~3),
      firstRow_(order == RowOrder::BottomUp && height_ > 0
                    ? static_cast<std::ptrdiff_t>(height_ - 1) * stride_
                    : 0),
      rowStep_(order == RowOrder::BottomUp ? -static_cast<std::ptrdiff_t>(stride_) : stride_),
      pixels_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0) {}

COLORREF Surface::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    return LoadPixel(Row(y) + static_cast<std::size_t>(x) * (bitsPerPixel_ / 8), bitsPerPixel_);
}

void Surface::SetPixelAt(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    StorePixel(Row(y) + static_cast<std::size_t>(x) * (bitsPerPixel_ / 8), colour, bitsPerPixel_);
}

bool TextRun::LiesUnder(const RECT& area) const {
    if (!Overlaps(inkBounds, area)) return false;
    return ink.empty() ||
           std::any_of(ink.begin(), ink.end(), [&](const RECT& box) { return Overlaps(box, area); });
}

// A run any of whose glyph bodies is covered goes entirely: what is left of it is no longer readable text.
// Its cell beside the glyphs is blank, and what the clip hid of it was never drawn: drawing there leaves it.
void Surface::ForgetTextUnder(const RECT& area) {
    if (runs_.empty() || IsEmptyRect(area)) return;
    std::erase_if(runs_, [&](const TextRun& run) { return run.LiesUnder(area); });
}

bool Surface::MayHoldTextUnder(const RECT& area) const {
    return std::any_of(runs_.begin(), runs_.end(),
                       [&](const TextRun& run) { return Overlaps(run.inkBounds, area); });
}

void Surface::ForgetTextUnder(std::span<const RECT> areas) {
    if (runs_.empty() || areas.empty()) return;
    RECT bounds{0, 0, 0, 0};
    for (const RECT& area : areas) bounds = Union(bounds, area);
    std::erase_if(runs_, [&](const TextRun& run) {
        return Overlaps(run.inkBounds, bounds) &&
               std::any_of(areas.begin(), areas.end(), [&](const RECT& area) { return run.LiesUnder(area); });
    });
}

void Surface::AddTextRun(TextRun run) {
    run.inkBounds = RECT{0, 0, 0, 0};
    for (const RECT& box : run.ink) run.inkBounds = Union(run.inkBounds, box);
    for (TextRun& same : runs_) {
        if (same.origin.x != run.origin.x || same.origin.y != run.origin.y || same.text != run.text) continue;
        if (same.ink.empty()) same.ink.push_back(same.rect);
        same.rect = Union(same.rect, run.rect);
        same.inkBounds = Union(same.inkBounds, run.inkBounds);
        same.ink.insert(same.ink.end(), run.ink.begin(), run.ink.end());
        return;
    }
    // A cell with none of its glyphs visible shows no text: a sliver of it is not the run.
    if (run.ink.empty() || IsEmptyRect(run.rect)) return;
    runs_.push_back(std::move(run));
}

void SetScreenSurface(std::shared_ptr<Surface> screen) {
    std::lock_guard lock(GdiLock());
    ScreenSlot() = std::move(screen);
}

std::shared_ptr<Surface> ScreenSurface() {
    std::lock_guard lock(GdiLock());
    return ScreenSlot();
}

}  // namespace gdi
