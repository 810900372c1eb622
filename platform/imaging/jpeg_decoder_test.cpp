/*
 * Pictures are encoded to JPEG in memory, decoded again and compared with the samples they were
 * made from. JPEG loses detail, so colours are compared within a tolerance, while sizes, alpha and
 * header flags must match exactly. The choice of scale is tested first as plain arithmetic through
 * JpegScaleDivisor, then by the size DecodeJpeg produces for the same kind of request.
 */
#include "platform/imaging/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/imaging/test_images.h"

namespace imaging {
namespace {

using testing::EncodeJpeg;

// Returns a signed int so that callers can subtract an expected value without unsigned
// wrap-around; shifts 16, 8 and 0 pick red, green and blue from 0xAARRGGBB.
int Channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Every pixel of `image` within `tolerance` of (r, g, b), and opaque.
void ExpectAll(const DecodedImage& image, int r, int g, int b, int tolerance) {
    for (std::uint32_t pixel : image.pixels) {
        ASSERT_EQ(pixel >> 24, 0xFFu);
        ASSERT_LE(std::abs(Channel(pixel, 16) - r), tolerance) << std::hex << pixel;
        ASSERT_LE(std::abs(Channel(pixel, 8) - g), tolerance) << std::hex << pixel;
        ASSERT_LE(std::abs(Channel(pixel, 0) - b), tolerance) << std::hex << pixel;
    }
}

TEST(JpegDecoder, grey_picture_decodes_to_grey_within_tolerance) {
    // Left half dark, right half light, each an 8-pixel block so that the blocks stay flat.
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) samples.push_back(x < 8 ? 40 : 200);
    }
    DecodedImage image;
    ASSERT_EQ(DecodeJpeg(EncodeJpeg(16, 8, 1, samples, 95), {}, image), S_OK);
    // The size must hold before the loop below indexes row 4 by a width of 16; its last index is 4
    // * 16 + 15 = 79 of 128 pixels.
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    for (int x : {0, 3, 12, 15}) {
        const std::uint32_t pixel = image.pixels[4 * 16 + x];
        const int expected = x < 8 ? 40 : 200;
        EXPECT_NEAR(Channel(pixel, 16), expected, 4);
        // The level may drift in coding, but the three channels come from one grey sample and so
        // must be equal exactly.
        EXPECT_EQ(Channel(pixel, 16), Channel(pixel, 8));
        EXPECT_EQ(Channel(pixel, 8), Channel(pixel, 0));
    }
    ImageHeader header;
    ASSERT_EQ(ReadJpegHeader(EncodeJpeg(16, 8, 1, samples, 95), header), S_OK);
    EXPECT_TRUE(header.grey);
    EXPECT_FALSE(header.hasAlpha);
}

TEST(JpegDecoder, colour_baseline_and_progressive_and_cmyk) {
    struct Case {
        const char* name;
        int components;
        std::vector<std::uint8_t> pixel;  // as stored
        bool progressive;
        int r, g, b;
    };
    const Case cases[] = {
        {"colour", 3, {200, 60, 30}, false, 200, 60, 30},
        {"progressive colour", 3, {20, 120, 220}, true, 20, 120, 220},
        // Stored inverted, as image editors write CMYK: full magenta and no black.
        {"CMYK", 4, {255, 0, 255, 255}, false, 255, 0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> samples;
        // A picture of one colour has no edges for the block transform or reduced chroma
        // resolution to smear, which keeps the error small enough for the tolerance of 6.
        for (int i = 0; i < 16 * 16; ++i) samples.insert(samples.end(), c.pixel.begin(), c.pixel.end());
        DecodedImage image;
        ASSERT_EQ(DecodeJpeg(EncodeJpeg(16, 16, c.components, samples, 95, c.progressive), {}, image), S_OK);
        ExpectAll(image, c.r, c.g, c.b, 6);
    }
}

TEST(JpegDecoder, scale_divisor_is_the_largest_that_stays_at_or_above_the_asked_size) {
    struct Case {
        int width, height, atLeastWidth, atLeastHeight, divisor;
    };
    // At 640x480, an eighth is 80x60: a width of 68 fits, 81 does not and falls back to a quarter
    // (160), and 161 to a half (320). One direction falling short is enough to refuse a divisor,
    // and a picture smaller than asked stays at 1.
    const Case cases[] = {
        {640, 480, 34, 26, 8},   {480, 640, 26, 34, 8}, {640, 480, 68, 51, 8}, {640, 480, 81, 10, 4},
        {640, 480, 160, 120, 4}, {640, 480, 161, 1, 2}, {640, 480, 321, 1, 1}, {10, 10, 34, 34, 1},
        {17, 17, 3, 3, 8},       {17, 17, 4, 4, 4},  // 17 / 8 rounds up to 3
        {640, 480, 0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JpegScaleDivisor(c.width, c.height, {c.atLeastWidth, c.atLeastHeight}), c.divisor)
            << c.width << "x" << c.height << " for " << c.atLeastWidth << "x" << c.atLeastHeight;
    }
}

TEST(JpegDecoder, reduced_scale_decode_gives_the_scaled_size) {
    const auto file = EncodeJpeg(640, 480, 3, testing::PhotoSamples(640, 480, 7), 85);
    DecodedImage image;
    ASSERT_EQ(DecodeJpeg(file, {34, 26}, image), S_OK);
    EXPECT_EQ(image.width, 80);
    EXPECT_EQ(image.height, 60);
    // A quarter would be 160 wide, short of 200, so the half is used. Decoding into the same image
    // also shows that the earlier 80x60 result is replaced.
    ASSERT_EQ(DecodeJpeg(file, {200, 100}, image), S_OK);
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 240);
}

}  // namespace
}  // namespace imaging
