// Icons and bitmaps from the program's resources.
//
// An icon resource (RT_GROUP_ICON) holds the magic "JVKI", a 32-bit little-endian count, then for each
// image a 32-bit length and that many bytes of PNG. A bitmap resource (RT_BITMAP) holds one PNG.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/surface.h"
#include "platform/resources/png_pixels.h"
#include "platform/resources/resources.h"

namespace {

// A group that announces more images than this yields none at all, rather than its first sixteen.
constexpr std::uint32_t kMaxIconImages = 16;

// A view that does not own its bytes; here it points into a resource or into one image within it.
struct Span {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

std::optional<Span> ResourceBytes(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(instance, name, type);
    if (!found) return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
    if (!bytes) return std::nullopt;
    return Span{bytes, SizeofResource(instance, found)};
}

// Assembled byte by byte, so the address needs no alignment and the host's byte order does not
// matter.
std::uint32_t Little32(const unsigned char* at) {
    return std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
           (std::uint32_t{at[3]} << 24);
}

// The images of an icon resource; a directory that runs past its bytes gives none.
std::vector<Span> IconImages(const Span& group) {
    std::vector<Span> images;
    if (group.size < 8 || std::memcmp(group.bytes, "JVKI", 4) != 0) return images;
    const std::uint32_t count = Little32(group.bytes + 4);
    if (count > kMaxIconImages) return images;
    std::size_t at = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Since at stays within group.size, this subtraction cannot wrap, whereas adding an
        // untested length to at could. With 20 bytes and a length of 9 read at offset 8, at
        // becomes 12 and 8 < 9 rejects the group.
        if (group.size - at < 4) return {};
        const std::uint32_t length = Little32(group.bytes + at);
        at += 4;
        if (group.size - at < length) return {};
        images.push_back(Span{group.bytes + at, length});
        at += length;
    }
    return images;
}

// Screens of 192 dots per inch or more get 32-pixel icons and others 16, so 144 still gives 16.
int ScreenIconSide() {
    HDC screen = CreateCompatibleDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    DeleteDC(screen);
    return dpi >= 192 ? 32 : 16;
}

resources::ArgbPicture Scaled(const resources::ArgbPicture& picture, int width, int height) {
    resources::ArgbPicture out{width, height,
                               std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Nearest neighbour by integer division: going from 16 to 24 columns, x = 5 reads
            // column 5 * 16 / 24 = 3. Sides of at most 4096 keep these products within int.
            out.pixels[static_cast<std::size_t>(y) * width + x] =
                picture.pixels[static_cast<std::size_t>(y * picture.height / height) * picture.width +
                               x * picture.width / width];
        }
    }
    return out;
}

// The icon image of exactly `width` x `height`, or else the closest one (scaled to that size when `exact`).
HICON LoadIconSized(HINSTANCE instance, LPCWSTR name, int width, int height, bool exact) {
    const std::optional<Span> group = ResourceBytes(instance, name, RT_GROUP_ICON);
    if (!group) return nullptr;
    // Points into the images vector below, which must therefore stay unchanged until the decode.
    const Span* best = nullptr;
    int bestDistance = 0;
    const std::vector<Span> images = IconImages(*group);
    for (const Span& image : images) {
        // Reads just the header, so the choice costs no decoding. An image with an unusable header
        // is skipped, but if the chosen one later fails to decode there is no second choice.
        const auto size = resources::PngSize(image.bytes, image.size);
        if (!size) continue;
        const int distance = std::abs(size->first - width) + std::abs(size->second - height);
        // On a tie the earlier image stays: for 32 x 32, images of 16 and 48 a side both have
        // distance 32.
        if (!best || distance < bestDistance) {
            best = &image;
            bestDistance = distance;
        }
    }
    if (!best) return nullptr;
    std::optional<resources::ArgbPicture> picture = resources::DecodePng(best->bytes, best->size);
    if (!picture) return nullptr;
    if (exact && (picture->width != width || picture->height != height))
        *picture = Scaled(*picture, width, height);
    return gdi::CreateArgbIcon(picture->width, picture->height, picture->pixels.data());
}

}  // namespace

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    // The closest image keeps its own size here, so the icon may differ from the side asked for.
    const int side = ScreenIconSide();
    return LoadIconSized(instance, name, side, side, false);
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    const std::optional<Span> bytes = ResourceBytes(instance, name, RT_BITMAP);
    if (!bytes) return nullptr;
    const std::optional<resources::ArgbPicture> picture = resources::DecodePng(bytes->bytes, bytes->size);
    if (!picture) return nullptr;
    // A 24-bit bitmap has no alpha channel, so the picture is blended onto a white ground and its
    // transparent parts come out white.
    HBITMAP bitmap = CreateBitmap(picture->width, picture->height, 1, 24, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, picture->width, picture->height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const bool drawn =
        gdi::BlendArgb(dc, 0, 0, picture->pixels.data(), picture->width, picture->height, picture->width);
    // The bitmap has to leave the device context before it is deleted or handed to the caller, on
    // success and failure alike.
    SelectObject(dc, previous);
    DeleteDC(dc);
    if (!drawn) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    if (flags & LR_LOADFROMFILE) return nullptr;
    // For bitmaps the requested size is ignored and the picture keeps its own.
    if (type == IMAGE_BITMAP) return reinterpret_cast<HANDLE>(LoadBitmapW(instance, name));
    if (type != IMAGE_ICON || cx < 0 || cy < 0) return nullptr;
    // Two zeros ask for the default size without scaling. A single zero is replaced by the other
    // side further down, so 24 and 0 give exactly 24 x 24.
    if (cx == 0 && cy == 0) return reinterpret_cast<HANDLE>(LoadIconW(instance, name));
    // Bounds the memory Scaled allocates and keeps its integer products in range.
    if (cx > resources::kMaxPictureSide || cy > resources::kMaxPictureSide) return nullptr;
    if (cx == 0) cx = cy;
    if (cy == 0) cy = cx;
    return reinterpret_cast<HANDLE>(LoadIconSized(instance, name, cx, cy, true));
}
