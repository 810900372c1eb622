// SHLoadDIBitmap over the service's bitmap decoder.
#include "platform/imaging/bitmap_file.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/encoded_bytes.h"

// The bytes are parsed twice: ReadBmpHeader supplies the file's own depth, which DecodeBmp's
// 32-bit pixels no longer show, and DecodeBmp supplies the pixels.
HBITMAP SHLoadDIBitmap(LPCWSTR fileName) {
    std::vector<std::uint8_t> bytes;
    if (FAILED(imaging::ReadDeviceFileBytes(fileName, bytes))) return nullptr;
    imaging::ImageHeader header;
    imaging::DecodedImage image;
    if (FAILED(imaging::ReadBmpHeader(bytes, header)) || FAILED(imaging::DecodeBmp(bytes, image)))
        return nullptr;

    // Files of 1, 4, 8 or 16 bits also become 24-bit sections, since their palettes and masks are
    // already resolved into full colours.
    const int depth = header.bitsPerPixel == 32 ? 32 : 24;
    BITMAPINFO info{};
    info.bmiHeader.biSize = kBITMAPINFOHEADERSize;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;  // rows top-down, as decoded
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(depth);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return nullptr;
    }
    // Rows of a section start on four-byte boundaries, so the width in bytes is rounded up: 3
    // pixels at 24 bits take 9 bytes, and (9 + 3) & ~3 gives 12.
    const std::size_t stride = (static_cast<std::size_t>(image.width) * depth / 8 + 3) & ~std::size_t{3};
    const int bytesPerPixel = depth / 8;
    for (int y = 0; y < image.height; ++y) {
        auto* row = static_cast<std::uint8_t*>(bits) + stride * y;
        const std::uint32_t* pixels = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* out = row + static_cast<std::size_t>(x) * bytesPerPixel;
            // A section stores blue first, which is the low byte of 0xAARRGGBB.
            out[0] = pixels[x] & 0xFF;
            out[1] = (pixels[x] >> 8) & 0xFF;
            out[2] = (pixels[x] >> 16) & 0xFF;
            if (depth == 32) out[3] = pixels[x] >> 24;
        }
    }
    return bitmap;
}
