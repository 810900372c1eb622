// JPEG files through libjpeg-turbo: grey, colour and CMYK (converted to colour), baseline or progressive.
// When a caller wants the pixels at a smaller size, the file is decoded at 1/2, 1/4 or 1/8 scale, which
// costs a fraction of a full decode.
#pragma once

#include <cstdint>
#include <span>

#include "platform/imaging/decode_image.h"

namespace imaging {

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);
HRESULT ReadJpegHeader(std::span<const std::uint8_t> bytes, ImageHeader& header);
HRESULT DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeRequest& request, DecodedImage& image);

// The largest of 1, 2, 4 and 8 that divides the picture down (rounding up) to no less than the asked size
// in both directions; 1 when nothing was asked.
int JpegScaleDivisor(int width, int height, const DecodeRequest& request);

}  // namespace imaging
