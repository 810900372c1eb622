// Block transfers between contexts (with conversion between depths), scaled and colour-keyed transfers,
// and composing ARGB pixels over a context. Transfers carry the source's text runs to the destination.
#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_render.h"

using namespace gdi;

namespace {

std::optional<ColourOp> SourceOp(DWORD rop) {
    switch (rop) {
        case SRCCOPY: return ColourOp::Copy;
        case SRCAND: return ColourOp::And;
        case SRCPAINT: return ColourOp::Or;
        case SRCINVERT: return ColourOp::Xor;
        default: return std::nullopt;
    }
}

// Rows of one surface copied into another of any depth. Equal depths copy bytes.
void CopyPixels(const Surface& source, int sourceX, int sourceY, Surface& destination, const RECT& area,
                ColourOp op) {
    const int width = area.right - area.left;
    const int sourceBits = source.BitsPerPixel();
    const int destinationBits = destination.BitsPerPixel();
    const int sourceBytes = sourceBits / 8;
    const int destinationBytes = destinationBits / 8;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* from =
            source.Row(sourceY + (y - area.top)) + static_cast<std::size_t>(sourceX) * sourceBytes;
        std::uint8_t* to = destination.Row(y) + static_cast<std::size_t>(area.left) * destinationBytes;
        if (op == ColourOp::Copy && sourceBits == destinationBits) {
            std::memmove(to, from, static_cast<std::size_t>(width) * sourceBytes);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = LoadPixel(from + static_cast<std::size_t>(x) * sourceBytes, sourceBits);
            std::uint8_t* at = to + static_cast<std::size_t>(x) * destinationBytes;
            const COLORREF result =
                op == ColourOp::Copy ? colour : ApplyColourOp(op, colour, LoadPixel(at, destinationBits));
            StorePixel(at, result, destinationBits);
        }
    }
}

// The destination pieces (surface pixels) a transfer of `area` writes: clipped to the context.
std::vector<RECT> Pieces(DeviceContext& dc, const RECT& area) {
    std::vector<RECT> pieces;
    for (const RECT& clip : ClipRects(dc)) {
        const RECT piece = Intersection(clip, area);
        if (!IsEmptyRect(piece)) pieces.push_back(piece);
    }
    return pieces;
}

RECT Moved(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// `boxes` under `sourceArea`, moved by (dx, dy) and cut to the pieces, added to `out`.
void CarryBoxes(std::span<const RECT> boxes, const RECT& sourceArea, int dx, int dy,
                const std::vector<RECT>& pieces, std::vector<RECT>& out) {
    for (const RECT& box : boxes) {
        const RECT inside = Intersection(box, sourceArea);
        if (IsEmptyRect(inside)) continue;
        const RECT moved = Moved(inside, dx, dy);
        for (const RECT& piece : pieces) {
            const RECT arrived = Intersection(moved, piece);
            if (!IsEmptyRect(arrived)) out.push_back(arrived);
        }
    }
}

// Takes away the text whose glyph bodies lie under the pieces, then lays down the source runs under
// `sourceArea`, moved by (dx, dy) and cut to the pieces. A run keeps its whole text however much of its
// glyphs arrives; one no glyph body of which arrives only widens the same run already there.
void CarryTextRuns(const std::vector<TextRun>& sourceRuns, const RECT& sourceArea, int dx, int dy,
                   Surface& destination, const std::vector<RECT>& pieces) {
    for (const RECT& piece : pieces) destination.ForgetTextUnder(piece);
    for (const TextRun& run : sourceRuns) {
        if (!Overlaps(run.rect, sourceArea) && !Overlaps(run.inkBounds, sourceArea)) continue;
        TextRun arrived{run.text, RECT{0, 0, 0, 0}, POINT{run.origin.x + dx, run.origin.y + dy}};
        const RECT cell = Moved(Intersection(run.rect, sourceArea), dx, dy);
        for (const RECT& piece : pieces) arrived.rect = Union(arrived.rect, Intersection(cell, piece));
        const std::span<const RECT> whole(&run.rect, 1);
        CarryBoxes(run.ink.empty() ? whole : std::span<const RECT>(run.ink), sourceArea, dx, dy, pieces,
                   arrived.ink);
        destination.AddTextRun(std::move(arrived));
    }
}

// Maps each destination pixel of `area` to a source pixel by nearest sampling and hands both to `write`.
template <typename Write>
void ForEachScaled(const RECT& destinationRect, const RECT& sourceRect, const RECT& piece,
                   const Surface& source, Write&& write) {
    const long long dw = destinationRect.right - destinationRect.left;
    const long long dh = destinationRect.bottom - destinationRect.top;
    const long long sw = sourceRect.right - sourceRect.left;
    const long long sh = sourceRect.bottom - sourceRect.top;
    for (int y = piece.top; y < piece.bottom; ++y) {
        const int sy = static_cast<int>(sourceRect.top + ((y - destinationRect.top) * sh) / dh);
        if (sy < 0 || sy >= source.Height()) continue;
        for (int x = piece.left; x < piece.right; ++x) {
            const int sx = static_cast<int>(sourceRect.left + ((x - destinationRect.left) * sw) / dw);
            if (sx < 0 || sx >= source.Width()) continue;
            write(x, y, source.PixelAt(sx, sy));
        }
    }
}

// The shared body of StretchBlt and TransparentBlt: `keep` says whether a source colour is drawn.
template <typename Keep>
BOOL ScaledTransfer(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, Keep&& keep) {
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    auto destination = FindDc(destinationHandle);
    auto source = FindDc(sourceHandle);
    if (!destination || !source) return FALSE;
    Surface* to = TargetOf(*destination);
    Surface* from = TargetOf(*source);
    if (!to || !from) return FALSE;
    const RECT destinationRect = ToSurface(*destination, RECT{x, y, x + width, y + height});
    const RECT sourceRect =
        ToSurface(*source, RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight});
    const Surface copy = to == from ? *from : Surface(0, 0, 16);
    const Surface& read = to == from ? copy : *from;
    const std::vector<RECT> pieces = Pieces(*destination, destinationRect);
    for (const RECT& piece : pieces) {
        ForEachScaled(destinationRect, sourceRect, piece, read, [&](int px, int py, COLORREF colour) {
            if (keep(colour)) to->SetPixelAt(px, py, colour);
        });
    }
    // Scaled text is no longer the text it was; the runs stay behind.
    for (const RECT& piece : pieces) to->ForgetTextUnder(piece);
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
            int sourceY, DWORD rop) {
    if (!SourceOp(rop)) return PatBlt(destinationHandle, x, y, width, height, rop);
    if (width <= 0 || height <= 0) return width == 0 || height == 0;
    std::lock_guard lock(GdiLock());
    auto destination = FindDc(destinationHandle);
    auto source = FindDc(sourceHandle);
    if (!destination || !source) return FALSE;
    Surface* to = TargetOf(*destination);
    Surface* from = TargetOf(*source);
    if (!to || !from) return FALSE;
    // Where the destination rectangle lands and where its source lies, in surface pixels; the part of the
    // source outside its surface is left out of the destination too.
    RECT destinationRect = ToSurface(*destination, RECT{x, y, x + width, y + height});
    const POINT sourceOrigin = ToSurface(*source, sourceX, sourceY);
    const int dx = destinationRect.left - sourceOrigin.x;
    const int dy = destinationRect.top - sourceOrigin.y;
    const RECT sourceBounds{dx, dy, from->Width() + dx, from->Height() + dy};
    destinationRect = Intersection(destinationRect, sourceBounds);
    const std::vector<RECT> pieces = Pieces(*destination, destinationRect);
    const RECT sourceArea{destinationRect.left - dx, destinationRect.top - dy, destinationRect.right - dx,
                          destinationRect.bottom - dy};
    // Overlapping transfers within one surface read from a copy of the source taken first.
    const bool same = to == from;
    const Surface snapshot = same ? *from : Surface(0, 0, 16);
    const Surface& read = same ? snapshot : *from;
    for (const RECT& piece : pieces) {
        CopyPixels(read, piece.left - dx, piece.top - dy, *to, piece, *SourceOp(rop));
    }
    // `read` is never the destination: a transfer within one surface reads the snapshot.
    CarryTextRuns(read.TextRuns(), sourceArea, dx, dy, *to, pieces);
    return TRUE;
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    if (rop != SRCCOPY) return FALSE;
    if (width == sourceWidth && height == sourceHeight) {
        return BitBlt(destination, x, y, width, height, source, sourceX, sourceY, rop);
    }
    std::lock_guard lock(GdiLock());
    return ScaledTransfer(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                          sourceHeight, [](COLORREF) { return true; });
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent) {
    std::lock_guard lock(GdiLock());
    auto sourceDc = FindDc(source);
    Surface* from = sourceDc ? TargetOf(*sourceDc) : nullptr;
    if (!from) return FALSE;
    const COLORREF key = QuantizeColour(transparent, from->BitsPerPixel());
    return ScaledTransfer(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                          sourceHeight, [key](COLORREF colour) { return colour != key; });
}

