// Writes the seed pictures of the picture fuzz targets: a few sound files of each format's main kinds,
// and edge files made from them (cut short, sizes that lie, an unsupported feature).
//   image_seed_writer CORPUS_FOLDER
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/imaging/test_images.h"

namespace {

namespace t = imaging::testing;
using Bytes = std::vector<std::uint8_t>;

// Set once by main before the writers run; Write puts every file below it.
std::filesystem::path root;

// Each target gets its own folder, made on demand. A file of the same name is replaced, so a
// second run does not append to the first.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path folder = root / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Works on its own copy, so the caller's sound file stays whole. A keep beyond the size leaves the
// bytes as they are and never pads them.
Bytes Cut(Bytes bytes, std::size_t keep) {
    bytes.resize(keep < bytes.size() ? keep : bytes.size());
    return bytes;
}

// Lowest byte first, as BMP headers store numbers: 40000 becomes 40 9C 00 00 in hex. The caller
// has to make sure that four bytes exist from `at` on.
void PutLittle32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WritePng() {
    t::PngPicture rgba;
    rgba.width = 3, rgba.height = 2, rgba.colourType = 6, rgba.bitDepth = 8;
    rgba.samples = {255, 0, 0, 255, 0,   255, 0,  128, 0, 0, 255, 0,
                    9,   9, 9, 255, 200, 100, 50, 255, 1, 2, 3,   4};
    Write("fuzz_png", "rgba_3x2", t::EncodePng(rgba));

    t::PngPicture palette;
    palette.width = 4, palette.height = 4, palette.colourType = 3, palette.bitDepth = 2;
    palette.palette = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    // Three alpha values for four colours: PNG treats palette entries without one as opaque, so
    // blue stays solid.
    palette.paletteAlpha = {0, 255, 128};
    for (int i = 0; i < 16; ++i) palette.samples.push_back(static_cast<std::uint16_t>(i % 4));
    Write("fuzz_png", "palette_2bit_alpha", t::EncodePng(palette));

    t::PngPicture grey;
    // More than four pixels each way, so none of the seven interlace passes is empty. The samples
    // reach 62 * 1000 = 62000, which fits 16 bits, and only the first one equals the transparent
    // value 0.
    grey.width = 9, grey.height = 7, grey.colourType = 0, grey.bitDepth = 16, grey.interlaced = true;
    for (int i = 0; i < 63; ++i) grey.samples.push_back(static_cast<std::uint16_t>(i * 1000));
    grey.transparent = std::array<std::uint16_t, 3>{0, 0, 0};
    Write("fuzz_png", "grey16_interlaced", t::EncodePng(grey));
    const Bytes sound = t::EncodePng(grey);
    Write("fuzz_png", "cut_inside_data", Cut(sound, sound.size() / 2));

    Bytes huge = t::EncodePng(rgba);
    // The 8-byte signature and the chunk's length and type put the width at 16 and the height at
    // 20, high byte first, so 3 becomes 0x7F000003. The PNG target repairs the CRC before
    // decoding, so the size itself is what gets judged.
    huge[16] = 0x7F, huge[20] = 0x7F;  // IHDR width and height far beyond the limits (its CRC now lies)
    Write("fuzz_png", "huge_size_bad_crc", huge);
}

void WriteJpeg() {
    // One pixel more than whole 8 x 8 blocks in both directions, so the last blocks are mostly
    // filler.
    Write("fuzz_jpeg", "colour_17x9", t::EncodeJpeg(17, 9, 3, t::PhotoSamples(17, 9, 7), 75));
    Write("fuzz_jpeg", "progressive_40x30", t::EncodeJpeg(40, 30, 3, t::PhotoSamples(40, 30, 3), 60, true));
    std::vector<std::uint8_t> grey(8 * 8);
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i * 4);
    Write("fuzz_jpeg", "grey_8x8", t::EncodeJpeg(8, 8, 1, grey, 90));
    std::vector<std::uint8_t> cmyk(5 * 4 * 4, 0x40);
    Write("fuzz_jpeg", "cmyk_5x4", t::EncodeJpeg(5, 4, 4, cmyk, 80));
    const Bytes photo = t::EncodeJpeg(64, 48, 3, t::PhotoSamples(64, 48, 11), 50);
    Write("fuzz_jpeg", "cut_in_scan", Cut(photo, photo.size() * 2 / 3));
}

void WriteGif() {
    t::GifPicture small;
    small.screenWidth = small.width = 4, small.screenHeight = small.height = 3;
    small.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    small.indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
    small.transparentIndex = 2;
    Write("fuzz_gif", "transparent_4x3", t::EncodeGif(small));

    t::GifPicture framed = small;
    // The 4 x 3 frame covers columns 5 to 8 and rows 4 to 6, leaving screen uncovered on all
    // sides. Interlacing stores its three rows in the order 0, 2, 1.
    framed.screenWidth = 10, framed.screenHeight = 8, framed.left = 5, framed.top = 4;
    framed.interlaced = true;
    framed.transparentIndex = -1;
    Write("fuzz_gif", "offset_interlaced_frame", t::EncodeGif(framed));

    t::GifPicture outside = small;
    // Only the frame's top left pixel, at column 2 and row 1, falls on the 3 x 2 screen.
    outside.screenWidth = 3, outside.screenHeight = 2, outside.left = 2, outside.top = 1;
    Write("fuzz_gif", "frame_beyond_screen", t::EncodeGif(outside));
    const Bytes sound = t::EncodeGif(small);
    Write("fuzz_gif", "cut_in_image", Cut(sound, sound.size() - 6));
}

