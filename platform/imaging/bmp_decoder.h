// Device-independent bitmap files (.bmp): 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed or with bit
// fields, stored bottom-up or top-down. Run-length compressed files are refused as unsupported.
#pragma once

#include <cstdint>
#include <span>

#include "platform/imaging/decode_image.h"

namespace imaging {

bool LooksLikeBmp(std::span<const std::uint8_t> bytes);
HRESULT ReadBmpHeader(std::span<const std::uint8_t> bytes, ImageHeader& header);
HRESULT DecodeBmp(std::span<const std::uint8_t> bytes, DecodedImage& image);

}  // namespace imaging
