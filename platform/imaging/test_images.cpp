// Encoders for the tests' pictures. Inputs are the tests' own and always valid, so libpng's and libjpeg's
// default error handling (abort) is enough here.
#include "platform/imaging/test_images.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <random>

#include <jpeglib.h>

namespace imaging::testing {
namespace {

// The write callback EncodePng gives libpng. The io pointer is the output vector passed to
// png_set_write_fn, so pieces of the file are appended in the order libpng emits them, and the
// vector has to outlive the write struct.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Samples per pixel for a PNG colour type. Grey (0) and palette (3) both fall to the default of
// one, a grey level or a palette index.
int ChannelsOf(int colourType) {
    switch (colourType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

// Stores the low 16 bits in little-endian order, as bitmap headers need. The vector must already
// reach past the last byte written, since nothing here grows it.
void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = value & 0xFF;
    out[at + 1] = (value >> 8) & 0xFF;
}
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = (value >> (8 * i)) & 0xFF;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PngPicture& picture) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& c : picture.palette) palette.push_back({c[0], c[1], c[2]});
    // The palette and transparency have to be set before png_write_info, which writes the chunks
    // that precede the pixel data.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 transparent{};
    if (picture.transparent) {
        // The first value goes to both gray and red because libpng uses the gray field for grey
        // pictures and the three colour fields for colour ones. Filling both avoids a branch on
        // the colour type.
        transparent.gray = (*picture.transparent)[0];
        transparent.red = (*picture.transparent)[0];
        transparent.green = (*picture.transparent)[1];
        transparent.blue = (*picture.transparent)[2];
    }
    if (!picture.paletteAlpha.empty() || picture.transparent) {
        // The alpha list may be shorter than the palette; by the PNG standard, entries past its
        // end are opaque.
        png_set_tRNS(png, info, picture.paletteAlpha.empty() ? nullptr : picture.paletteAlpha.data(),
                     static_cast<int>(picture.paletteAlpha.size()),
                     picture.transparent ? &transparent : nullptr);
    }
    png_write_info(png, info);

    const int channels = ChannelsOf(picture.colourType);
    // Rounds a row up to whole bytes: 5 pixels of one 2-bit channel are 10 bits, and (10 + 7) / 8
    // gives 2 bytes.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(picture.width) * channels * picture.bitDepth + 7) / 8;
    // Rows start as zeros because the packing of depths below 8 ORs its bits into them.
    std::vector<std::vector<std::uint8_t>> rows(picture.height, std::vector<std::uint8_t>(rowBytes, 0));
    for (int y = 0; y < picture.height; ++y) {
        for (int i = 0; i < picture.width * channels; ++i) {
            const std::uint16_t value =
                picture.samples[static_cast<std::size_t>(y) * picture.width * channels + i];
            if (picture.bitDepth == 16) {
                // PNG stores 16-bit samples high byte first, so 0x1234 becomes 0x12, 0x34.
                rows[y][2 * i] = value >> 8;
                rows[y][2 * i + 1] = value & 0xFF;
            } else if (picture.bitDepth == 8) {
                rows[y][i] = static_cast<std::uint8_t>(value);
            } else {
                const int perByte = 8 / picture.bitDepth;
                // The leftmost pixel takes the highest bits of a byte. At depth 2, sample 5 lands
                // in byte 5 / 4 = 1 with shift 8 - 2 * (1 + 1) = 4. A sample must fit the bit
                // depth, since the value is not masked and extra bits would spill into its
                // neighbour.
                const int shift = 8 - picture.bitDepth * (i % perByte + 1);
                rows[y][i / perByte] |= static_cast<std::uint8_t>(value << shift);
            }
        }
    }
    std::vector<png_bytep> pointers;
    // These point into the row buffers, so the rows must not be resized or moved until
    // png_write_image returns.
    for (auto& row : rows) pointers.push_back(row.data());
    // Takes whole rows even for an interlaced picture: libpng goes over them once per Adam7 pass
    // and picks out the pixels itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components,
                                     const std::vector<std::uint8_t>& samples, int quality,
                                     bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which already reports
    // failures through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and zero size, libjpeg allocates the memory and enlarges it as needed.
    // The pointer and size are final after jpeg_finish_compress, and freeing the buffer is left to
    // this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // Has to be set before jpeg_set_defaults, which derives the stored colour space and the
    // sampling factors from it. RGB input is stored as YCbCr, while CMYK samples are stored
    // without conversion.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Comes after jpeg_set_defaults, which would clear the progressive scan script again.
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the row.
    // Input rows are packed without padding, width * components bytes apart.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<std::size_t>(info.next_scanline) *
                                                                 width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

namespace {
// The write callback for giflib, which finds the output vector in UserData as passed to EGifOpen.
// It returns the full length because giflib takes a shorter count as a write failure.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}
}  // namespace

std::vector<std::uint8_t> EncodeGif(const GifPicture& picture) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    std::vector<GifColorType> colours;
    for (const auto& c : picture.palette) colours.push_back({c[0], c[1], c[2]});
    // GifMakeMapObject returns null unless the count is a power of two, hence the rule on the
    // palette's size.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    // Transparency needs GIF89a, and the version goes out with the screen descriptor, so it has to
    // be chosen before that call.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, picture.screenWidth, picture.screenHeight, 8, 0, map);
    // Index 0 is a valid transparent colour, so a negative value stands for none. The control
    // extension applies to the image that follows it and must be written before the image
    // descriptor.
    if (picture.transparentIndex >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = picture.transparentIndex;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    }
    EGifPutImageDesc(gif, picture.left, picture.top, picture.width, picture.height, picture.interlaced,
                     nullptr);
    std::vector<int> order;
    if (picture.interlaced) {
        // EGifPutLine stores lines in the order it gets them, so the interlaced order is built
        // here. For height 10 the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9.
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = start[pass]; y < picture.height; y += step[pass]) order.push_back(y);
        }
    } else {
        for (int y = 0; y < picture.height; ++y) order.push_back(y);
    }
    for (int y : order) {
        // A copy, because EGifPutLine wants a writable line and the picture is const.
        std::vector<GifPixelType> line(
            picture.indices.begin() + static_cast<std::ptrdiff_t>(y) * picture.width,
            picture.indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * picture.width);
        EGifPutLine(gif, line.data(), picture.width);
    }
    // Closing writes the trailer and frees the GIF handle, so the output is complete after this
    // call and not before.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

