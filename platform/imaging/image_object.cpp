// IImage over a picture file's bytes or over decoded pixels.
#include "platform/imaging/image_object.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>

#include "platform/gdi/surface.h"
#include "platform/imaging/resample.h"

namespace imaging {
namespace {

// Stands in for each resolution the header does not give as a positive number.
constexpr double kDefaultDpi = 96.0;
constexpr double kHundredthsOfMillimetrePerInch = 2540.0;

// Partly transparent pixels count too: one alpha value below 255 is enough.
bool AnyTransparency(const DecodedImage& pixels) {
    return std::any_of(pixels.pixels.begin(), pixels.pixels.end(),
                       [](std::uint32_t p) { return (p >> 24) != 0xFF; });
}

GUID RawFormatOf(ImageFileFormat format) {
    switch (format) {
        case ImageFileFormat::Png: return ImageFormatPNG;
        case ImageFileFormat::Jpeg: return ImageFormatJPEG;
        case ImageFileFormat::Gif: return ImageFormatGIF;
        case ImageFileFormat::Bmp: return ImageFormatBMP;
        // Images made from pixels have no file format and report the memory bitmap GUID.
        case ImageFileFormat::Unknown: break;
    }
    return ImageFormatMemoryBMP;
}

PixelFormatID PixelFormatOf(const ImageHeader& header) {
    // Palette pictures are settled before alpha is looked at, so a transparent GIF still reports
    // an indexed format and shows its alpha only in the flags. Depths 2 to 4 report as 4 bits, and
    // larger ones as 8.
    if (header.indexed) {
        return header.bitsPerPixel == 1   ? PixelFormat1bppIndexed
               : header.bitsPerPixel <= 4 ? PixelFormat4bppIndexed
                                          : PixelFormat8bppIndexed;
    }
    if (header.hasAlpha || header.format == ImageFileFormat::Unknown) return PixelFormat32bppARGB;
    if (header.format == ImageFileFormat::Bmp && header.bitsPerPixel == 16) return PixelFormat16bppRGB555;
    if (header.format == ImageFileFormat::Bmp && header.bitsPerPixel == 32) return PixelFormat32bppRGB;
    return PixelFormat24bppRGB;
}

UINT ColourSpaceOf(const ImageHeader& header) {
    // Grey and CMYK are tested before the format, so a grey JPEG reports grey and not YCbCr.
    if (header.grey) return ImageFlagsColorSpaceGRAY;
    if (header.cmyk) return ImageFlagsColorSpaceCMYK;
    if (header.format == ImageFileFormat::Jpeg) return ImageFlagsColorSpaceYCBCR;
    return ImageFlagsColorSpaceRGB;
}

// A header as kept beside a stored picture: a version byte, the format, bits per pixel, the flags, the
// size and the two resolutions, little-endian.
constexpr std::size_t kDescriptionSize = 28;
// ReadDescription rejects any other version. A change to the layout needs a new number, or
// descriptions already kept would be misread.
constexpr std::uint8_t kDescriptionVersion = 1;

// Shifting makes the stored order independent of the machine: 0x0102 in 4 bytes becomes 02 01 00
// 00.
void PutLittleEndian(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    // Each byte is widened before the shift, because the eighth byte of a double moves up by 56
    // bits.
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{at[i]} << (8 * i);
    return value;
}

// The buffer must hold kDescriptionSize bytes. ReadDescription mirrors these offsets and flag
// bits, so the two must change together.
void Describe(const ImageHeader& header, std::uint8_t* out) {
    out[0] = kDescriptionVersion;
    out[1] = static_cast<std::uint8_t>(header.format);
    out[2] = static_cast<std::uint8_t>(header.bitsPerPixel);
    // One bit per flag: an indexed picture with alpha gives 1 | 4 = 5.
    out[3] = static_cast<std::uint8_t>(header.indexed | header.grey << 1 | header.hasAlpha << 2 |
                                       header.cmyk << 3);
    PutLittleEndian(out + 4, static_cast<std::uint32_t>(header.width), 4);
    PutLittleEndian(out + 8, static_cast<std::uint32_t>(header.height), 4);
    PutLittleEndian(out + 12, std::bit_cast<std::uint64_t>(header.xDpi), 8);
    PutLittleEndian(out + 20, std::bit_cast<std::uint64_t>(header.yDpi), 8);
}

// False for a description no header of ours could have given.
bool ReadDescription(const std::uint8_t* in, ImageHeader& header) {
    // Unknown is refused along with values outside the enum, and so are flag bits that Describe
    // never sets. The depth must be from 1 to 64.
    if (in[0] != kDescriptionVersion || in[1] < static_cast<std::uint8_t>(ImageFileFormat::Png) ||
        in[1] > static_cast<std::uint8_t>(ImageFileFormat::Bmp) || in[2] < 1 || in[2] > 64 || in[3] > 0x0F) {
        return false;
    }
    header.format = static_cast<ImageFileFormat>(in[1]);
    header.bitsPerPixel = in[2];
    header.indexed = (in[3] & 1) != 0;
    header.grey = (in[3] & 2) != 0;
    header.hasAlpha = (in[3] & 4) != 0;
    header.cmyk = (in[3] & 8) != 0;
    const std::uint64_t width = GetLittleEndian(in + 4, 4), height = GetLittleEndian(in + 8, 4);
    // The sizes are still 64-bit here, so a stored 0xFFFFFFFF is checked as 4294967295 and not as
    // -1. The narrowing to int comes only after the limits hold. On false the header may be partly
    // filled and must not be used.
    if (!WithinImageLimits(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height))) return false;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.xDpi = std::bit_cast<double>(GetLittleEndian(in + 12, 8));
    header.yDpi = std::bit_cast<double>(GetLittleEndian(in + 20, 8));
    // Zero passes, since it means no known resolution. NaN, infinities and negative values would
    // spoil the size calculations.
    return std::isfinite(header.xDpi) && std::isfinite(header.yDpi) && header.xDpi >= 0 && header.yDpi >= 0;
}

// An image starts from encoded bytes, from a stored picture whose bytes are fetched on first need,
// or from finished pixels. The information methods answer from header_ alone. Draw and
// GetThumbnailImage get their pixels through Pixels, which fetches and decodes under the lock.
class Image final : public ComObject<IImage> {
public:
    Image(std::vector<std::uint8_t> bytes, const ImageHeader& header, IPictureRenditions* renditions)
        : bytes_(std::move(bytes)), header_(header), renditions_(renditions) {
        // Renditions are optional here. The reference taken is released in the destructor.
        if (renditions_ != nullptr) renditions_->AddRef();
    }
    // Over a stored picture not read yet.
    Image(IPictureRenditions* renditions, const ImageHeader& header)
        : header_(header), renditions_(renditions), unread_(true) {
        // Unlike the constructor above, this one needs a non-null renditions pointer, as it is the
        // only source of the picture's bytes.
        renditions_->AddRef();
    }
    // decoded_ is set from the start, so Pixels never turns to the empty bytes_. The header's
    // format is not set from any file.
    explicit Image(DecodedImage pixels) : decoded_(std::make_shared<const DecodedImage>(std::move(pixels))) {
        header_.width = decoded_->width;
        header_.height = decoded_->height;
        header_.bitsPerPixel = 32;
        header_.hasAlpha = AnyTransparency(*decoded_);
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerInterface(iid, object, {IID_IImage});
    }

