#include "platform/imaging/decode_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "platform/imaging/test_images.h"

namespace imaging {
namespace {

struct Sample {
    const char* name;
    ImageFileFormat format;
    std::vector<std::uint8_t> bytes;
};

// One small sound file of each format.
std::vector<Sample> Samples() {
    testing::PngPicture png;
    png.width = 3, png.height = 2, png.colourType = 6, png.bitDepth = 8;
    for (int i = 0; i < 3 * 2 * 4; ++i) png.samples.push_back(static_cast<std::uint16_t>(i * 10));
    testing::GifPicture gif;
    gif.screenWidth = gif.width = 3, gif.screenHeight = gif.height = 2;
    gif.palette = {{{0, 0, 0}}, {{255, 255, 255}}};
    gif.indices = {0, 1, 0, 1, 0, 1};
    testing::BmpPicture bmp;
    bmp.width = 4, bmp.height = 2, bmp.bitsPerPixel = 24, bmp.rows.assign(24, 0x77);
    return {
        {"png", ImageFileFormat::Png, testing::EncodePng(png)},
        {"jpeg", ImageFileFormat::Jpeg, testing::EncodeJpeg(8, 8, 3, testing::PhotoSamples(8, 8, 1), 80)},
        {"gif", ImageFileFormat::Gif, testing::EncodeGif(gif)},
        {"bmp", ImageFileFormat::Bmp, testing::EncodeBmp(bmp)},
    };
}

TEST(DecodeImage, format_is_told_from_the_bytes) {
    for (const auto& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        EXPECT_EQ(SniffImageFormat(sample.bytes), sample.format);
        DecodedImage image;
        EXPECT_EQ(DecodeImage(sample.bytes, {}, image), S_OK);
        ImageHeader header;
        ASSERT_EQ(ReadImageHeader(sample.bytes, header), S_OK);
        EXPECT_EQ(header.format, sample.format);
        EXPECT_EQ(header.width, image.width);
        EXPECT_EQ(header.height, image.height);
    }
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    DecodedImage image;
    EXPECT_EQ(SniffImageFormat(text), ImageFileFormat::Unknown);
    EXPECT_EQ(DecodeImage(text, {}, image), E_FAIL);
    EXPECT_EQ(DecodeImage({}, {}, image), E_FAIL);
}

TEST(DecodeImage, every_truncation_of_a_sound_file_fails_cleanly) {
    for (const auto& sample : Samples()) {
        for (std::size_t length = 0; length < sample.bytes.size(); ++length) {
            // A copy of exactly that length, so that reading past it is an overrun the sanitizer sees.
            const std::vector<std::uint8_t> cut(sample.bytes.begin(), sample.bytes.begin() + length);
            DecodedImage image;
            EXPECT_TRUE(FAILED(DecodeImage(cut, {}, image))) << sample.name << " cut to " << length;
            EXPECT_TRUE(image.pixels.empty());
            ImageHeader header;
            ReadImageHeader(cut, header);  // may succeed once the header is whole; must not crash
        }
    }
}

TEST(DecodeImage, corrupt_bytes_fail_or_decode_without_harm) {
    for (const auto& sample : Samples()) {
        for (std::size_t at = 0; at < sample.bytes.size(); ++at) {
            std::vector<std::uint8_t> damaged = sample.bytes;
            damaged[at] ^= 0xA5;
            DecodedImage image;
            if (SUCCEEDED(DecodeImage(damaged, {}, image))) {
                EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
            }
        }
    }
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = (value >> (8 * (size - 1 - i))) & 0xFF;
}

TEST(DecodeImage, huge_dimensions_are_refused_before_any_pixel_is_allocated) {
    auto samples = Samples();
    // PNG: IHDR width and height at 16 and 20, then its CRC over type and data.
    auto& png = samples[0].bytes;
    PutBigEndian(png, 16, 100000, 4);
    PutBigEndian(png, 20, 100000, 4);
    PutBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)), 4);
    // JPEG: the frame header's height and width follow its marker, length and precision.
    auto& jpeg = samples[1].bytes;
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            PutBigEndian(jpeg, i + 5, 60000, 2);
            PutBigEndian(jpeg, i + 7, 60000, 2);
            break;
        }
    }
    // GIF: the logical screen's width and height, little-endian.
    auto& gif = samples[2].bytes;
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
    // BMP: width and height.
    auto& bmp = samples[3].bytes;
    bmp[18] = bmp[19] = 0xFF, bmp[20] = 0x0F, bmp[21] = 0;  // 1048575
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        DecodedImage image;
        EXPECT_EQ(DecodeImage(sample.bytes, {}, image), E_OUTOFMEMORY);
        ImageHeader header;
        EXPECT_EQ(ReadImageHeader(sample.bytes, header), E_OUTOFMEMORY);
    }
}

TEST(DecodeImage, header_is_read_without_the_pixel_data) {
    // Cut each file where its pixel data begins (PNG's IDAT chunk, JPEG's start of scan): the header is
    // still read whole, the pixels are not there to decode.
    const auto samples = Samples();
    struct Case {
        const Sample& sample;
        std::vector<std::uint8_t> marker;
        std::size_t kept;  // bytes kept from the marker on: the marker, its header and a little data
        int width;
    };
    const Case cases[] = {{samples[0], {'I', 'D', 'A', 'T'}, 6, 3}, {samples[1], {0xFF, 0xDA}, 16, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample.name);
        const auto& whole = c.sample.bytes;
        const auto at = std::search(whole.begin(), whole.end(), c.marker.begin(), c.marker.end());
        ASSERT_NE(at, whole.end());
        const std::vector<std::uint8_t> cut(whole.begin(), at + static_cast<std::ptrdiff_t>(c.kept));
        ImageHeader header;
        ASSERT_EQ(ReadImageHeader(cut, header), S_OK);
        EXPECT_EQ(header.width, c.width);
        DecodedImage image;
        EXPECT_TRUE(FAILED(DecodeImage(cut, {}, image)));
    }
}

}  // namespace
}  // namespace imaging
