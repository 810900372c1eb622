// Picture decoding as pure functions over bytes: the format is told from the bytes themselves, and each
// decoder turns a file into 32-bit ARGB pixels or a clear failure.
//
// Every input is treated as hostile. Pictures larger than the limits below are refused before their
// pixels are allocated, and a truncated or corrupt file fails with a failure result and leaves nothing
// behind.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/types.h"
#include "platform/com/com.h"

namespace imaging {

// Limits on what the service decodes: each side, the pixel count (32 megapixels, 128 MiB of ARGB) and the
// size of an encoded file it reads into memory.
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::int64_t kMaxImagePixels = 32ll * 1024 * 1024;
inline constexpr std::size_t kMaxEncodedBytes = 64u * 1024 * 1024;

// Results of the decoders besides S_OK: E_FAIL for a file that is not a picture, is cut short or is corrupt;
// E_OUTOFMEMORY for a picture beyond the limits; this one for a known format using a feature the service
// does not decode (compressed bitmaps, for instance).
inline constexpr HRESULT IMAGING_E_UNSUPPORTED = static_cast<HRESULT>(0x80070032);  // ERROR_NOT_SUPPORTED

enum class ImageFileFormat { Unknown, Png, Jpeg, Gif, Bmp };

// What a file's header says, read without decoding its pixels.
struct ImageHeader {
    ImageFileFormat format = ImageFileFormat::Unknown;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // of the file's own pixels (palette files: bits per index)
    bool indexed = false;
    bool grey = false;
    bool hasAlpha = false;  // an alpha channel or a transparent colour
    bool cmyk = false;
    double xDpi = 0;  // 0 when the file does not say
    double yDpi = 0;
};

struct DecodeRequest {
    // When not zero, the pixels are wanted at about this size: a decoder that can decode at a reduced scale
    // (JPEG) may return any size that stays at or above it in both directions. Others decode at full size.
    int atLeastWidth = 0;
    int atLeastHeight = 0;
};

// Straight (not premultiplied) 0xAARRGGBB pixels, rows top to bottom, `width` pixels a row.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

ImageFileFormat SniffImageFormat(std::span<const std::uint8_t> bytes);

// Reads only the header; fails for an unknown format, a malformed header or a size beyond the limits.
HRESULT ReadImageHeader(std::span<const std::uint8_t> bytes, ImageHeader& header);

// Decodes the whole picture (the first frame of an animation).
HRESULT DecodeImage(std::span<const std::uint8_t> bytes, const DecodeRequest& request, DecodedImage& image);

// Names what makes a thumbnail's pixels: the decoders and resampling of this service (their own version,
// raised with any change that alters a pixel) and the versions of the libraries behind them. Pixels kept
// under one name are exactly what the same name makes again from the same picture.
const char* ThumbnailMaker();

// True when a picture of this size is within the limits.
bool WithinImageLimits(std::int64_t width, std::int64_t height);

// Gives `image` width x height pixels (all zero): E_OUTOFMEMORY beyond the limits or when memory runs out.
HRESULT AllocateImage(DecodedImage& image, int width, int height);

}  // namespace imaging
