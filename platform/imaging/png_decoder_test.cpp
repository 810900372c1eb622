/*
 * Small pictures are described as a PngPicture, encoded in memory and decoded again, and the
 * pixels are compared exactly because PNG is lossless. Between them the tests cover stored alpha,
 * palettes, grey bit depths, transparent colours and interlacing, with all results arriving as
 * straight 0xAARRGGBB values. Some also read the header separately, since it describes the file as
 * stored and not the widened pixels.
 */
#include "platform/imaging/png_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/imaging/test_images.h"

namespace imaging {
namespace {

using testing::Argb;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::EncodePng;
using testing::PngPicture;

// Samples, palette, transparency and interlacing keep their defaults until the test sets them. The
// colour types are PNG's own numbers: 0 grey, 2 colour, 3 palette, 6 colour with alpha.
PngPicture Png(int width, int height, int colourType, int bitDepth) {
    PngPicture picture;
    picture.width = width, picture.height = height, picture.colourType = colourType,
    picture.bitDepth = bitDepth;
    return picture;
}

DecodedImage Decoded(const std::vector<std::uint8_t>& file) {
    DecodedImage image;
    // EXPECT is needed here because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(DecodePng(file, image), S_OK);
    return image;
}

TEST(PngDecoder, colour_with_alpha_keeps_exact_straight_pixels) {
    PngPicture picture = Png(2, 2, 6, 8);
    // Samples run red, green, blue, alpha, while Argb takes alpha first. Green at alpha 128 must
    // stay 255, not 128 as premultiplying would make it, and blue survives even at alpha 0.
    picture.samples = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    const DecodedImage image = Decoded(EncodePng(picture));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_THAT(image.pixels, ElementsAre(Argb(255, 255, 0, 0), Argb(128, 0, 255, 0), Argb(0, 0, 0, 255),
                                          Argb(40, 10, 20, 30)));
    ImageHeader header;
    ASSERT_EQ(ReadPngHeader(EncodePng(picture), header), S_OK);
    EXPECT_TRUE(header.hasAlpha);
    EXPECT_EQ(header.bitsPerPixel, 32);
}

TEST(PngDecoder, palette_with_transparency_entries) {
    PngPicture picture = Png(3, 1, 3, 2);
    picture.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}};
    picture.paletteAlpha = {0, 100};  // the third entry stays opaque
    picture.samples = {0, 1, 2};
    EXPECT_THAT(Decoded(EncodePng(picture)).pixels,
                ElementsAre(Argb(0, 255, 0, 0), Argb(100, 0, 255, 0), Argb(255, 0, 0, 255)));
    ImageHeader header;
    ASSERT_EQ(ReadPngHeader(EncodePng(picture), header), S_OK);
    EXPECT_TRUE(header.indexed);
    // A palette file has no alpha channel; the flag comes from its transparency entries, as libpng
    // reports them.
    EXPECT_TRUE(header.hasAlpha);
}

TEST(PngDecoder, grey_depths_widen_to_eight_bits) {
    struct Case {
        int bitDepth;
        std::vector<std::uint16_t> samples;
        std::vector<std::uint32_t> greys;
    };
    // Widening maps the highest sample to 255, so 2-bit steps are worth 85 and 4-bit steps 17 (5 *
    // 17 = 85). At 16 bits 0x8080 is 128 * 257 and gives 128; read as linear light it would come
    // out much lighter.
    const Case cases[] = {
        {1, {0, 1}, {0, 255}},
        {2, {0, 1, 2, 3}, {0, 85, 170, 255}},
        {4, {0, 5, 15}, {0, 85, 255}},
        {8, {0, 77, 255}, {0, 77, 255}},
        {16, {0, 0x8080, 0xFFFF}, {0, 128, 255}},  // taken as sRGB, not linear
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitDepth);
        PngPicture picture = Png(static_cast<int>(c.samples.size()), 1, 0, c.bitDepth);
        picture.samples = c.samples;
        std::vector<std::uint32_t> expected;
        for (std::uint32_t g : c.greys) expected.push_back(Argb(255, g, g, g));
        EXPECT_THAT(Decoded(EncodePng(picture)).pixels, ElementsAreArray(expected));
    }
}

TEST(PngDecoder, transparent_colour_of_grey_and_colour_pictures) {
    PngPicture grey = Png(2, 1, 0, 8);
    grey.samples = {7, 8};
    // A grey picture uses just the first of the three values. The neighbouring sample 8 must stay
    // opaque, so a near match does not count.
    grey.transparent = std::array<std::uint16_t, 3>{7, 0, 0};
    const DecodedImage greyImage = Decoded(EncodePng(grey));
    EXPECT_EQ(greyImage.pixels[0] >> 24, 0u);
    EXPECT_EQ(greyImage.pixels[1], Argb(255, 8, 8, 8));
    PngPicture colour = Png(2, 1, 2, 16);
    colour.samples = {0x1010, 0x2020, 0x3030, 0xFFFF, 0, 0};
    colour.transparent = std::array<std::uint16_t, 3>{0x1010, 0x2020, 0x3030};
    const DecodedImage image = Decoded(EncodePng(colour));
    EXPECT_EQ(image.pixels[0] >> 24, 0u);
    EXPECT_EQ(image.pixels[1], Argb(255, 255, 0, 0));
}

TEST(PngDecoder, interlaced_picture_matches_the_same_picture_not_interlaced) {
    // Eleven by nine is not a multiple of the 8x8 interlacing pattern, so the passes also have to
    // handle partial blocks at the right and bottom edges.
    PngPicture picture = Png(11, 9, 2, 8);
    // Red advances by 3 * 37 = 111 modulo 256 from pixel to pixel, so no two of the 99 pixels are
    // alike and a misplaced one shows.
    for (int i = 0; i < 11 * 9 * 3; ++i)
        picture.samples.push_back(static_cast<std::uint16_t>((i * 37) & 0xFF));
    const DecodedImage plain = Decoded(EncodePng(picture));
    picture.interlaced = true;
    const DecodedImage interlaced = Decoded(EncodePng(picture));
    EXPECT_EQ(interlaced.width, 11);
    EXPECT_EQ(interlaced.height, 9);
    EXPECT_EQ(interlaced.pixels, plain.pixels);
}

}  // namespace
}  // namespace imaging
