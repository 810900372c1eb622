// Writing a surface as a 24-bit PNG file; no time or text chunks, so equal surfaces give equal files.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/host.h"
#include "platform/gdi/surface.h"

namespace gdi {

bool WritePng(const Surface& surface, const std::string& hostPath) {
    if (surface.Width() <= 0 || surface.Height() <= 0) return false;
    // Never waits on a pipe or device named as the snapshot.
    UniqueFd output = OpenOutputFile(hostPath);
    if (!output.Valid()) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(output.Get(), "wb"), &std::fclose);
    if (!file) return false;
    output.Release();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(surface.Width()) * 3);
    // libpng reports failure by jumping back here; nothing with a destructor lives between here and there.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.Width()),
                 static_cast<png_uint_32>(surface.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const COLORREF colour = surface.PixelAt(x, y);
            row[static_cast<std::size_t>(x) * 3] = GetRValue(colour);
            row[static_cast<std::size_t>(x) * 3 + 1] = GetGValue(colour);
            row[static_cast<std::size_t>(x) * 3 + 2] = GetBValue(colour);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

}  // namespace gdi
