// JPEG through libjpeg-turbo. libjpeg reports errors by calling our error handler, which jumps back with
// longjmp into the phase that was running. So each phase is a function whose frame holds nothing with a
// destructor, and everything that must be freed (the decompressor, the pixels) lives in the caller.
#include "platform/imaging/jpeg_decoder.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace imaging {
namespace {

static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as 0xAARRGGBB words");

// A hostile progressive file can ask for thousands of scans, each a pass over the whole picture.
constexpr int kMostScans = 256;
// Corrupt data draws a warning per damaged segment; this many means the picture is garbage.
constexpr int kMostWarnings = 64;

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    int warnings;
};

[[noreturn]] void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// A file cut short makes libjpeg warn and pad with grey; the service treats that as a failed decode.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (info->err->msg_code == JWRN_JPEG_EOF || ++errors->warnings > kMostWarnings) OnError(info);
}

void OnProgress(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMostScans) {
        OnError(info);
    }
}

struct JpegSession {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;

    JpegSession() = default;
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;
    ~JpegSession() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

constexpr long kJpegLibraryMemoryLimit = 160L * 1024 * 1024;

// The phases. Nothing in these frames needs destroying, so leaving them by longjmp is sound.
bool ReadHeaderPhase(JpegSession& session, const std::uint8_t* data, std::size_t size) {
    session.info.err = jpeg_std_error(&session.errors.manager);
    session.errors.manager.error_exit = OnError;
    session.errors.manager.emit_message = OnMessage;
    if (setjmp(session.errors.jump) != 0) return false;
    jpeg_create_decompress(&session.info);
    session.created = true;
    // A progressive file makes the library keep every coefficient of the picture besides our pixels; cap it
    // so that a hostile file at the size limit fails instead of taking hundreds of megabytes.
    session.info.mem->max_memory_to_use = kJpegLibraryMemoryLimit;
    session.progress.progress_monitor = OnProgress;
    session.info.progress = &session.progress;
    jpeg_mem_src(&session.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&session.info, TRUE);
    return true;
}

bool StartPhase(JpegSession& session, int divisor, J_COLOR_SPACE output) {
    if (setjmp(session.errors.jump) != 0) return false;
    session.info.scale_num = 1;
    session.info.scale_denom = static_cast<unsigned>(divisor);
    session.info.out_color_space = output;
    jpeg_start_decompress(&session.info);
    return true;
}

bool ReadPhase(JpegSession& session, std::uint32_t* pixels) {
    if (setjmp(session.errors.jump) != 0) return false;
    const JDIMENSION width = session.info.output_width;
    while (session.info.output_scanline < session.info.output_height) {
        JSAMPROW rows[8];
        const JDIMENSION first = session.info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(8, session.info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) {
            rows[i] = reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(first + i) * width);
        }
        jpeg_read_scanlines(&session.info, rows, count);
    }
    jpeg_finish_decompress(&session.info);
    return true;
}

bool IsCmyk(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Files from the common image editors store CMYK inverted (and say so with an Adobe marker).
void CmykToArgb(std::vector<std::uint32_t>& pixels, bool inverted) {
    for (auto& pixel : pixels) {
        std::uint32_t c = pixel & 0xFF, m = (pixel >> 8) & 0xFF, y = (pixel >> 16) & 0xFF, k = pixel >> 24;
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        const std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        pixel = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

HRESULT HeaderOf(const jpeg_decompress_struct& info, ImageHeader& header) {
    if (info.image_width == 0 || info.image_height == 0) return E_FAIL;
    if (!WithinImageLimits(info.image_width, info.image_height)) return E_OUTOFMEMORY;
    header = {};
    header.format = ImageFileFormat::Jpeg;
    header.width = static_cast<int>(info.image_width);
    header.height = static_cast<int>(info.image_height);
    header.bitsPerPixel = 8 * info.num_components;
    header.grey = info.jpeg_color_space == JCS_GRAYSCALE;
    header.cmyk = IsCmyk(info);
    const double perUnit = info.density_unit == 1 ? 1.0 : info.density_unit == 2 ? 2.54 : 0.0;
    header.xDpi = info.X_density * perUnit;
    header.yDpi = info.Y_density * perUnit;
    return S_OK;
}

}  // namespace

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

int JpegScaleDivisor(int width, int height, const DecodeRequest& request) {
    if (request.atLeastWidth <= 0 && request.atLeastHeight <= 0) return 1;
    for (int divisor : {8, 4, 2}) {
        const int scaledWidth = (width + divisor - 1) / divisor;
        const int scaledHeight = (height + divisor - 1) / divisor;
        if (scaledWidth >= request.atLeastWidth && scaledHeight >= request.atLeastHeight) return divisor;
    }
    return 1;
}

HRESULT ReadJpegHeader(std::span<const std::uint8_t> bytes, ImageHeader& header) {
    if (!LooksLikeJpeg(bytes)) return E_FAIL;
    JpegSession session;
    if (!ReadHeaderPhase(session, bytes.data(), bytes.size())) return E_FAIL;
    return HeaderOf(session.info, header);
}

HRESULT DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeRequest& request, DecodedImage& image) {
    if (!LooksLikeJpeg(bytes)) return E_FAIL;
    JpegSession session;
    if (!ReadHeaderPhase(session, bytes.data(), bytes.size())) return E_FAIL;
    ImageHeader header;
    HRESULT result = HeaderOf(session.info, header);
    if (FAILED(result)) return result;

    const int divisor = JpegScaleDivisor(header.width, header.height, request);
    const bool cmyk = IsCmyk(session.info);
    if (!StartPhase(session, divisor, cmyk ? JCS_CMYK : JCS_EXT_BGRA)) return E_FAIL;
    if (session.info.output_components != 4) return E_FAIL;
    result = AllocateImage(image, static_cast<int>(session.info.output_width),
                           static_cast<int>(session.info.output_height));
    if (FAILED(result)) return result;
    if (!ReadPhase(session, image.pixels.data())) {
        image = {};
        return E_FAIL;
    }
    if (cmyk) CmykToArgb(image.pixels, session.info.saw_Adobe_marker != 0);
    return S_OK;
}

}  // namespace imaging