std::vector<std::uint8_t> EncodeBmp(const BmpPicture& picture) {
    // Masks add to the size just for a 40-byte header, which they follow. A longer header already
    // has room for them inside infoSize.
    const bool masksAfterHeader = picture.infoSize == 40 && !picture.masks.empty();
    const std::size_t headers = 14 + picture.infoSize + (masksAfterHeader ? 4 * picture.masks.size() : 0);
    const std::size_t paletteBytes = picture.palette.size() * (picture.infoSize == 12 ? 3 : 4);
    // Where the pixel rows begin. A 40-byte header with two palette entries gives 14 + 40 + 2 * 4
    // = 62.
    const std::size_t offset = headers + paletteBytes;
    std::vector<std::uint8_t> out(offset + picture.rows.size(), 0);
    out[0] = 'B', out[1] = 'M';
    PutU32(out, 2, static_cast<std::uint32_t>(out.size()));
    PutU32(out, 10, static_cast<std::uint32_t>(offset));
    PutU32(out, 14, static_cast<std::uint32_t>(picture.infoSize));
    // The 12-byte header has 16-bit sizes and no compression, resolution or palette count, so its
    // fields sit at other offsets than in the longer headers.
    if (picture.infoSize == 12) {
        PutU16(out, 18, picture.width);
        PutU16(out, 20, picture.height);
        PutU16(out, 22, 1);
        PutU16(out, 24, picture.bitsPerPixel);
    } else {
        PutU32(out, 18, static_cast<std::uint32_t>(picture.width));
        // The cast keeps a negative height as two's complement: -2 is stored as FE FF FF FF, which
        // marks top-down rows.
        PutU32(out, 22, static_cast<std::uint32_t>(picture.height));
        PutU16(out, 26, 1);
        PutU16(out, 28, picture.bitsPerPixel);
        PutU32(out, 30, picture.compression);
        PutU32(out, 34, static_cast<std::uint32_t>(picture.rows.size()));
        PutU32(out, 38, 3780);  // 96 dots per inch
        PutU32(out, 42, 3780);
        PutU32(out, 46, static_cast<std::uint32_t>(picture.palette.size()));
        // Byte 54 is 14 + 40, which is both the end of a 40-byte header and the mask position
        // inside a longer one. The same offset therefore serves both layouts.
        for (std::size_t i = 0; i < picture.masks.size(); ++i) PutU32(out, 54 + 4 * i, picture.masks[i]);
    }
    for (std::size_t i = 0; i < picture.palette.size(); ++i) {
        const std::size_t at = headers + i * (picture.infoSize == 12 ? 3 : 4);
        // Low byte first turns 0x00RRGGBB into the file's blue, green, red order. The fourth byte
        // of a four-byte entry keeps its initial zero.
        out[at] = picture.palette[i] & 0xFF;
        out[at + 1] = (picture.palette[i] >> 8) & 0xFF;
        out[at + 2] = (picture.palette[i] >> 16) & 0xFF;
    }
    std::memcpy(out.data() + offset, picture.rows.data(), picture.rows.size());
    return out;
}

// The same seed repeats the same picture with one standard library. std::normal_distribution's
// algorithm is left to the implementation, so exact values may differ between libraries.
std::vector<std::uint8_t> PhotoSamples(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 6.0);
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            const double base[3] = {200 * u + 30 * v, 120 + 100 * (v - u) * (u + 0.2), 60 + 150 * v * v};
            for (int c = 0; c < 3; ++c) {
                // One draw per channel, in row, column, channel order; changing the loops changes
                // the picture for a given seed.
                const double value = base[c] + noise(random);
                // Clamped because noise can leave the byte range: red's base is 0 at the top left
                // corner, and converting a negative double to an unsigned byte is undefined.
                samples[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(value < 0     ? 0
                                              : value > 255 ? 255
                                                            : value);
            }
        }
    }
    return samples;
}

}  // namespace imaging::testing
