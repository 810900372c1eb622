/*
 * Small bitmap files are built in memory by EncodeBmp and given to DecodeBmp and ReadBmpHeader.
 * The first tests compare decoded pixels and header fields with known values for each depth and
 * row order. The later ones start from a good file, change a field or drop a byte, and check the
 * exact result code. A refused file should also leave the image without pixels where that is
 * checked.
 */
#include "platform/imaging/bmp_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/imaging/test_images.h"

namespace imaging {
namespace {

using testing::Argb;
using testing::BmpPicture;
using testing::EncodeBmp;

constexpr std::uint32_t kRed = Argb(255, 255, 0, 0), kGreen = Argb(255, 0, 255, 0),
                        kBlue = Argb(255, 0, 0, 255), kWhite = Argb(255, 255, 255, 255),
                        kBlack = Argb(255, 0, 0, 0);

struct DepthCase {
    const char* name;
    BmpPicture picture;
    std::vector<std::uint32_t> expected;  // 2 x 2, top row first
};

TEST(BmpDecoder, decodes_every_depth_bottom_up_and_top_down) {
    // Each picture lists header size, width, height, depth, compression, masks, palette and row
    // bytes; a negative height means top-down. In the first case the file's first row, 0x40, has
    // bits 0 and 1, black then white, and is the bottom row. The second, 0x80, is white then black
    // and comes out on top.
    const DepthCase cases[] = {
        {"1 bit, bottom-up",
         {40, 2, 2, 1, 0, {}, {0x000000, 0xFFFFFF}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}},
         {kWhite, kBlack, kBlack, kWhite}},
        {"4 bits, top-down, short palette",
         {40, 2, -2, 4, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF}, {0x01, 0, 0, 0, 0x20, 0, 0, 0}},
         {kRed, kGreen, kBlue, kRed}},
        {"8 bits, core header",
         {12, 2, 2, 8, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF}, {2, 1, 0, 0, 0, 2, 0, 0}},
         {kRed, kBlue, kBlue, kGreen}},
        {"8 bits, index past the palette",
         {40, 2, -2, 8, 0, {}, {0xFFFFFF}, {0, 7, 0, 0, 7, 0, 0, 0}},
         {kWhite, kBlack, kBlack, kWhite}},
        {"16 bits, 5-5-5",
         {40, 2, -2, 16, 0, {}, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}},
         {kRed, kGreen, kBlue, kWhite}},
        {"16 bits, 5-6-5 bit fields",
         {40, 2, -2, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0}},
         {kRed, kGreen, kBlue, kBlack}},
        {"24 bits, bottom-up, padded rows",
         {40, 2, 2, 24, 0, {}, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
         {kBlue, kWhite, kRed, kGreen}},
        {"32 bits, fourth byte ignored",
         {40, 2, -2, 32, 0, {}, {}, {0, 0, 255, 0, 0, 255, 0, 9, 255, 0, 0, 0, 1, 2, 3, 0}},
         {kRed, kGreen, kBlue, Argb(255, 3, 2, 1)}},
        {"32 bits, alpha bit field",
         {108,
          2,
          -2,
          32,
          3,
          {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
          {},
          {0, 0, 255, 128, 0, 255, 0, 0, 255, 0, 0, 255, 1, 2, 3, 64}},
         {Argb(128, 255, 0, 0), Argb(0, 0, 255, 0), kBlue, Argb(64, 3, 2, 1)}},
    };
    for (const auto& c : cases) {
        // Names the case in any failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        const auto file = EncodeBmp(c.picture);
        DecodedImage image;
        ASSERT_EQ(DecodeBmp(file, image), S_OK);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        EXPECT_THAT(image.pixels, ::testing::ElementsAreArray(c.expected));
    }
}

TEST(BmpDecoder, header_names_depth_alpha_and_resolution) {
    ImageHeader header;
    ASSERT_EQ(
        ReadBmpHeader(
            EncodeBmp(
                {108, 2, -2, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, std::vector<std::uint8_t>(16)}),
            header),
        S_OK);
    EXPECT_EQ(header.format, ImageFileFormat::Bmp);
    EXPECT_EQ(header.bitsPerPixel, 32);
    EXPECT_TRUE(header.hasAlpha);
    // The file holds whole pixels a metre, so 96 dpi comes back only approximately; 3780 gives
    // 96.012.
    EXPECT_NEAR(header.xDpi, 96.0, 0.05);
}

