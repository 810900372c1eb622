// GIF through giflib's record reader: extensions up to the first image descriptor (keeping the graphics
// control block's transparent index), then that frame's rows. Only the first frame is decoded, so a long
// animation costs no more than its first picture.
#include "platform/imaging/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace imaging {
namespace {

// The cursor behind giflib's read callback. The span does not own the bytes, so they must outlive
// the decoder. The position never passes the end, which keeps the subtraction in ReadFromMemory
// from wrapping.
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (count <= 0) return 0;
    // Near the end this hands over fewer bytes than asked: with 3 left and 10 wanted it copies 3
    // and returns 3. giflib takes the short count as a read error, which is how a truncated file
    // surfaces.
    const std::size_t take =
        std::min<std::size_t>(static_cast<std::size_t>(count), reader->bytes.size() - reader->position);
    std::memcpy(buffer, reader->bytes.data() + reader->position, take);
    reader->position += take;
    return static_cast<int>(take);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Where the first frame sits on the canvas and how to colour it, filled by OpenFirstFrame.
struct FirstFrame {
    int canvasWidth = 0;
    int canvasHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    // Borrowed from the GifFileType, so it is valid only while the GifHandle is open.
    const ColorMapObject* colours = nullptr;

    // Judged from the layout and the transparent index alone, before any pixel is decoded. It can
    // be true for a frame that never uses that index.
    bool HasAlpha() const {
        return transparentIndex != NO_TRANSPARENT_COLOR || left > 0 || top > 0 || width < canvasWidth ||
               height < canvasHeight;
    }
};

HRESULT SkipExtension(GifFileType* gif, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return E_FAIL;
    GraphicsControlBlock control;
    // giflib hands over a block with its length in the first byte and the data after it. A control
    // block without a transparent colour yields NO_TRANSPARENT_COLOR, so a later block replaces an
    // earlier one's index either way.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
        DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        transparentIndex = control.TransparentColor;
    }
    // The sub-blocks have to be drained to the terminator, where giflib gives null. Otherwise the
    // next record type would be read from the middle of the extension's data.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return E_FAIL;
    }
    return S_OK;
}

// Reads up to and including the first image descriptor.
HRESULT OpenFirstFrame(MemoryReader& reader, GifHandle& gif, FirstFrame& frame) {
    int error = 0;
    // giflib keeps the reader's address in UserData, so callers declare the reader before the
    // handle and it is destroyed after it.
    gif.reset(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif) return E_FAIL;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return E_FAIL;
        if (type == EXTENSION_RECORD_TYPE) {
            if (FAILED(SkipExtension(gif.get(), frame.transparentIndex))) return E_FAIL;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return E_FAIL;  // the trailer before any picture, or garbage
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return E_FAIL;
        break;
    }
    const GifImageDesc& description = gif->Image;
    frame.left = description.Left;
    frame.top = description.Top;
    frame.width = description.Width;
    frame.height = description.Height;
    frame.interlaced = description.Interlace;
    // A frame's own palette wins over the global one. A file with neither is refused below.
    frame.colours = description.ColorMap != nullptr ? description.ColorMap : gif->SColorMap;
    if (frame.width <= 0 || frame.height <= 0 || frame.left < 0 || frame.top < 0) return E_FAIL;
    if (frame.colours == nullptr || frame.colours->Colors == nullptr) return E_FAIL;
    // The canvas grows to hold a frame that overhangs the logical screen: screen width 10 with
    // left 8 and width 5 gives 13. Row writes in DecodeGif rely on this to stay inside the image.
    // The sum is made in 64 bits, so it cannot overflow before the limit check.
    const std::int64_t canvasWidth =
        std::max<std::int64_t>(gif->SWidth, std::int64_t{frame.left} + frame.width);
    const std::int64_t canvasHeight =
        std::max<std::int64_t>(gif->SHeight, std::int64_t{frame.top} + frame.height);
    if (!WithinImageLimits(canvasWidth, canvasHeight)) return E_OUTOFMEMORY;
    frame.canvasWidth = static_cast<int>(canvasWidth);
    frame.canvasHeight = static_cast<int>(canvasHeight);
    return S_OK;
}

// The rows of an interlaced frame arrive in four passes: every eighth from 0, every eighth from 4, every
// fourth from 2, every second from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
    // Entry n is the frame row that the nth decoded line belongs to. For height 10 interlaced this
    // gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. Passes that start below a short frame add nothing.
    std::vector<int> order;
    order.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr int kStart[4] = {0, 4, 2, 1};
    constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    }
    return order;
}

}  // namespace

bool LooksLikeGif(std::span<const std::uint8_t> bytes) {
    // The length test comes first so that the comparisons stay inside the span.
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0 &&
           (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a';
}

HRESULT ReadGifHeader(std::span<const std::uint8_t> bytes, ImageHeader& header) {
    if (!LooksLikeGif(bytes)) return E_FAIL;
    MemoryReader reader{bytes};
    GifHandle gif;
    FirstFrame frame;
    const HRESULT result = OpenFirstFrame(reader, gif, frame);
    if (FAILED(result)) return result;
    // The caller's header is left untouched until the first frame has been opened successfully.
    header = {};
    header.format = ImageFileFormat::Gif;
    header.width = frame.canvasWidth;
    header.height = frame.canvasHeight;
    // The depth comes from the palette in use, so four colours give 2.
    header.bitsPerPixel = std::max(1, static_cast<int>(frame.colours->BitsPerPixel));
    header.indexed = true;
    header.hasAlpha = frame.HasAlpha();
    return S_OK;
}

HRESULT DecodeGif(std::span<const std::uint8_t> bytes, DecodedImage& image) {
    if (!LooksLikeGif(bytes)) return E_FAIL;
    MemoryReader reader{bytes};
    GifHandle gif;
    FirstFrame frame;
    HRESULT result = OpenFirstFrame(reader, gif, frame);
    if (FAILED(result)) return result;
    result = AllocateImage(image, frame.canvasWidth, frame.canvasHeight);
    if (FAILED(result)) return result;

    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.width));
    const ColorMapObject& colours = *frame.colours;
    // Lines must be read in file order, because the LZW data is one continuous stream. Only the
    // destination row changes with interlacing.
    for (int row : RowOrder(frame.height, frame.interlaced)) {
        if (DGifGetLine(gif.get(), line.data(), frame.width) == GIF_ERROR) {
            image = {};
            return E_FAIL;
        }
        // On a canvas 3 wide, a frame at left 1, top 1 starts its row 0 at pixel (1 + 0) * 3 + 1 =
        // 4.
        std::uint32_t* out =
            image.pixels.data() + static_cast<std::size_t>(frame.top + row) * frame.canvasWidth + frame.left;
        for (int x = 0; x < frame.width; ++x) {
            const int index = line[x];
            // Tested before the palette bound, so a transparent index beyond the palette still
            // counts as transparent.
            if (index == frame.transparentIndex) continue;  // stays transparent
            // An index with no palette entry becomes opaque black instead of reading past the
            // colour table.
            if (index >= colours.ColorCount) {
                out[x] = 0xFF000000u;
                continue;
            }
            const GifColorType& c = colours.Colors[index];
            out[x] = 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
        }
    }
    // A file cut off after the frame's data has lost its trailer; the next record tells.
    GifRecordType next = UNDEFINED_RECORD_TYPE;
    // After the last pixel giflib skips the frame's remaining data blocks, so the reader now
    // stands at the next record. Any readable record type will do, and later frames are not
    // decoded.
    if (DGifGetRecordType(gif.get(), &next) == GIF_ERROR) {
        image = {};
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace imaging
