/*
 * Tiny pictures whose results can be worked out by hand are resampled and compared exactly,
 * rounding included. Shrinking is checked as area averaging and enlarging as interpolation between
 * pixel centres, followed by alpha weighting, same-size copies and partial areas. Successful calls
 * on whole pictures go through Resampled, which checks status and size; the area and failure tests
 * call Resample directly.
 */
#include "platform/imaging/resample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/imaging/test_images.h"

namespace imaging {
namespace {

using testing::Argb;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr std::uint32_t kBlack = Argb(255, 0, 0, 0), kWhite = Argb(255, 255, 255, 255);

// The pixel count is not checked against the size: Checkerboard starts from an empty list, and the
// failure test builds a mismatched picture on purpose.
DecodedImage Picture(int width, int height, std::vector<std::uint32_t> pixels) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return image;
}

// The top left square is black. With squares of 2, the pixel at (2, 1) gives 1 + 0, which is odd
// and so white.
DecodedImage Checkerboard(int width, int height, int square) {
    DecodedImage image = Picture(width, height, {});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(((x / square + y / square) % 2) ? kWhite : kBlack);
    }
    return image;
}

DecodedImage Resampled(const DecodedImage& source, int width, int height) {
    DecodedImage result;
    EXPECT_EQ(Resample(source, width, height, result), S_OK);
    EXPECT_EQ(result.width, width);
    EXPECT_EQ(result.height, height);
    return result;
}

TEST(Resample, shrinking_averages_areas_with_fractional_coverage) {
    struct Case {
        const char* name;
        DecodedImage source;
        int width, height;
        std::vector<std::uint32_t> expected;
    };
    const std::uint32_t grey = Argb(255, 128, 128, 128);  // 127.5 rounds up
    // In the three-into-two case the scale is 1.5, so output 0 takes all of a black pixel and half
    // of the white one: 0.5 * 255 / 1.5 = 85. Output 1 mirrors it. In the last case each colour
    // appears in one pixel of four, 200 / 4 = 50.
    const Case cases[] = {
        {"1-pixel checkerboard halved", Checkerboard(4, 4, 1), 2, 2, {grey, grey, grey, grey}},
        {"2-pixel checkerboard halved", Checkerboard(4, 4, 2), 2, 2, {kBlack, kWhite, kWhite, kBlack}},
        // Three pixels into two: each output covers one and a half source pixels.
        {"three into two",
         Picture(3, 1, {kBlack, kWhite, kBlack}),
         2,
         1,
         {Argb(255, 85, 85, 85), Argb(255, 85, 85, 85)}},
        {"everything into one",
         Picture(2, 2, {Argb(255, 200, 0, 0), Argb(255, 0, 200, 0), Argb(255, 0, 0, 200), kBlack}),
         1,
         1,
         {Argb(255, 50, 50, 50)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(Resampled(c.source, c.width, c.height).pixels, ElementsAreArray(c.expected));
    }
}

TEST(Resample, five_into_two_weighs_the_shared_pixel_by_half) {
    // Output 0 covers [0, 2.5): white, white and half of grey 100.
    const DecodedImage source = Picture(5, 1, {kWhite, kWhite, Argb(255, 100, 100, 100), kBlack, kBlack});
    // Output 0 is (255 + 255 + 50) / 2.5 = 224; output 1 gets the other half of the grey and two
    // blacks, 50 / 2.5 = 20.
    EXPECT_THAT(Resampled(source, 2, 1).pixels, ElementsAre(Argb(255, 224, 224, 224), Argb(255, 20, 20, 20)));
}

TEST(Resample, enlarging_interpolates_between_pixel_centres) {
    const DecodedImage source = Picture(2, 1, {kBlack, kWhite});
    // Centres of four outputs over two inputs fall at -0.25, 0.25, 0.75, 1.25 (clamped at the edges).
    EXPECT_THAT(Resampled(source, 4, 1).pixels,
                ElementsAre(kBlack, Argb(255, 64, 64, 64), Argb(255, 191, 191, 191), kWhite));
    // With one source pixel the centre is clamped to 0 for all outputs, so no neighbour is sought
    // beyond the edge.
    EXPECT_THAT(Resampled(Picture(1, 1, {Argb(255, 9, 8, 7)}), 34, 34).pixels, Each(Argb(255, 9, 8, 7)));
}

TEST(Resample, transparent_pixels_lend_no_colour) {
    // Opaque red beside fully transparent white: averaging straight colour would give pink.
    const DecodedImage source = Picture(2, 1, {Argb(255, 255, 0, 0), Argb(0, 255, 255, 255)});
    // Alpha averages to 127.5 and rounds to 128; red is divided by that same unrounded alpha and
    // returns to 255.
    EXPECT_THAT(Resampled(source, 1, 1).pixels, ElementsAre(Argb(128, 255, 0, 0)));
    EXPECT_THAT(Resampled(source, 4, 1).pixels[1], Argb(191, 255, 0, 0));
    // Zero alpha must yield 0 before the colours are divided by it.
    EXPECT_THAT(Resampled(Picture(2, 1, {0u, 0u}), 1, 1).pixels, ElementsAre(0u));
}

TEST(Resample, same_size_copies_exactly) {
    // Single-pixel squares would turn grey if sampling were off by even part of a pixel; at scale
    // 1 each output has one source pixel of weight 1.
    const DecodedImage source = Checkerboard(5, 3, 1);
    EXPECT_EQ(Resampled(source, 5, 3).pixels, source.pixels);
}

TEST(Resample, source_area_selects_part_of_the_picture) {
    const DecodedImage source = Picture(4, 1, {kBlack, kBlack, kWhite, kWhite});
    DecodedImage result;
    // The area covers the two white pixels; averaging the whole row instead would give grey 128.
    ASSERT_EQ(Resample(source, SourceArea{2, 0, 2, 1}, 1, 1, result), S_OK);
    EXPECT_THAT(result.pixels, ElementsAre(kWhite));
}

TEST(Resample, bad_requests_fail) {
    const DecodedImage source = Checkerboard(4, 4, 1);
    DecodedImage result;
    // An empty output size is refused by the image allocation, not by the argument checks, hence
    // the out-of-memory code.
    EXPECT_EQ(Resample(source, 0, 4, result), E_OUTOFMEMORY);
    EXPECT_EQ(Resample(source, 4, kMaxImageSide + 1, result), E_OUTOFMEMORY);
    // Columns 3 to 5 reach past the width of 4.
    EXPECT_EQ(Resample(source, SourceArea{3, 0, 2, 4}, 2, 2, result), E_INVALIDARG);
    EXPECT_EQ(Resample(source, SourceArea{0, 0, 0, 4}, 2, 2, result), E_INVALIDARG);
    // One pixel for a claimed 2x2 must be refused up front, or the row reads would run past the
    // end of the list.
    EXPECT_EQ(Resample(Picture(2, 2, {kBlack}), 1, 1, result), E_INVALIDARG);
}

}  // namespace
}  // namespace imaging
