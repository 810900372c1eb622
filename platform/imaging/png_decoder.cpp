// PNG through libpng's simplified reader, which catches libpng's own errors and never lets them unwind
// through our frames. The file's IHDR chunk, always first, gives the bit depth and colour type.
#include "platform/imaging/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace imaging {
namespace {

static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as 0xAARRGGBB words");

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kIhdrBitDepth = 24;
constexpr std::size_t kIhdrColourType = 25;
// Deflate never expands more than about 1032 to 1, so rows needing more bytes than that cannot be there.
constexpr std::uint64_t kMostDeflateExpansion = 1032;

int ChannelsOf(int colourType) {
    switch (colourType) {
        case 0: return 1;  // grey
        case 2: return 3;  // colour
        case 3: return 1;  // palette index
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // colour and alpha
        default: return 0;
    }
}

// Opens the file with libpng and checks its header; the caller frees `reader` on success.
HRESULT BeginRead(std::span<const std::uint8_t> bytes, png_image& reader, ImageHeader& header) {
    if (!LooksLikePng(bytes) || bytes.size() <= kIhdrColourType) return E_FAIL;
    std::memset(&reader, 0, sizeof reader);
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&reader, bytes.data(), bytes.size()) == 0) return E_FAIL;

    const int bitDepth = bytes[kIhdrBitDepth];
    const int colourType = bytes[kIhdrColourType];
    const int channels = ChannelsOf(colourType);
    const auto fail = [&](HRESULT result) {
        png_image_free(&reader);
        return result;
    };
    if (channels == 0) return fail(E_FAIL);
    if (reader.width == 0 || reader.height == 0) return fail(E_FAIL);
    if (!WithinImageLimits(reader.width, reader.height)) return fail(E_OUTOFMEMORY);
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(reader.width) * channels * bitDepth + 7) / 8;
    const std::uint64_t rawBytes = (rowBytes + 1) * reader.height;
    if (rawBytes > kMostDeflateExpansion * bytes.size() + 4096) return fail(E_FAIL);

    header = {};
    header.format = ImageFileFormat::Png;
    header.width = static_cast<int>(reader.width);
    header.height = static_cast<int>(reader.height);
    header.bitsPerPixel = channels * bitDepth;
    header.indexed = colourType == 3;
    header.grey = (reader.format & PNG_FORMAT_FLAG_COLOR) == 0;
    header.hasAlpha = (reader.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    return S_OK;
}

// libpng's reader stops once it has the pixels; a file cut after them has lost its end chunk, and the
// service treats a cut file as a failed decode. Walking the chunk lengths costs nothing.
bool HasEndChunk(std::span<const std::uint8_t> bytes) {
    std::size_t at = sizeof kSignature;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length > bytes.size() - at - 12) return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t{length};
    }
    return false;
}

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

HRESULT ReadPngHeader(std::span<const std::uint8_t> bytes, ImageHeader& header) {
    png_image reader;
    const HRESULT result = BeginRead(bytes, reader, header);
    if (SUCCEEDED(result)) png_image_free(&reader);
    return result;
}

HRESULT DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& image) {
    png_image reader;
    ImageHeader header;
    HRESULT result = BeginRead(bytes, reader, header);
    if (FAILED(result)) return result;
    result = AllocateImage(image, header.width, header.height);
    if (FAILED(result)) {
        png_image_free(&reader);
        return result;
    }
    if (!HasEndChunk(bytes)) {
        png_image_free(&reader);
        image = {};
        return E_FAIL;
    }
    reader.format = PNG_FORMAT_BGRA;
    reader.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // The reader frees itself whether or not it finishes.
    if (png_image_finish_read(&reader, nullptr, image.pixels.data(), header.width * 4, nullptr) == 0) {
        image = {};
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace imaging
