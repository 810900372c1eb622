// Bitmap files: the file header, one of the info headers (12, 40, 52, 56, 64, 108 or 124 bytes), an optional
// palette or set of bit masks, then rows padded to four bytes.
//
// Every size and offset the headers give is checked against the file before a pixel is read; the last row
// may lack its padding, as many writers leave it out.
#include "platform/imaging/bmp_decoder.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace imaging {
namespace {

// The info header starts right after these 14 bytes, and its first four bytes give its own size.
constexpr std::size_t kFileHeaderSize = 14;
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_ALPHABITFIELDS = 6;

// Neither reader checks bounds: the caller must have made sure that all bytes from `at` on lie
// within the file.
std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Each byte is widened before it is shifted, as a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// One colour channel held under a bit mask, widened (or narrowed) to eight bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    // The largest value the channel can hold, 31 for a five-bit mask; From scales by it.
    std::uint64_t maximum = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        // A zero mask has no lowest set bit to shift by. It leaves maximum at 0, so From must
        // return before it divides.
        if (mask != 0) {
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }
    std::uint32_t From(std::uint32_t value, std::uint32_t absent) const {
        if (mask == 0) return absent;
        const std::uint64_t v = (value & mask) >> shift;
        // Adding half the maximum rounds to nearest: 16 under a five-bit mask gives (4080 + 15) /
        // 31 = 132. The 64-bit product leaves room for a mask as wide as 32 bits.
        return static_cast<std::uint32_t>((v * 255 + maximum / 2) / maximum);
    }
};

// The checked description of a file, filled by ReadLayout. ReadBmpHeader and DecodeBmp both start
// from it, so they accept and refuse the same files.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t masks[4] = {};  // red, green, blue, alpha
    bool hasAlpha = false;
    std::vector<std::uint32_t> palette;  // opaque 0xFFRRGGBB
    std::size_t pixelOffset = 0;
    std::size_t rowStride = 0;
    double xDpi = 0;
    double yDpi = 0;
};

double DpiOf(std::int32_t pixelsPerMetre) {
    // An inch is 0.0254 metres, so 3780 pixels a metre give about 96 dpi. Zero or negative values
    // count as not stated.
    return pixelsPerMetre > 0 ? pixelsPerMetre * 0.0254 : 0.0;
}

