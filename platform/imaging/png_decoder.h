// PNG files through libpng: every colour type and bit depth, interlaced or not, with an alpha channel or a
// transparent colour. Sixteen-bit files without colour-space information are taken as sRGB.
#pragma once

#include <cstdint>
#include <span>

#include "platform/imaging/decode_image.h"

namespace imaging {

bool LooksLikePng(std::span<const std::uint8_t> bytes);
HRESULT ReadPngHeader(std::span<const std::uint8_t> bytes, ImageHeader& header);
HRESULT DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& image);

}  // namespace imaging
