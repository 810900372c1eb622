// The device's imaging service: decoding picture files (PNG, JPEG, GIF, BMP) into images that report
// their size, make thumbnails and draw themselves into a device context.
//
// The service is a component class: a thread that has initialised the component library creates the
// factory with CoCreateInstance(CLSID_ImagingFactory, ..., IID_IImagingFactory) and asks it for images.
// Start reading at IImagingFactory; the decoders behind it live in decode_image.h.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com.h"

// The platform's published ids for the factory class and its interface, and for the image interface.
inline constexpr CLSID CLSID_ImagingFactory = {
    0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImagingFactory = {
    0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImage = {
    0x327ABDA9, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// What kind of file an image was decoded from (ImageInfo::RawDataFormat).
inline constexpr GUID ImageFormatMemoryBMP = {
    0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatBMP = {
    0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatJPEG = {
    0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatPNG = {
    0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatGIF = {
    0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Pixel formats: index in the low byte, bits per pixel in the second, kind flags above.
using PixelFormatID = INT;
inline constexpr PixelFormatID PixelFormat1bppIndexed = 0x00030101;
inline constexpr PixelFormatID PixelFormat4bppIndexed = 0x00030402;
inline constexpr PixelFormatID PixelFormat8bppIndexed = 0x00030803;
inline constexpr PixelFormatID PixelFormat16bppRGB555 = 0x00021005;
inline constexpr PixelFormatID PixelFormat16bppRGB565 = 0x00021006;
inline constexpr PixelFormatID PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormatID PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormatID PixelFormat32bppARGB = 0x0026200A;

// ImageInfo::Flags.
inline constexpr UINT ImageFlagsNone = 0;
inline constexpr UINT ImageFlagsScalable = 0x0001;
inline constexpr UINT ImageFlagsHasAlpha = 0x0002;
inline constexpr UINT ImageFlagsHasTranslucent = 0x0004;
inline constexpr UINT ImageFlagsPartiallyScalable = 0x0008;
inline constexpr UINT ImageFlagsColorSpaceRGB = 0x0010;
inline constexpr UINT ImageFlagsColorSpaceCMYK = 0x0020;
inline constexpr UINT ImageFlagsColorSpaceGRAY = 0x0040;
inline constexpr UINT ImageFlagsColorSpaceYCBCR = 0x0080;
inline constexpr UINT ImageFlagsHasRealDPI = 0x1000;
inline constexpr UINT ImageFlagsHasRealPixelSize = 0x2000;
inline constexpr UINT ImageFlagsReadOnly = 0x00010000;

struct ImageInfo {
    GUID RawDataFormat;
    PixelFormatID PixelFormat;  // the file's own pixel format
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
};

// A decoded (or decodable) picture. Sources are read when the image is created; pixels are decoded only
// when they are needed (Draw, GetThumbnailImage), and GetImageInfo never decodes them.
struct IImage : IUnknown {
    // The size in hundredths of a millimetre, from the file's resolution (96 dots per inch when it has none).
    virtual HRESULT GetPhysicalDimension(SIZE* size) = 0;
    virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
    // Draws the image scaled to `destination` (logical units of the context), composed over what is there
    // with its alpha. `source` is the part of the image to draw, in hundredths of a millimetre as
    // GetPhysicalDimension measures; null draws the whole image. An empty or inverted rectangle is
    // E_INVALIDARG.
    virtual HRESULT Draw(HDC dc, const RECT* destination, const RECT* source) = 0;
    // A new image of exactly width x height pixels: the picture stretched to that size, shrunk by area
    // averaging or enlarged smoothly. The caller owns the one reference it receives.
    virtual HRESULT GetThumbnailImage(UINT width, UINT height, IImage** thumbnail) = 0;

protected:
    ~IImage() = default;
};

struct IImagingFactory : IUnknown {
    // Reads the stream from its current position to its end and checks that it holds a picture of a known
    // format whose header is sound. The stream is not kept.
    virtual HRESULT CreateImageFromStream(IStream* stream, IImage** image) = 0;
    // The same for a file of the device (a device path such as u"\\My Documents\\face.jpg").
    virtual HRESULT CreateImageFromFile(LPCWSTR fileName, IImage** image) = 0;
    // The same for bytes in memory; they are copied.
    virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, IImage** image) = 0;

protected:
    ~IImagingFactory() = default;
};

// Registers CLSID_ImagingFactory with the component library. The device calls it when it starts; tests
// call it too. Calling it again is harmless.
void RegisterImagingClasses();
