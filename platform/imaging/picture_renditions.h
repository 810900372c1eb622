// A private interface between a picture's stream and the imaging service: a stream that holds a stored
// picture, as it is stored, can keep the thumbnails made of it beside the picture, so that the next
// GetThumbnailImage of the same size finds the pixels instead of decoding the picture again.
//
// A stream answers it only while its bytes, from position 0 to the end, are the stored picture and cannot
// change. What a stream gives back is exactly what was kept for that picture by a service of the same
// `maker` (the decoders and their resampling, with their versions); a kept thumbnail no longer holds once
// the stored picture changes. Header only: the store implements it without linking the imaging service.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/com/com.h"

inline constexpr IID IID_IPictureRenditions = {
    0x6A1D53C2, 0x4E0B, 0x4F6A, {0x9C, 0x1E, 0x2B, 0x7D, 0x40, 0x8A, 0x61, 0x35}};

struct IPictureRenditions : IUnknown {
    // Fills `pixels` (width * height 0xAARRGGBB values, rows top to bottom) with the thumbnail `maker`
    // made at this size: S_OK, or S_FALSE when none is kept (`pixels` may then hold anything).
    virtual HRESULT FindRendition(const char* maker, UINT width, UINT height, std::uint32_t* pixels) = 0;
    // Offers the thumbnail just made; the stream may keep it or not.
    virtual HRESULT KeepRendition(const char* maker, UINT width, UINT height,
                                  const std::uint32_t* pixels) = 0;

protected:
    ~IPictureRenditions() = default;
};