TEST(BmpDecoder, run_length_compression_is_refused_as_unsupported) {
    const auto file = EncodeBmp({40, 2, 2, 8, 1, {}, {0xFFFFFF}, {2, 0, 0, 1}});
    DecodedImage image;
    EXPECT_EQ(DecodeBmp(file, image), IMAGING_E_UNSUPPORTED);
    // Compression is refused before AllocateImage is reached, so no pixels exist.
    EXPECT_TRUE(image.pixels.empty());
}

// A sound 4 x 3 file at 24 bits (rows need no padding), then one field changed to a lie.
std::vector<std::uint8_t> SoundFile() {
    // Four pixels of three bytes make 12-byte rows, so three rows take exactly 36 bytes.
    return EncodeBmp({40, 4, 3, 24, 0, {}, {}, std::vector<std::uint8_t>(36, 0x55)});
}

// Writes four bytes, little-endian, so patching a 16-bit field also overwrites its neighbour. That
// is why the two-planes case writes 0x00180002: the upper half keeps the depth at 24.
void Patch32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = (value >> (8 * i)) & 0xFF;
}

TEST(BmpDecoder, headers_that_lie_fail_cleanly) {
    struct Lie {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        HRESULT expected;
    };
    // The result depends on which check comes first. A height of 4000 is within the limits and
    // fails only because the file is too short, while a width of 9000 exceeds the side limit of
    // 8192 before the file's length matters.
    const Lie lies[] = {
        {"pixels past the end", 10, 1000, E_FAIL},
        {"pixels inside the header", 10, 20, E_FAIL},
        {"offset at 4 GiB", 10, 0xFFFFFFF0u, E_FAIL},
        {"info header longer than the file", 14, 4000, E_FAIL},
        {"unknown info header size", 14, 20, E_FAIL},
        {"width zero", 18, 0, E_FAIL},
        {"width negative", 18, 0xFFFFFFFEu, E_FAIL},
        {"height of INT_MIN", 22, 0x80000000u, E_OUTOFMEMORY},
        {"width beyond the side limit", 18, 9000, E_OUTOFMEMORY},
        {"more rows than the file holds", 22, 4000, E_FAIL},
        {"7 bits a pixel", 28, 7, E_FAIL},
        {"two planes", 26, 0x00180002, E_FAIL},
        {"bit fields at 24 bits", 30, 3, E_FAIL},
        {"embedded PNG", 30, 5, IMAGING_E_UNSUPPORTED},
    };
    for (const auto& lie : lies) {
        SCOPED_TRACE(lie.name);
        // A fresh file for each case, so that one lie never hides another.
        auto file = SoundFile();
        Patch32(file, lie.at, lie.value);
        DecodedImage image;
        EXPECT_EQ(DecodeBmp(file, image), lie.expected);
        EXPECT_TRUE(image.pixels.empty());
        ImageHeader header;
        EXPECT_EQ(ReadBmpHeader(file, header), lie.expected);
    }
}

TEST(BmpDecoder, pictures_beyond_the_pixel_limit_are_refused_before_reading) {
    auto file = SoundFile();
    // Each side is under 8192, so only the product, 64,000,000 against a limit of 33,554,432,
    // causes the refusal.
    Patch32(file, 18, 8000);
    Patch32(file, 22, 8000);  // 64 megapixels
    DecodedImage image;
    EXPECT_EQ(DecodeBmp(file, image), E_OUTOFMEMORY);
}

TEST(BmpDecoder, last_row_may_lack_its_padding) {
    auto file = EncodeBmp({40, 1, 2, 24, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}});
    // Each row is 3 bytes of pixel and 1 of padding. Dropping the final byte leaves exactly what
    // ReadLayout needs: one full row of 4 and a last one of 3.
    file.resize(file.size() - 1);
    DecodedImage image;
    ASSERT_EQ(DecodeBmp(file, image), S_OK);
    EXPECT_THAT(image.pixels, ::testing::ElementsAre(Argb(255, 6, 5, 4), Argb(255, 3, 2, 1)));
}

}  // namespace
}  // namespace imaging