HRESULT ReadLayout(std::span<const std::uint8_t> bytes, BmpLayout& layout) {
    // The four extra bytes are the info header's size field, read just below.
    if (!LooksLikeBmp(bytes) || bytes.size() < kFileHeaderSize + 4) return E_FAIL;
    const std::uint32_t declaredOffset = ReadU32(bytes, 10);
    const std::uint32_t infoSize = ReadU32(bytes, kFileHeaderSize);
    // The subtraction cannot wrap after the check above. From here on the whole info header is
    // known to be inside the file.
    if (infoSize > bytes.size() - kFileHeaderSize) return E_FAIL;
    const std::size_t info = kFileHeaderSize;

    DWORD compression = BI_RGB;
    std::uint32_t coloursUsed = 0;
    std::size_t paletteEntrySize = 4;
    // Held in 64 bits so that the most negative 32-bit height can be negated without overflow.
    std::int64_t height = 0;
    int planes = 0;
    // The 12-byte header has unsigned 16-bit sizes and three-byte palette entries. It names no
    // compression or resolution, so those keep their defaults.
    if (infoSize == 12) {
        layout.width = ReadU16(bytes, info + 4);
        height = ReadU16(bytes, info + 6);
        planes = ReadU16(bytes, info + 8);
        layout.bitsPerPixel = ReadU16(bytes, info + 10);
        paletteEntrySize = 3;
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 ||
               infoSize == 124) {
        layout.width = static_cast<std::int32_t>(ReadU32(bytes, info + 4));
        height = static_cast<std::int32_t>(ReadU32(bytes, info + 8));
        planes = ReadU16(bytes, info + 12);
        layout.bitsPerPixel = ReadU16(bytes, info + 14);
        compression = ReadU32(bytes, info + 16);
        layout.xDpi = DpiOf(static_cast<std::int32_t>(ReadU32(bytes, info + 24)));
        layout.yDpi = DpiOf(static_cast<std::int32_t>(ReadU32(bytes, info + 28)));
        coloursUsed = ReadU32(bytes, info + 32);
        // The 64-byte header is the older one whose compression numbers mean other things.
        if (infoSize == 64 && compression != BI_RGB) return IMAGING_E_UNSUPPORTED;
    } else {
        return E_FAIL;
    }
    if (planes != 1) return E_FAIL;
    // A negative height marks rows stored top-down; only its magnitude is used afterwards.
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (layout.width <= 0 || height <= 0) return E_FAIL;
    // Checked before the sizes are multiplied or the height is narrowed to int.
    if (!WithinImageLimits(layout.width, height)) return E_OUTOFMEMORY;
    layout.height = static_cast<int>(height);

    const int bits = layout.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return E_FAIL;
    if (compression == BI_RLE8 || compression == BI_RLE4) return IMAGING_E_UNSUPPORTED;
    const bool bitFields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
    if (compression != BI_RGB && !bitFields) return IMAGING_E_UNSUPPORTED;
    if (bitFields && bits != 16 && bits != 32) return E_FAIL;
    if (layout.topDown && infoSize == 12) return E_FAIL;

    std::size_t afterHeaders = info + infoSize;
    if (bitFields) {
        const int maskCount = compression == BI_ALPHABITFIELDS ? 4 : 3;
        // The masks sit 40 bytes into the info header in both layouts: just behind a 40-byte
        // header, or inside a longer one.
        std::size_t maskAt = info + 40;
        if (infoSize == 40) {
            afterHeaders += 4u * maskCount;  // the masks follow the short header
            if (afterHeaders > bytes.size()) return E_FAIL;
        }
        // Headers of 56 bytes or more have room for an alpha mask, which is read even under
        // BI_BITFIELDS.
        const int available = infoSize == 40 ? maskCount : (infoSize >= 56 ? 4 : 3);
        for (int i = 0; i < available; ++i) layout.masks[i] = ReadU32(bytes, maskAt + 4u * i);
        // One or two empty colour masks are accepted, and those channels decode as 0.
        if (layout.masks[0] == 0 && layout.masks[1] == 0 && layout.masks[2] == 0) return E_FAIL;
    } else if (bits == 16) {
        layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
    } else if (bits == 32) {
        // No alpha mask is set here, so the fourth byte is ignored and the pixels come out opaque.
        layout.masks[0] = 0xFF0000, layout.masks[1] = 0x00FF00, layout.masks[2] = 0x0000FF;
    }
    if (bits == 16) {
        // Mask bits above the 16 of a pixel could never be matched, yet would raise the channel's
        // maximum and darken it. This comes before hasAlpha is set, since an alpha mask may become
        // zero here.
        for (auto& mask : layout.masks) mask &= 0xFFFF;
    }
    layout.hasAlpha = layout.masks[3] != 0;

    // An offset of 0 means "right after the palette"; one inside the headers is a lie.
    const std::size_t pixelOffset = declaredOffset;
    if (pixelOffset != 0 && pixelOffset < afterHeaders) return E_FAIL;

    if (bits <= 8) {
        const std::uint32_t maximum = 1u << bits;
        // A count of 0 means a full palette, and a larger count than the depth can index is cut to
        // that maximum.
        const std::uint32_t wanted = coloursUsed == 0 ? maximum : std::min(coloursUsed, maximum);
        const std::size_t paletteEnd =
            pixelOffset != 0 ? std::min<std::size_t>(pixelOffset, bytes.size()) : bytes.size();
        // The palette may reach only to the pixels, or to the file's end when no offset is given.
        // With 54 bytes of headers and pixels at 66, there is room for 12 / 4 = 3 entries, even if
        // the header claims 16.
        const std::size_t room =
            paletteEnd > afterHeaders ? (paletteEnd - afterHeaders) / paletteEntrySize : 0;
        const std::size_t count = std::min<std::size_t>(wanted, room);
        if (count == 0) return E_FAIL;
        layout.palette.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = afterHeaders + i * paletteEntrySize;
            // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
            layout.palette[i] = 0xFF000000u | (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[at + 1]) << 8) | bytes[at];
        }
        afterHeaders += count * paletteEntrySize;
    }
    layout.pixelOffset = pixelOffset != 0 ? pixelOffset : afterHeaders;

    const std::uint64_t rowBits = static_cast<std::uint64_t>(layout.width) * bits;
    // Rows are padded to 32 bits: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives 12
    // bytes.
    layout.rowStride = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
    const std::uint64_t lastRow = (rowBits + 7) / 8;
    // All rows but the last count with their padding. A 3 x 2 picture at 24 bits with pixels at 54
    // needs 54 + 12 + 9 = 75 bytes. DecodeRow has no bounds checks of its own and relies on this
    // one.
    const std::uint64_t needed =
        layout.pixelOffset + static_cast<std::uint64_t>(layout.rowStride) * (layout.height - 1) + lastRow;
    if (needed > bytes.size()) return E_FAIL;
    return S_OK;
}