namespace gdi {

BOOL BlendArgbLocked(DeviceContext& dc, int x, int y, const std::uint32_t* pixels, int width, int height,
                     int strideInPixels) {
    Surface* surface = TargetOf(dc);
    if (!surface || !pixels || width <= 0 || height <= 0 || strideInPixels < width) return FALSE;
    const RECT area = ToSurface(dc, RECT{x, y, x + width, y + height});
    const int depth = surface->BitsPerPixel();
    const std::size_t bytesPerPixel = static_cast<std::size_t>(depth / 8);
    const RECT bounds{0, 0, surface->Width(), surface->Height()};
    for (const RECT& clipped : Pieces(dc, area)) {
        // Rows are written through the surface's memory, a pixel as SetPixelAt stores it.
        const RECT piece = Intersection(clipped, bounds);
        if (piece.right <= piece.left || piece.bottom <= piece.top) continue;
        for (int py = piece.top; py < piece.bottom; ++py) {
            const std::uint32_t* row = pixels + static_cast<std::size_t>(py - area.top) * strideInPixels;
            std::uint8_t* out = surface->Row(py) + static_cast<std::size_t>(piece.left) * bytesPerPixel;
            for (int px = piece.left; px < piece.right; ++px, out += bytesPerPixel) {
                const std::uint32_t argb = row[px - area.left];
                const unsigned alpha = argb >> 24;
                if (alpha == 0) continue;
                const unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
                if (alpha == 255) {
                    StorePixel(out, RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)),
                               depth);
                    continue;
                }
                const COLORREF under = LoadPixel(out, depth);
                auto mix = [alpha](unsigned over, unsigned beneath) {
                    return static_cast<BYTE>((over * alpha + beneath * (255 - alpha) + 127) / 255);
                };
                StorePixel(out,
                           RGB(mix(r, GetRValue(under)), mix(g, GetGValue(under)), mix(b, GetBValue(under))),
                           depth);
            }
        }
        surface->ForgetTextUnder(piece);
    }
    return TRUE;
}

bool BlendArgb(HDC handle, int x, int y, const std::uint32_t* pixels, int width, int height,
               int strideInPixels) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    return dc && BlendArgbLocked(*dc, x, y, pixels, width, height, strideInPixels);
}

}  // namespace gdi