    HRESULT GetPhysicalDimension(SIZE* size) override {
        if (size == nullptr) return E_POINTER;
        // Pixels divided by dots per inch, times 2540: 96 pixels at the default 96 dpi give 2540,
        // which is one inch.
        size->cx = static_cast<LONG>(std::lround(header_.width * kHundredthsOfMillimetrePerInch / XDpi()));
        size->cy = static_cast<LONG>(std::lround(header_.height * kHundredthsOfMillimetrePerInch / YDpi()));
        return S_OK;
    }

    HRESULT GetImageInfo(ImageInfo* info) override {
        if (info == nullptr) return E_POINTER;
        *info = {};
        info->RawDataFormat = RawFormatOf(header_.format);
        info->PixelFormat = PixelFormatOf(header_);
        info->Width = static_cast<UINT>(header_.width);
        info->Height = static_cast<UINT>(header_.height);
        info->TileWidth = info->Width;
        info->TileHeight = info->Height;
        info->Xdpi = XDpi();
        info->Ydpi = YDpi();
        info->Flags = ColourSpaceOf(header_) | ImageFlagsHasRealPixelSize | ImageFlagsReadOnly;
        if (header_.hasAlpha) info->Flags |= ImageFlagsHasAlpha;
        // Xdpi and Ydpi are filled in either way. This flag tells a caller that both came from the
        // header and not from the default.
        if (header_.xDpi > 0 && header_.yDpi > 0) info->Flags |= ImageFlagsHasRealDPI;
        return S_OK;
    }

