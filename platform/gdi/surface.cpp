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
    if (!Overlaps(rect, area)) return false;
    return pieces.empty() || std::any_of(pieces.begin(), pieces.end(),
                                         [&](const RECT& piece) { return Overlaps(piece, area); });
}

// A run any visible part of which is covered goes entirely: what is left of it is no longer readable text.
// What the clip hid of it was never drawn, so drawing there leaves it alone.
void Surface::ForgetTextUnder(const RECT& area) {
    if (runs_.empty() || IsEmptyRect(area)) return;
    std::erase_if(runs_, [&](const TextRun& run) { return run.LiesUnder(area); });
}

void Surface::AddTextRun(std::u16string text, const std::vector<RECT>& pieces) {
    TextRun run{std::move(text), RECT{0, 0, 0, 0}};
    for (const RECT& piece : pieces) {
        if (IsEmptyRect(piece)) continue;
        run.rect = run.pieces.empty()
                       ? piece
                       : RECT{std::min(run.rect.left, piece.left), std::min(run.rect.top, piece.top),
                              std::max(run.rect.right, piece.right), std::max(run.rect.bottom, piece.bottom)};
        run.pieces.push_back(piece);
    }
    if (run.pieces.empty()) return;
    // One piece, or pieces that fill their bounds, need no list.
    long long covered = 0;
    for (const RECT& piece : run.pieces)
        covered += static_cast<long long>(piece.right - piece.left) * (piece.bottom - piece.top);
    if (covered == static_cast<long long>(run.rect.right - run.rect.left) * (run.rect.bottom - run.rect.top))
        run.pieces.clear();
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
