// Telling a picture's format from its first bytes and handing it to that format's decoder.
#include "platform/imaging/decode_image.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <new>
#include <string>

#include <jpeglib.h>

#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/gif_decoder.h"
#include "platform/imaging/jpeg_decoder.h"
#include "platform/imaging/png_decoder.h"

namespace imaging {

namespace {

// Part of the name ThumbnailMaker gives, so raising it makes pixels stored under the old name no
// longer match.
constexpr int kThumbnailVersion = 1;
#ifdef LIBJPEG_TURBO_VERSION_NUMBER
// The library's own release number; JPEG_LIB_VERSION tells only which libjpeg interface it offers.
constexpr long kJpegVersion = LIBJPEG_TURBO_VERSION_NUMBER;
#else
constexpr long kJpegVersion = JPEG_LIB_VERSION;
#endif

}  // namespace

// The name is built on the first call and kept until the program ends, so the returned pointer
// stays valid and callers must not free it.
const char* ThumbnailMaker() {
    // libpng's version is the one linked in; the others say theirs only as they are built against.
    static const std::string maker =
        "thumbnails " + std::to_string(kThumbnailVersion) + " jpeg " + std::to_string(kJpegVersion) +
        " png " + std::to_string(png_access_version_number()) + " gif " +
        std::to_string(GIFLIB_MAJOR * 10000 + GIFLIB_MINOR * 100 + GIFLIB_RELEASE);
    return maker.c_str();
}

bool WithinImageLimits(std::int64_t width, std::int64_t height) {
    // The sides are checked first, which keeps the product small enough not to overflow. 8192 x
    // 4096 is exactly the pixel limit and passes; 8192 x 8192 does not.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

HRESULT AllocateImage(DecodedImage& image, int width, int height) {
    // Cleared first, and given its size only once the pixels exist, so a failure leaves an empty 0
    // x 0 image.
    image = {};
    if (!WithinImageLimits(width, height)) return E_OUTOFMEMORY;
    try {
        image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    image.width = width;
    image.height = height;
    return S_OK;
}

ImageFileFormat SniffImageFormat(std::span<const std::uint8_t> bytes) {
    if (LooksLikePng(bytes)) return ImageFileFormat::Png;
    if (LooksLikeJpeg(bytes)) return ImageFileFormat::Jpeg;
    if (LooksLikeGif(bytes)) return ImageFileFormat::Gif;
    // Two letters are enough to match here, so a match only picks the decoder, which still has to
    // check the file.
    if (LooksLikeBmp(bytes)) return ImageFileFormat::Bmp;
    return ImageFileFormat::Unknown;
}

HRESULT ReadImageHeader(std::span<const std::uint8_t> bytes, ImageHeader& header) {
    switch (SniffImageFormat(bytes)) {
        case ImageFileFormat::Png: return ReadPngHeader(bytes, header);
        case ImageFileFormat::Jpeg: return ReadJpegHeader(bytes, header);
        case ImageFileFormat::Gif: return ReadGifHeader(bytes, header);
        case ImageFileFormat::Bmp: return ReadBmpHeader(bytes, header);
        // Unknown leaves the switch for the common E_FAIL below.
        case ImageFileFormat::Unknown: break;
    }
    return E_FAIL;
}

HRESULT DecodeImage(std::span<const std::uint8_t> bytes, const DecodeRequest& request, DecodedImage& image) {
    // Needed even though AllocateImage clears too: an unknown format, or a bitmap with a bad
    // header, returns before reaching it and would leave the caller's old pixels in place.
    image = {};
    switch (SniffImageFormat(bytes)) {
        case ImageFileFormat::Png: return DecodePng(bytes, image);
        // The requested size goes to the JPEG decoder alone; the other formats ignore it.
        case ImageFileFormat::Jpeg: return DecodeJpeg(bytes, request, image);
        case ImageFileFormat::Gif: return DecodeGif(bytes, image);
        case ImageFileFormat::Bmp: return DecodeBmp(bytes, image);
        case ImageFileFormat::Unknown: break;
    }
    return E_FAIL;
}

}  // namespace imaging
