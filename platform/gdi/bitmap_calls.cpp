// Bitmaps and device-independent sections, and single pixels.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"

using namespace gdi;

namespace {

// Beyond this a bitmap is refused rather than allocated: no caller of the device needs more.
constexpr long long kMaxBitmapPixels = 16LL * 1024 * 1024;
// Both limits apply: 16384 by 1024 is exactly the 16777216 pixels allowed, while 16384 by 16384
// passes the side test but is refused for its area.
constexpr int kMaxBitmapSide = 16384;

// Takes long long so that the product cannot overflow; zero and negative sizes are refused.
bool SizeIsSane(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= kMaxBitmapPixels;
}

// Callers hold the GDI lock and have checked the size and depth, as nothing is tested here.
HBITMAP AddBitmap(int width, int height, int bitsPerPixel, bool section, RowOrder order = RowOrder::TopDown) {
    auto record = std::make_shared<GdiRecord>();
    record->kind = ObjectKind::Bitmap;
    record->surface = std::make_shared<Surface>(width, height, bitsPerPixel, order);
    record->section = section;
    return AddObject(std::move(record));
}

bool MasksAre(const BITMAPINFO& info, DWORD red, DWORD green, DWORD blue) {
    DWORD masks[3];
    // With BI_BITFIELDS the three masks stand where the colour table would begin, so the caller's
    // header must be followed by 12 bytes of them.
    std::memcpy(masks, info.bmiColors, sizeof(masks));
    return masks[0] == red && masks[1] == green && masks[2] == blue;
}

// Whether a header asks for a layout this device keeps: 16 bits 565 (or 555 through BI_RGB, kept as 565),
// 24 bits, or 32 bits B, G, R, X.
bool HeaderIsUsable(const BITMAPINFO& info) {
    const BITMAPINFOHEADER& h = info.bmiHeader;
    if (h.biSize < kBITMAPINFOHEADERSize || h.biPlanes != 1) return false;
    // A negative height means rows from the top down. INT32_MIN is turned away before the sign is
    // changed, because its positive counterpart does not fit.
    if (h.biHeight == INT32_MIN || !SizeIsSane(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight))
        return false;
    if (h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) return false;
    if (h.biCompression == BI_RGB) return true;
    if (h.biCompression != BI_BITFIELDS) return false;
    if (h.biBitCount == 16) return MasksAre(info, 0xF800, 0x07E0, 0x001F);
    if (h.biBitCount == 32) return MasksAre(info, 0xFF0000, 0x00FF00, 0x0000FF);
    return false;
}

void StoreDibPixel(std::uint8_t* at, COLORREF colour, int bits, bool fiveFiveFive) {
    // Five bits a channel with the top bit clear, low byte first: white becomes 0x7FFF, stored as
    // FF 7F, and pure red 0x7C00, stored as 00 7C.
    if (bits == 16 && fiveFiveFive) {
        const auto value = static_cast<std::uint16_t>(
            ((GetRValue(colour) >> 3) << 10) | ((GetGValue(colour) >> 3) << 5) | (GetBValue(colour) >> 3));
        at[0] = static_cast<std::uint8_t>(value & 0xFF);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        return;
    }
    StorePixel(at, colour, bits);
}

}  // namespace