    HRESULT Draw(HDC dc, const RECT* destination, const RECT* source) override {
        if (dc == nullptr) return E_INVALIDARG;
        if (destination == nullptr) return E_POINTER;
        // The edges are widened before subtracting, since the difference of two extreme LONG
        // values does not fit in 32 bits.
        const std::int64_t width = std::int64_t{destination->right} - destination->left;
        const std::int64_t height = std::int64_t{destination->bottom} - destination->top;
        if (width <= 0 || height <= 0 || !WithinImageLimits(width, height)) return E_INVALIDARG;

        std::shared_ptr<const DecodedImage> pixels;
        // The destination size is a fair decoding hint only for the whole picture. With a source
        // rectangle it describes just a part: a quarter of the width drawn 100 pixels wide needs
        // about 400 pixels across the full picture.
        const DecodeRequest request = source == nullptr
                                          ? DecodeRequest{static_cast<int>(width), static_cast<int>(height)}
                                          : DecodeRequest{};
        HRESULT result = Pixels(request, pixels);
        if (FAILED(result)) return result;

        // The area is in pixels of the decoded image, which may be of another size than the header
        // says.
        SourceArea area{0, 0, static_cast<double>(pixels->width), static_cast<double>(pixels->height)};
        if (source != nullptr && FAILED(result = AreaOf(*source, *pixels, area))) return result;

        const DecodedImage* drawn = pixels.get();
        DecodedImage scaled;
        // A whole picture already at the destination size skips resampling. The check uses the
        // decoded size, as Pixels may return a cached full-size image whatever was requested.
        const bool asItIs = source == nullptr && pixels->width == width && pixels->height == height;
        if (!asItIs) {
            result = Resample(*pixels, area, static_cast<int>(width), static_cast<int>(height), scaled);
            if (FAILED(result)) return result;
            // drawn points into either pixels or scaled, so both must live until the blend is
            // done.
            drawn = &scaled;
        }
        return gdi::BlendArgb(dc, destination->left, destination->top, drawn->pixels.data(), drawn->width,
                              drawn->height, drawn->width)
                   ? S_OK
                   : E_FAIL;
    }

    HRESULT GetThumbnailImage(UINT width, UINT height, IImage** thumbnail) override {
        if (thumbnail == nullptr) return E_POINTER;
        *thumbnail = nullptr;
        if (width == 0 || height == 0) return E_INVALIDARG;
        if (!WithinImageLimits(width, height)) return E_OUTOFMEMORY;
        DecodedImage scaled;
        // The buffer is allocated before FindRendition is asked to fill it. Only S_OK counts as
        // found. Anything else, including a failed allocation, falls through to making the
        // thumbnail from the picture.
        if (renditions_ != nullptr &&
            SUCCEEDED(AllocateImage(scaled, static_cast<int>(width), static_cast<int>(height))) &&
            renditions_->FindRendition(ThumbnailMaker(), width, height, scaled.pixels.data()) == S_OK) {
            return CreateImageFromPixels(std::move(scaled), thumbnail);
        }
        std::shared_ptr<const DecodedImage> pixels;
        HRESULT result = Pixels(DecodeRequest{static_cast<int>(width), static_cast<int>(height)}, pixels);
        if (FAILED(result)) return result;
        result = Resample(*pixels, static_cast<int>(width), static_cast<int>(height), scaled);
        if (FAILED(result)) return result;
        // The outcome is ignored because the thumbnail is good even if it could not be kept. This
        // has to come before the move below empties scaled.
        if (renditions_ != nullptr)
            static_cast<void>(
                renditions_->KeepRendition(ThumbnailMaker(), width, height, scaled.pixels.data()));
        return CreateImageFromPixels(std::move(scaled), thumbnail);
    }

private:
    ~Image() {
        if (renditions_ != nullptr) renditions_->Release();
    }

    double XDpi() const { return header_.xDpi > 0 ? header_.xDpi : kDefaultDpi; }
    double YDpi() const { return header_.yDpi > 0 ? header_.yDpi : kDefaultDpi; }

    // The pixels, decoded for about the asked size; a full-size decode is kept for the next call.
    HRESULT Pixels(const DecodeRequest& request, std::shared_ptr<const DecodedImage>& pixels) {
        // Held through fetching and decoding, so concurrent callers wait and can then share the
        // cached result. The shared pointer keeps the pixels alive after the lock is released.
        std::lock_guard guard(lock_);
        // The cached image is returned whatever size was requested, so callers must resample to
        // the size they need.
        if (decoded_) {
            pixels = decoded_;
            return S_OK;
        }
        if (unread_) {
            // unread_ is cleared only after a successful copy, so a failed one is tried again on
            // the next call.
            if (const HRESULT copied = renditions_->CopyPicture(bytes_); FAILED(copied)) return copied;
            unread_ = false;
        }
        auto decoded = std::make_shared<DecodedImage>();
        const HRESULT result = DecodeImage(bytes_, request, *decoded);
        if (FAILED(result)) return result;
        // A reduced decode is not kept, because it would then be served to later, larger requests.
        // The assignment must come before the move, which empties decoded.
        if (decoded->width == header_.width && decoded->height == header_.height) decoded_ = decoded;
        pixels = std::move(decoded);
        return S_OK;
    }

