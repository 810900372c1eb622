// The image objects the factory hands out: either a picture file's bytes with their header (decoded on
// demand, and kept decoded once drawn at full size) or pixels already decoded (thumbnails).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imaging/decode_image.h"
#include "platform/imaging/imaging.h"
#include "platform/imaging/picture_renditions.h"

namespace imaging {

// Checks the header of `bytes` and, when it is sound, gives `*image` a new image over them. With
// `renditions` (the stream the bytes are, whole), the description is offered to it, and thumbnails are
// looked for there first and offered to it once made.
HRESULT CreateImageFromBytes(std::vector<std::uint8_t> bytes, IImage** image,
                             IPictureRenditions* renditions = nullptr);
// An image of the picture `renditions` holds, described by what was kept for it, so that nothing is read
// until the picture must be decoded: S_FALSE (and no image) when no sound description is kept.
HRESULT CreateImageFromKeptDescription(IPictureRenditions* renditions, IImage** image);
// A new image holding `pixels` as they are.
HRESULT CreateImageFromPixels(DecodedImage pixels, IImage** image);

}  // namespace imaging
