// GIF files through giflib: the first frame, placed on the file's logical screen, with its transparent
// colour and interlacing. Screen parts the frame does not cover are transparent.
#pragma once

#include <cstdint>
#include <span>

#include "platform/imaging/decode_image.h"

namespace imaging {

bool LooksLikeGif(std::span<const std::uint8_t> bytes);
HRESULT ReadGifHeader(std::span<const std::uint8_t> bytes, ImageHeader& header);
HRESULT DecodeGif(std::span<const std::uint8_t> bytes, DecodedImage& image);

}  // namespace imaging
