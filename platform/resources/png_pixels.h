// Decoding a PNG held in memory into 0xAARRGGBB pixels, for icon and bitmap resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace resources {

struct ArgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // rows of `width`, not premultiplied
};

inline constexpr int kMaxPictureSide = 4096;

// Nothing for bytes that are not a sound PNG or a picture larger than kMaxPictureSide on a side.
std::optional<ArgbPicture> DecodePng(const void* bytes, std::size_t size);
// The width and height a PNG's header announces, without decoding it.
std::optional<std::pair<int, int>> PngSize(const void* bytes, std::size_t size);

}  // namespace resources
