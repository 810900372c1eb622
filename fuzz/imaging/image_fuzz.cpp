// The picture driver shared by the format targets. The decoder must answer a clear result for any bytes,
// never allocate beyond its limits and always give exactly width x height pixels; the service's image
// must agree with the header, make a thumbnail of exactly the size asked and draw without fault.
#include "fuzz/imaging/image_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "platform/gdi/gdi.h"
#include "platform/imaging/imaging.h"

namespace {

// A failed result is accepted as it stands and the image is not looked at. Only a success has to
// keep the size limits and the pixel count.
void CheckDecoded(HRESULT result, const imaging::DecodedImage& image) {
    if (FAILED(result)) return;
    if (image.width <= 0 || image.height <= 0 || !imaging::WithinImageLimits(image.width, image.height))
        std::abort();
    // Each factor is widened before the product, so the multiplication is not done in int.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        std::abort();
}

// The lambda runs on the first call only: COM is started, the imaging classes are registered, then
// the factory is made from them. Later inputs share that one factory.
IImagingFactory* Factory() {
    static IImagingFactory* factory = [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        RegisterImagingClasses();
        IImagingFactory* created = nullptr;
        if (CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                             reinterpret_cast<void**>(&created)) != S_OK)
            std::abort();
        return created;
    }();
    return factory;
}

// Draws into a small 24-bit section, as the program draws pictures into its rows.
void DrawInto(IImage* image, int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = kBITMAPINFOHEADERSize;
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down. At width 9 a row is 27 bytes padded to 28,
    // while at width 8 its 24 bytes need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    image->Draw(dc, &all, nullptr);
    // Reaches past the left, right and bottom edges: for 8 x 8 it is {-3, 2, 13, 16}, so scaling
    // and clipping are met together. Draw's result is ignored, so a picture that cannot be drawn
    // may fail.
    const RECT offside{-3, 2, width + 5, height * 2};
    image->Draw(dc, &offside, nullptr);
    // The section has to leave the DC before it is deleted, because GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void ThroughService(const std::uint8_t* data, std::size_t size, const imaging::ImageHeader& header,
                    bool headerRead) {
    IImage* image = nullptr;
    const HRESULT created = Factory()->CreateImageFromBuffer(data, static_cast<UINT>(size), &image);
    if (FAILED(created)) {
        if (image != nullptr) std::abort();
        return;
    }
    if (image == nullptr) std::abort();
    ImageInfo info{};
    if (image->GetImageInfo(&info) != S_OK) std::abort();
    // Without a header that was read there is no size to compare with.
    if (headerRead &&
        (info.Width != static_cast<UINT>(header.width) || info.Height != static_cast<UINT>(header.height)))
        std::abort();
    SIZE physical{};
    image->GetPhysicalDimension(&physical);

    constexpr UINT kThumbWidth = 7, kThumbHeight = 5;
    IImage* thumbnail = nullptr;
    // A refused thumbnail is allowed even for an image that was created, and then neither picture
    // is drawn.
    if (SUCCEEDED(image->GetThumbnailImage(kThumbWidth, kThumbHeight, &thumbnail))) {
        if (thumbnail == nullptr) std::abort();
        ImageInfo small{};
        if (thumbnail->GetImageInfo(&small) != S_OK || small.Width != kThumbWidth ||
            small.Height != kThumbHeight)
            std::abort();
        DrawInto(thumbnail, 8, 8);
        thumbnail->Release();
        // The source is drawn after its thumbnail is released, so it has to stay usable without
        // it.
        DrawInto(image, 9, 9);
    }
    image->Release();
}

}  // namespace

int FuzzImage(imaging::ImageFileFormat format, const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (imaging::SniffImageFormat(bytes) != format) return 0;

    imaging::ImageHeader header;
    const bool headerRead = SUCCEEDED(imaging::ReadImageHeader(bytes, header));
    if (headerRead &&
        (header.width <= 0 || header.height <= 0 || !imaging::WithinImageLimits(header.width, header.height)))
        std::abort();

    imaging::DecodedImage full;
    const HRESULT decoded = imaging::DecodeImage(bytes, {}, full);
    CheckDecoded(decoded, full);
    // A full decode may fail after a good header, but it may not succeed where the header reader
    // failed.
    if (SUCCEEDED(decoded) && (!headerRead || full.width != header.width || full.height != header.height))
        std::abort();

    // A reduced decode stays at or above the size asked, and never above the picture's own size.
    imaging::DecodedImage reduced;
    const imaging::DecodeRequest request{16, 12};
    const HRESULT reducedResult = imaging::DecodeImage(bytes, request, reduced);
    CheckDecoded(reducedResult, reduced);
    if (SUCCEEDED(reducedResult) && headerRead) {
        if (reduced.width > header.width || reduced.height > header.height) std::abort();
        // A 40 x 30 picture has to give at least 16 x 12. A 9 x 7 one is already smaller than the
        // request, so both bounds meet and it has to come back as 9 x 7.
        if (reduced.width < std::min(header.width, request.atLeastWidth) ||
            reduced.height < std::min(header.height, request.atLeastHeight))
            std::abort();
    }

    ThroughService(data, size, header, headerRead);
    return 0;
}
