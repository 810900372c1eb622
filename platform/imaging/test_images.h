// Small pictures made in the tests, encoded with the same libraries the service decodes with (or by hand
// for bitmaps), so every fixture's pixels are known exactly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace imaging::testing {

constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

struct PngPicture {
    int width = 0;
    int height = 0;
    int colourType = 6;  // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint16_t> samples;  // row by row, every channel of every pixel
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> paletteAlpha;                   // tRNS of a palette picture
    std::optional<std::array<std::uint16_t, 3>> transparent;  // tRNS of grey (first value) or colour
};
std::vector<std::uint8_t> EncodePng(const PngPicture& picture);

// `samples` has `components` (1 grey, 3 colour, 4 CMYK as stored) bytes a pixel.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components,
                                     const std::vector<std::uint8_t>& samples, int quality,
                                     bool progressive = false);

struct GifPicture {
    int screenWidth = 0;
    int screenHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    std::vector<std::array<std::uint8_t, 3>> palette;  // a power of two entries
    std::vector<std::uint8_t> indices;                 // width x height, top row first
    int transparentIndex = -1;
};
std::vector<std::uint8_t> EncodeGif(const GifPicture& picture);

struct BmpPicture {
    int infoSize = 40;
    int width = 0;
    int height = 0;  // negative: rows stored top-down
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks;    // written after a 40-byte header, or into a longer one
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint8_t> rows;      // in file order, each padded to four bytes
};
std::vector<std::uint8_t> EncodeBmp(const BmpPicture& picture);

// A photo-like colour picture: smooth gradients with noise from a fixed seed.
std::vector<std::uint8_t> PhotoSamples(int width, int height, unsigned seed);

}  // namespace imaging::testing