void DecodeRow(const BmpLayout& layout, const std::uint8_t* row, std::uint32_t* out) {
    const int width = layout.width;
    // The palette may be shorter than the depth allows, so an index past its end gives opaque
    // black instead of reading outside it.
    const auto paletteColour = [&](std::uint32_t index) {
        return index < layout.palette.size() ? layout.palette[index] : 0xFF000000u;
    };
    switch (layout.bitsPerPixel) {
        case 1:
        case 4:
        case 8: {
            const int bits = layout.bitsPerPixel;
            const int perByte = 8 / bits;
            const std::uint32_t indexMask = (1u << bits) - 1;
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is in the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0; at 1 bit, x = 0 shifts by 7.
                const int shift = 8 - bits * (x % perByte + 1);
                out[x] = paletteColour((row[x / perByte] >> shift) & indexMask);
            }
            break;
        }
        case 24:
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = row + 3 * x;
                out[x] = 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) |
                         (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
            }
            break;
        // Only 16 and 32 bits arrive here, as ReadLayout refuses other depths.
        default: {
            const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]),
                alpha(layout.masks[3]);
            const bool wide = layout.bitsPerPixel == 32;
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = row + (wide ? 4 * x : 2 * x);
                std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
                if (wide)
                    v |= (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
                // Without an alpha mask the pixel is opaque (255), while a missing colour counts
                // as 0.
                out[x] = (alpha.From(v, 255) << 24) | (red.From(v, 0) << 16) | (green.From(v, 0) << 8) |
                         blue.From(v, 0);
            }
            break;
        }
    }
}

}  // namespace

bool LooksLikeBmp(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

HRESULT ReadBmpHeader(std::span<const std::uint8_t> bytes, ImageHeader& header) {
    BmpLayout layout;
    // The layout check includes room for all the pixels, so a file cut short fails here too. On
    // failure the caller's header is left as it was.
    const HRESULT result = ReadLayout(bytes, layout);
    if (FAILED(result)) return result;
    header = {};
    header.format = ImageFileFormat::Bmp;
    header.width = layout.width;
    header.height = layout.height;
    header.bitsPerPixel = layout.bitsPerPixel;
    header.indexed = layout.bitsPerPixel <= 8;
    header.hasAlpha = layout.hasAlpha;
    header.xDpi = layout.xDpi;
    header.yDpi = layout.yDpi;
    return S_OK;
}

HRESULT DecodeBmp(std::span<const std::uint8_t> bytes, DecodedImage& image) {
    BmpLayout layout;
    HRESULT result = ReadLayout(bytes, layout);
    if (FAILED(result)) return result;
    // Until this call the image is untouched: a file refused by ReadLayout leaves it as the caller
    // passed it.
    result = AllocateImage(image, layout.width, layout.height);
    if (FAILED(result)) return result;
    for (int y = 0; y < layout.height; ++y) {
        // The output is top-down, so a bottom-up file is read from its last row: with 3 rows, y =
        // 0 takes file row 2.
        const int fileRow = layout.topDown ? y : layout.height - 1 - y;
        const std::uint8_t* row = bytes.data() + layout.pixelOffset + layout.rowStride * fileRow;
        DecodeRow(layout, row, image.pixels.data() + static_cast<std::size_t>(y) * layout.width);
    }
    return S_OK;
}

}  // namespace imaging