    // A source rectangle in hundredths of a millimetre, as pixels of `pixels`; clipped to the picture.
    HRESULT AreaOf(const RECT& source, const DecodedImage& pixels, SourceArea& area) const {
        // The first factor turns hundredths of a millimetre into picture pixels, the second
        // adjusts for a reduced decode. At 96 dpi, for a 200-pixel width decoded to 100, an offset
        // of 2540 gives 96 * 100 / 200 = 48.
        const double xScale = XDpi() / kHundredthsOfMillimetrePerInch * pixels.width / header_.width;
        const double yScale = YDpi() / kHundredthsOfMillimetrePerInch * pixels.height / header_.height;
        const double left = std::max(0.0, source.left * xScale);
        const double top = std::max(0.0, source.top * yScale);
        const double right = std::min(static_cast<double>(pixels.width), source.right * xScale);
        const double bottom = std::min(static_cast<double>(pixels.height), source.bottom * yScale);
        // Refuses rectangles that are empty or inverted, and those that lie wholly outside the
        // picture and so have nothing left after clipping.
        if (source.right <= source.left || source.bottom <= source.top || right <= left || bottom <= top) {
            return E_INVALIDARG;
        }
        area = {left, top, right - left, bottom - top};
        return S_OK;
    }

    std::vector<std::uint8_t> bytes_;  // under lock_ while unread_
    // Written only during construction, so the information methods read it without the lock.
    ImageHeader header_;
    IPictureRenditions* const renditions_ = nullptr;  // held
    bool unread_ = false;                             // bytes_ still to be read from renditions_
    // Guards bytes_, unread_ and decoded_.
    std::mutex lock_;
    // Empty until a full-size decode succeeds, and not replaced once set.
    std::shared_ptr<const DecodedImage> decoded_;
};

}  // namespace

HRESULT CreateImageFromBytes(std::vector<std::uint8_t> bytes, IImage** image,
                             IPictureRenditions* renditions) {
    if (image == nullptr) return E_POINTER;
    *image = nullptr;
    ImageHeader header;
    // Only the header is parsed here, so damage further into the file shows up later, when pixels
    // are first needed.
    const HRESULT result = ReadImageHeader(bytes, header);
    if (FAILED(result)) return result;
    try {
        *image = new Image(std::move(bytes), header, renditions);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Lets CreateImageFromKeptDescription build the image next time without the file's bytes. A
    // failure to keep it is ignored, as the image is already complete.
    if (renditions != nullptr) {
        std::uint8_t description[kDescriptionSize];
        Describe(header, description);
        static_cast<void>(renditions->KeepDescription(ThumbnailMaker(), description, kDescriptionSize));
    }
    return S_OK;
}

HRESULT CreateImageFromKeptDescription(IPictureRenditions* renditions, IImage** image) {
    if (image == nullptr) return E_POINTER;
    *image = nullptr;
    std::uint8_t description[kDescriptionSize];
    ImageHeader header;
    // The order matters: description is uninitialised until FindDescription returns S_OK, and only
    // then may ReadDescription look at it.
    if (renditions == nullptr ||
        renditions->FindDescription(ThumbnailMaker(), description, kDescriptionSize) != S_OK ||
        !ReadDescription(description, header)) {
        // S_FALSE means that no usable description was kept. It passes SUCCEEDED while the image
        // is null, so callers must compare with S_OK.
        return S_FALSE;
    }
    try {
        *image = new Image(renditions, header);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CreateImageFromPixels(DecodedImage pixels, IImage** image) {
    if (image == nullptr) return E_POINTER;
    *image = nullptr;
    // The pixel count must match the dimensions exactly, since later code walks the buffer by
    // width and height. The width is widened first so that the product is not computed in int.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.pixels.size() != static_cast<std::size_t>(pixels.width) * pixels.height) {
        return E_INVALIDARG;
    }
    // This also covers the shared pixel holder that the constructor allocates.
    try {
        *image = new Image(std::move(pixels));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace imaging