Bytes Rows(int width, int height, int bitsPerPixel, std::uint8_t seed) {
    // BMP rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which gives 12 bytes.
    // The pattern fills the padding too, so a reader that takes padding for pixels shows wrong
    // colours.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    Bytes rows(stride * static_cast<std::size_t>(height < 0 ? -height : height));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(seed + i * 37);
    return rows;
}

// Names and files are matched by index, so each push to one needs a push to the other, and `names`
// has to arrive empty. The edge files below pick their sources by position, so a new picture must
// not be added ahead of those.
std::vector<Bytes> Bitmaps(std::vector<std::string>& names) {
    std::vector<Bytes> files;
    auto add = [&](const std::string& name, const t::BmpPicture& picture) {
        names.push_back(name);
        files.push_back(t::EncodeBmp(picture));
    };
    t::BmpPicture bgr;
    bgr.width = 3, bgr.height = 2, bgr.bitsPerPixel = 24, bgr.rows = Rows(3, 2, 24, 1);
    add("bgr24_bottom_up", bgr);
    t::BmpPicture argb;
    argb.width = 2, argb.height = -3, argb.bitsPerPixel = 32, argb.rows = Rows(2, -3, 32, 2);
    add("argb32_top_down", argb);
    t::BmpPicture indexed;
    indexed.width = 5, indexed.height = 3, indexed.bitsPerPixel = 8;
    indexed.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    indexed.rows = Rows(5, 3, 8, 0);
    for (auto& index : indexed.rows) index &= 7;  // some indices beyond the palette
    add("indexed8_short_palette", indexed);
    t::BmpPicture mono;
    mono.width = 9, mono.height = 2, mono.bitsPerPixel = 1, mono.palette = {0x000000, 0xFFFFFF};
    mono.rows = Rows(9, 2, 1, 3);
    add("mono_9x2", mono);
    t::BmpPicture nibbles;
    // Three pixels take one and a half bytes. The first row starts 0x04, 0x29, giving indices 0, 4
    // and 2, and 4 is beyond the three colours.
    nibbles.width = 3, nibbles.height = 3, nibbles.bitsPerPixel = 4;
    nibbles.palette = {0x112233, 0x445566, 0x778899};
    nibbles.rows = Rows(3, 3, 4, 4);
    add("indexed4", nibbles);
    t::BmpPicture fields;
    fields.width = 4, fields.height = 2, fields.bitsPerPixel = 16, fields.compression = 3;
    fields.masks = {0xF800, 0x07E0, 0x001F};
    fields.rows = Rows(4, 2, 16, 5);
    add("rgb565_bit_fields", fields);
    t::BmpPicture v5 = argb;
    // Same rows as argb32_top_down, but under a 124-byte header with bit fields, where the fourth
    // mask names the alpha bits.
    v5.infoSize = 124, v5.compression = 3, v5.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    add("argb32_v5_header", v5);
    t::BmpPicture strip;  // five buttons side by side, as the tab strip's picture holds them
    strip.width = 100, strip.height = 20, strip.bitsPerPixel = 24, strip.rows = Rows(100, 20, 24, 6);
    add("button_strip_100x20", strip);
    t::BmpPicture runLength = indexed;
    runLength.compression = 1;
    // Run-length codes: three pixels of index 1, end of line, end of bitmap.
    runLength.rows = {0x03, 0x01, 0x00, 0x00, 0x00, 0x01};
    add("run_length_unsupported", runLength);

    Bytes lying = files[0];
    // The width follows the 14-byte file header and the 4-byte header size. At 24 bits a pixel,
    // 40000 pixels need 120000 bytes a row, and the file holds 24 bytes of rows.
    PutLittle32(lying, 18, 40000);  // a width the rows do not hold
    names.push_back("width_beyond_the_rows");
    files.push_back(lying);
    Bytes offset = files[0];
    // So close to the top of 32 bits that adding 16 or more would wrap round to a small offset.
    PutLittle32(offset, 10, 0xFFFFFFF0u);  // pixels said to start far past the end
    names.push_back("pixel_offset_past_end");
    files.push_back(offset);
    names.push_back("cut_in_rows");
    // files[7] is the button strip; 100 bytes are a third of one of its 300-byte rows.
    files.push_back(Cut(files[7], files[7].size() - 100));
    return files;
}

void WriteBmp() {
    std::vector<std::string> names;
    const std::vector<Bytes> files = Bitmaps(names);
    for (std::size_t i = 0; i < files.size(); ++i) {
        Write("fuzz_bmp", names[i], files[i]);
        // Both targets read bitmap files, so they share these seeds.
        Write("fuzz_cmdbutton", names[i], files[i]);
    }
    t::PngPicture png;
    png.width = 1, png.height = 1, png.colourType = 2, png.bitDepth = 8, png.samples = {1, 2, 3};
    // Goes only to the target that stores its input as CmdButton.bmp, where the content and not
    // the name has to decide.
    Write("fuzz_cmdbutton", "png_named_bmp", t::EncodePng(png));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: image_seed_writer CORPUS_FOLDER\n");
        return 2;
    }
    // Has to come before the writers, which take their folder from it.
    root = argv[1];
    WritePng();
    WriteJpeg();
    WriteGif();
    WriteBmp();
    return 0;
}
