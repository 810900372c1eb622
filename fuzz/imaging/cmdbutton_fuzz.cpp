// Arbitrary bytes as "CmdButton.bmp" beside the executable, loaded with SHLoadDIBitmap as the program
// loads its button strip. Only a sound bitmap file may give a bitmap, of the header's size and of 24 or
// 32 bits a pixel, and deleting it must succeed.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

#include "platform/base/scratch_device.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/bitmap_file.h"
#include "platform/imaging/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchDevice device;
    static const std::string folder = device.Files("Program Files/Jvk");
    static const bool made = std::filesystem::create_directories(folder);
    (void)made;
    std::ofstream(folder + "/CmdButton.bmp", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    HBITMAP bitmap = SHLoadDIBitmap(u"\\Program Files\\Jvk\\CmdButton.bmp");
    const std::span<const std::uint8_t> bytes(data, size);
    imaging::ImageHeader header;
    const bool sound = SUCCEEDED(imaging::ReadBmpHeader(bytes, header));
    if (bitmap == nullptr) return 0;
    if (!sound) std::abort();
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) == 0) std::abort();
    if (info.bmWidth != header.width || info.bmHeight != header.height) std::abort();
    if (info.bmBitsPixel != (header.bitsPerPixel == 32 ? 32 : 24) || info.bmBits == nullptr) std::abort();
    if (!DeleteObject(bitmap)) std::abort();
    return 0;
}
