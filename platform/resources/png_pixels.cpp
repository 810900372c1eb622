// PNG decoding with libpng's memory reader.
#include "platform/resources/png_pixels.h"

#include <png.h>

#include <cstring>

namespace resources {

std::optional<std::pair<int, int>> PngSize(const void* bytes, std::size_t size) {
    // The signature (8 bytes), the first chunk's length and type (8), then IHDR's width and height.
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* b = static_cast<const unsigned char*>(bytes);
    // The size test comes before the comparisons, which read up to byte 15, and covers the
    // height's last byte at 23.
    if (!b || size < 24 || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    // PNG integers are big-endian: 00 00 01 00 reads as 256.
    auto big = [&](std::size_t at) {
        return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
               (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
    };
    const std::uint32_t width = big(16);
    const std::uint32_t height = big(20);
    // Tested while still unsigned, so a huge value cannot turn negative in the casts below.
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
}

std::optional<ArgbPicture> DecodePng(const void* bytes, std::size_t size) {
    // Turns away bad signatures and oversized pictures before libpng is involved.
    if (!PngSize(bytes, size)) return std::nullopt;
    // libpng's simplified reader requires the structure to be zeroed apart from the version.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return std::nullopt;
    // Checks the dimensions libpng itself reports, since these set the buffer's size: at most 4096
    // * 4096 * 4 bytes, or 64 MiB.
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_BGRA;  // in memory B, G, R, A: a little-endian 0xAARRGGBB
    ArgbPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    std::vector<unsigned char> raw(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first, which the single index below
    // relies on. No background is needed because the format keeps alpha.
    if (!png_image_finish_read(&image, nullptr, raw.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const unsigned char* p = raw.data() + i * 4;
        picture.pixels[i] =
            (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    return picture;
}

}  // namespace resources
