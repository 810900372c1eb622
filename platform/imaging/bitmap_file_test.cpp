/*
 * Bitmap files are written into a scratch device folder and loaded through SHLoadDIBitmap by their
 * device paths. One test reads the resulting section back through GDI, checking size, depth and
 * every pixel; the other checks that unusable input gives null. The scratch device is created
 * first in both, because the files are placed through it.
 */
#include "platform/imaging/bitmap_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/scratch_device.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/test_images.h"

namespace {

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// 3 x 2 at 24 bits, bottom-up: the top row is red, green, blue; the bottom row grey shades.
std::vector<std::uint8_t> ButtonFile() {
    imaging::testing::BmpPicture picture;
    picture.width = 3, picture.height = 2, picture.bitsPerPixel = 24;
    // Each row is 9 bytes of blue, green, red triples plus 3 of padding; 0, 0, 255 is therefore
    // red.
    picture.rows = {10, 10, 10, 20, 20, 20, 30, 30, 30, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    return imaging::testing::EncodeBmp(picture);
}

TEST(SHLoadDIBitmap, loads_a_bitmap_file_as_a_24_bit_section_with_its_pixels) {
    ScratchDevice device;
    WriteFile(device.Files("CmdButton.bmp"), ButtonFile());
    HBITMAP bitmap = SHLoadDIBitmap(u"\\CmdButton.bmp");
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 24);

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const COLORREF expected[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                     {RGB(10, 10, 10), RGB(20, 20, 20), RGB(30, 30, 30)}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]) << x << "," << y;
    }
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, previous);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(SHLoadDIBitmap, gives_nothing_for_missing_truncated_or_foreign_files) {
    ScratchDevice device;
    auto truncated = ButtonFile();
    // Nine bytes are more than the three of padding a last row may lack, so real pixels are
    // missing.
    truncated.resize(truncated.size() - 9);
    WriteFile(device.Files("cut.bmp"), truncated);
    imaging::testing::PngPicture png;
    png.width = png.height = 1, png.colourType = 0, png.bitDepth = 8, png.samples = {7};
    WriteFile(device.Files("picture.bmp"), imaging::testing::EncodePng(png));  // a PNG under a bitmap's name
    WriteFile(device.Files("empty.bmp"), {});
    for (const char16_t* path :
         {u"\\missing.bmp", u"\\cut.bmp", u"\\picture.bmp", u"\\empty.bmp", u"\\..\\x.bmp"}) {
        EXPECT_EQ(SHLoadDIBitmap(path), nullptr);
    }
    EXPECT_EQ(SHLoadDIBitmap(nullptr), nullptr);
}

}  // namespace
