// PNG files through the decoder and the imaging service. Every chunk's CRC is recomputed first, so the
// fuzzer's changes reach the chunk parsers and the inflater instead of all failing the CRC check.
#include <zlib.h>

#include <vector>

#include "fuzz/imaging/image_fuzz.h"

namespace {

std::vector<std::uint8_t> WithSoundCrcs(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    std::size_t at = 8;  // after the signature
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length > bytes.size() - at - 12) break;
        const uLong crc = crc32(0L, bytes.data() + at + 4, static_cast<uInt>(length + 4));
        std::uint8_t* out = bytes.data() + at + 8 + length;
        for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = WithSoundCrcs(data, size);
    return FuzzImage(imaging::ImageFileFormat::Png, bytes.data(), bytes.size());
}
