// Packing colours into the pixels of 16-bit (RGB565), 24-bit (B, G, R) and 32-bit (B, G, R, X) rows, and
// back. A 565 pixel expands to 8 bits a channel by repeating its high bits, so white stays 255.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/types.h"

namespace gdi {

inline std::uint16_t PackRgb565(COLORREF colour) {
    return static_cast<std::uint16_t>(((GetRValue(colour) >> 3) << 11) | ((GetGValue(colour) >> 2) << 5) |
                                      (GetBValue(colour) >> 3));
}

inline COLORREF UnpackRgb565(std::uint16_t pixel) {
    const unsigned r = (pixel >> 11) & 0x1F;
    const unsigned g = (pixel >> 5) & 0x3F;
    const unsigned b = pixel & 0x1F;
    return RGB(static_cast<BYTE>((r << 3) | (r >> 2)), static_cast<BYTE>((g << 2) | (g >> 4)),
               static_cast<BYTE>((b << 3) | (b >> 2)));
}

// The colour a surface of that depth keeps when `colour` is stored.
inline COLORREF QuantizeColour(COLORREF colour, int bitsPerPixel) {
    colour &= 0x00FFFFFF;
    return bitsPerPixel == 16 ? UnpackRgb565(PackRgb565(colour)) : colour;
}

inline COLORREF LoadPixel(const std::uint8_t* at, int bitsPerPixel) {
    if (bitsPerPixel == 16) {
        return UnpackRgb565(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
    }
    return RGB(at[2], at[1], at[0]);
}

// What StorePixel writes, precomputed for a run of pixels of one colour.
struct PackedColour {
    std::uint8_t bytes[4];
};

inline PackedColour PackColour(COLORREF colour, int bitsPerPixel) {
    PackedColour packed{};
    if (bitsPerPixel == 16) {
        const std::uint16_t value = PackRgb565(colour);
        packed.bytes[0] = static_cast<std::uint8_t>(value & 0xFF);
        packed.bytes[1] = static_cast<std::uint8_t>(value >> 8);
    } else {
        packed.bytes[0] = GetBValue(colour);
        packed.bytes[1] = GetGValue(colour);
        packed.bytes[2] = GetRValue(colour);
        packed.bytes[3] = 0;
    }
    return packed;
}

inline void StorePacked(std::uint8_t* at, const PackedColour& packed, int bytesPerPixel) {
    std::memcpy(at, packed.bytes, static_cast<std::size_t>(bytesPerPixel));
}

inline void StorePixel(std::uint8_t* at, COLORREF colour, int bitsPerPixel) {
    StorePacked(at, PackColour(colour, bitsPerPixel), bitsPerPixel / 8);
}

}  // namespace gdi
