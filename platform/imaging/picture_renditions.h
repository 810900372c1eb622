// A private interface between a picture's stream and the imaging service: a stream that holds a stored
// picture, as it is stored, can keep what the service made of it beside the picture (the picture's
// description and its thumbnails), so that the next image of it is described, and its thumbnails of the
// same sizes found, without reading and decoding the picture again.
//
// A stream answers it only while its bytes, from position 0 to the end, are the stored picture and cannot
// change. What a stream gives back is exactly what was kept for that picture by a service of the same
// `maker` (the decoders and their resampling, with their versions); nothing kept holds once the stored
// picture changes. Header only: the store implements it without linking the imaging service.
#pragma once

#include <cstdint>
#include <vector>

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
    // The same for the picture's description (its header as the service reads it): exactly `size` bytes.
    virtual HRESULT FindDescription(const char* maker, std::uint8_t* bytes, UINT size) = 0;
    virtual HRESULT KeepDescription(const char* maker, const std::uint8_t* bytes, UINT size) = 0;
    // The whole picture, wherever the stream's position is (which stays): for an image made from a kept
    // description, which reads the picture only when it has to decode it. A failure when it cannot be
    // read as it was (it changed since the stream was opened, say).
    virtual HRESULT CopyPicture(std::vector<std::uint8_t>& bytes) = 0;

protected:
    ~IPictureRenditions() = default;
};