// A null context is the screen.
HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    std::lock_guard lock(GdiLock());
    if (!SizeIsSane(width, height)) return nullptr;
    if (!handle) return AddBitmap(width, height, ScreenDepth(), false);
    auto dc = FindDc(handle);
    if (!dc) return nullptr;
    // A window's or the screen's context lends the depth of the surface it draws on; a memory
    // context uses the depth recorded in it, whatever bitmap is selected.
    Surface* target = dc->memory ? nullptr : TargetOf(*dc);
    return AddBitmap(width, height, target ? target->BitsPerPixel() : dc->compatibleBits, false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || !SizeIsSane(width, height)) return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
    std::lock_guard lock(GdiLock());
    // Monochrome bitmaps are kept at 16 bits, with black and white pixels, so the rest of the
    // drawing code needs no one-bit surface.
    const int depth = bitsPerPixel == 1 ? 16 : static_cast<int>(bitsPerPixel);
    HBITMAP handle = AddBitmap(width, height, depth, false);
    if (!bits) return handle;
    Surface& surface = *FindObject(handle)->surface;
    const auto* source = static_cast<const std::uint8_t*>(bits);
    // Rows in the source are padded to 16 bits, unlike the 32 bits of a DIB: 17 one-bit pixels
    // take 4 bytes, and 3 pixels of 24 bits take 10 rather than 9.
    const std::size_t sourceStride = ((static_cast<std::size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = source + sourceStride * static_cast<std::size_t>(y);
        if (bitsPerPixel == 1) {
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 is bit 5 of the second byte.
                const bool set = (row[x / 8] >> (7 - x % 8)) & 1;
                surface.SetPixelAt(x, y, set ? RGB(255, 255, 255) : RGB(0, 0, 0));
            }
        } else {
            std::memcpy(surface.Row(y), row, static_cast<std::size_t>(width) * (bitsPerPixel / 8));
        }
    }
    return handle;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    (void)dc;  // the section's layout comes from the header alone
    // Cleared before the checks, so a refused call leaves the caller with null rather than an old
    // pointer.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section || offset != 0 || !HeaderIsUsable(*info)) return nullptr;
    std::lock_guard lock(GdiLock());
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const bool topDown = h.biHeight < 0;
    HBITMAP handle = AddBitmap(h.biWidth, topDown ? -h.biHeight : h.biHeight, h.biBitCount, true,
                               topDown ? RowOrder::TopDown : RowOrder::BottomUp);
    // This is the surface's own pixel memory, not a copy, so it is usable only as long as the
    // bitmap exists.
    if (bits) *bits = FindObject(handle)->surface->Bits();
    return handle;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    std::lock_guard lock(GdiLock());
    auto record = FindObject(bitmap, ObjectKind::Bitmap);
    if ((dc && !FindDc(dc)) || !record || !info || usage != DIB_RGB_COLORS) return 0;  // null: the screen
    const Surface& surface = *record->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < kBITMAPINFOHEADERSize) return 0;
    // Without a buffer the call is a query: it fills in the header, keeps a bit count the caller
    // already chose, and returns the number of rows.
    if (!bits) {
        h.biWidth = surface.Width();
        h.biHeight = surface.Height();
        h.biPlanes = 1;
        if (h.biBitCount == 0) h.biBitCount = static_cast<WORD>(surface.BitsPerPixel());
        h.biSizeImage = static_cast<DWORD>(surface.Stride() * surface.Height());
        return surface.Height();
    }
    const int depth = h.biBitCount;
    // Plain BI_RGB at 16 bits means 555 to the caller, so those pixels are repacked; with
    // BI_BITFIELDS they go through StorePixel.
    const bool fiveFiveFive = depth == 16 && h.biCompression == BI_RGB;
    if (depth != 16 && depth != 24 && depth != 32) return 0;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && depth == 16)) return 0;
    const bool topDown = h.biHeight < 0;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes, stored as 16. The width is the
    // bitmap's, not the header's, so the buffer must have room for that.
    const std::size_t stride =
        ((static_cast<std::size_t>(surface.Width()) * depth / 8) + 3) & ~std::size_t{3};
    const UINT height = static_cast<UINT>(surface.Height());
    if (start >= height) return 0;
    // Starting at row 8 of 10 and asking for 5 gives 2. The subtraction cannot wrap, as start is
    // below height here.
    lines = std::min(lines, height - start);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (UINT line = 0; line < lines; ++line) {
        const UINT dibRow = start + line;
        // In a bottom-up DIB row 0 is the picture's lowest: with height 10, start 2 and 3 lines,
        // surface rows 7, 6 and 5 are written in that order.
        const int y = topDown ? static_cast<int>(dibRow) : static_cast<int>(height - 1 - dibRow);
        std::uint8_t* row = out + stride * line;
        // Gives the padding bytes at the row's end a defined value.
        std::memset(row, 0, stride);
        for (int x = 0; x < surface.Width(); ++x) {
            StoreDibPixel(row + static_cast<std::size_t>(x) * (depth / 8), surface.PixelAt(x, y), depth,
                          fiveFiveFive);
        }
    }
    return static_cast<int>(lines);
}

namespace {

// Right and bottom edges are outside, so a rectangle from 0 to 10 holds x = 9 but not 10. An empty
// list contains no point, and both pixel calls then return CLR_INVALID.
bool InsideClip(const std::vector<RECT>& clip, POINT p) {
    return std::any_of(clip.begin(), clip.end(), [&](const RECT& r) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    });
}

}  // namespace

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    Surface* surface = TargetOf(*dc);
    const POINT p = ToSurface(*dc, x, y);
    if (!surface || !InsideClip(ClipRects(*dc), p)) return CLR_INVALID;
    surface->SetPixelAt(p.x, p.y, colour);
    // The surface remembers the text drawn on it; what lay under this one pixel no longer counts
    // as shown.
    surface->ForgetTextUnder(RECT{p.x, p.y, p.x + 1, p.y + 1});
    // Read back rather than returning the argument, since a 16-bit surface may hold only a nearby
    // colour.
    return surface->PixelAt(p.x, p.y);
}

COLORREF GetPixel(HDC handle, int x, int y) {
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    Surface* surface = TargetOf(*dc);
    const POINT p = ToSurface(*dc, x, y);
    // The clip test also keeps the read within the area the context may use; coordinates are
    // compared after ToSurface has translated them.
    if (!surface || !InsideClip(ClipRects(*dc), p)) return CLR_INVALID;
    return surface->PixelAt(p.x, p.y);
}
