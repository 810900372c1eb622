/*
 * Encodes small pictures with EncodeGif and checks the exact pixels and header fields that come
 * back from the decoder. The tests share a four-colour palette, so each expected pixel can be
 * traced to its index. Between them they cover transparency, interlacing and a frame smaller than
 * its screen.
 */
#include "platform/imaging/gif_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/imaging/test_images.h"

namespace imaging {
namespace {

using testing::Argb;
using ::testing::ElementsAre;
using testing::EncodeGif;
using testing::GifPicture;

// The frame fills the screen by default, so transparency comes only from what a test changes
// afterwards.
GifPicture Picture(int width, int height, std::vector<std::uint8_t> indices) {
    GifPicture picture;
    picture.screenWidth = picture.width = width;
    picture.screenHeight = picture.height = height;
    picture.palette = {{{0, 0, 0}}, {{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}};
    picture.indices = std::move(indices);
    return picture;
}

TEST(GifDecoder, transparent_index_becomes_transparent) {
    GifPicture picture = Picture(2, 2, {1, 2, 3, 0});
    picture.transparentIndex = 2;
    DecodedImage image;
    ASSERT_EQ(DecodeGif(EncodeGif(picture), image), S_OK);
    EXPECT_THAT(image.pixels,
                ElementsAre(Argb(255, 255, 0, 0), 0u, Argb(255, 0, 0, 255), Argb(255, 0, 0, 0)));
    ImageHeader header;
    ASSERT_EQ(ReadGifHeader(EncodeGif(picture), header), S_OK);
    EXPECT_TRUE(header.hasAlpha);
    // With no transparent index and full coverage, neither reason for alpha remains.
    picture.transparentIndex = -1;
    ASSERT_EQ(ReadGifHeader(EncodeGif(picture), header), S_OK);
    EXPECT_FALSE(header.hasAlpha);
}

TEST(GifDecoder, interlaced_rows_land_in_place) {
    std::vector<std::uint8_t> indices;
    // Ten rows give all four interlace passes at least one row. Colours repeat every four rows, so
    // writing the second decoded line, row 8, to row 1 would show the wrong colour.
    for (int y = 0; y < 10; ++y) indices.push_back(static_cast<std::uint8_t>(y % 4));
    GifPicture picture = Picture(1, 10, indices);
    picture.interlaced = true;
    DecodedImage image;
    ASSERT_EQ(DecodeGif(EncodeGif(picture), image), S_OK);
    ASSERT_EQ(image.height, 10);
    const std::uint32_t colours[4] = {Argb(255, 0, 0, 0), Argb(255, 255, 0, 0), Argb(255, 0, 255, 0),
                                      Argb(255, 0, 0, 255)};
    for (int y = 0; y < 10; ++y) EXPECT_EQ(image.pixels[y], colours[y % 4]) << "row " << y;
}

TEST(GifDecoder, frame_sits_on_the_logical_screen_with_the_rest_transparent) {
    GifPicture picture = Picture(1, 1, {3});
    picture.screenWidth = 3;
    picture.screenHeight = 2;
    picture.left = 1;
    picture.top = 1;
    DecodedImage image;
    ASSERT_EQ(DecodeGif(EncodeGif(picture), image), S_OK);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // The single blue pixel is at row 1, column 1, so its index is 1 * 3 + 1 = 4.
    EXPECT_THAT(image.pixels, ElementsAre(0u, 0u, 0u, 0u, Argb(255, 0, 0, 255), 0u));
}

}  // namespace
}  // namespace imaging
