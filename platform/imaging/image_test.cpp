#include "platform/imaging/imaging.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <tuple>

#include "platform/base/scratch_device.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/decode_image.h"
#include "platform/imaging/picture_renditions.h"
#include "platform/imaging/test_images.h"

namespace imaging {
namespace {

using testing::Argb;

// Holds one reference and releases it.
template <typename T>
class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object_ != nullptr) object_->Release();
    }
    T** Out() { return &object_; }
    T* operator->() const { return object_; }
    T* get() const { return object_; }

private:
    T* object_ = nullptr;
};

class ImagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        RegisterImagingClasses();
        ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                   reinterpret_cast<void**>(factory_.Out())),
                  S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    HRESULT FromBytes(const std::vector<std::uint8_t>& bytes, Held<IImage>& image) {
        return factory_->CreateImageFromBuffer(bytes.data(), static_cast<UINT>(bytes.size()), image.Out());
    }

    Held<IImagingFactory> factory_;
};

std::vector<std::uint8_t> Png(int width, int height, const std::vector<std::uint16_t>& rgbaSamples) {
    testing::PngPicture picture;
    picture.width = width, picture.height = height, picture.colourType = 6, picture.bitDepth = 8;
    picture.samples = rgbaSamples;
    return testing::EncodePng(picture);
}

std::vector<std::uint8_t> UniformBmp(int width, int height, std::uint8_t blue, std::uint8_t green,
                                     std::uint8_t red) {
    testing::BmpPicture picture;
    picture.width = width, picture.height = height, picture.bitsPerPixel = 24;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    picture.rows.assign(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.rows.data() + stride * y + 3 * x;
            p[0] = blue, p[1] = green, p[2] = red;
        }
    }
    return testing::EncodeBmp(picture);
}

// A 24-bit section filled white in a memory context, as pictures are rendered.
class WhiteCanvas {
public:
    WhiteCanvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {kBITMAPINFOHEADERSize, width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, width, height};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    WhiteCanvas(const WhiteCanvas&) = delete;
    WhiteCanvas& operator=(const WhiteCanvas&) = delete;
    ~WhiteCanvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

TEST_F(ImagingTest, reference_counts_are_exact) {
    Held<IImage> image;
    ASSERT_EQ(FromBytes(UniformBmp(2, 2, 1, 2, 3), image), S_OK);
    EXPECT_EQ(image->AddRef(), 2u);
    EXPECT_EQ(image->Release(), 1u);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(image->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown->Release(), 1u);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(image->QueryInterface(IID_IImagingFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(factory_->AddRef(), 2u);
    EXPECT_EQ(factory_->Release(), 1u);
}

TEST_F(ImagingTest, image_info_comes_from_the_header) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        GUID format;
        UINT width, height;
        bool alpha;
    };
    const Case cases[] = {
        {"png with alpha", Png(3, 2, std::vector<std::uint16_t>(24, 128)), ImageFormatPNG, 3, 2, true},
        {"jpeg", testing::EncodeJpeg(40, 30, 3, testing::PhotoSamples(40, 30, 3), 85), ImageFormatJPEG, 40,
         30, false},
        {"bmp", UniformBmp(5, 7, 0, 0, 0), ImageFormatBMP, 5, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Held<IImage> image;
        ASSERT_EQ(FromBytes(c.bytes, image), S_OK);
        ImageInfo info{};
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_TRUE(info.RawDataFormat == c.format);
        EXPECT_EQ(info.Width, c.width);
        EXPECT_EQ(info.Height, c.height);
        EXPECT_EQ((info.Flags & ImageFlagsHasAlpha) != 0, c.alpha);
        EXPECT_EQ(info.PixelFormat, c.alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB);
    }
}

TEST_F(ImagingTest, what_is_not_a_picture_gives_no_image) {
    const std::vector<std::uint8_t> text = {'B', 'M', 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't'};
    Held<IImage> image;
    EXPECT_TRUE(FAILED(FromBytes(text, image)));
    EXPECT_EQ(image.get(), nullptr);
    EXPECT_TRUE(FAILED(FromBytes({}, image)));
    EXPECT_EQ(factory_->CreateImageFromStream(nullptr, image.Out()), E_POINTER);
}

TEST_F(ImagingTest, thumbnails_have_exactly_the_asked_size) {
    const auto photo = testing::EncodeJpeg(640, 480, 3, testing::PhotoSamples(640, 480, 11), 85);
    const auto tall = Png(480, 640, std::vector<std::uint16_t>(480 * 640 * 4, 200));
    const auto small = UniformBmp(10, 10, 30, 20, 10);
    struct Case {
        const std::vector<std::uint8_t>& bytes;
        UINT width, height;
    };
    const Case cases[] = {
        {photo, 34, 26}, {tall, 26, 34}, {small, 34, 34}, {small, 68, 68}, {photo, 640, 480}};
    for (const auto& c : cases) {
        Held<IImage> image, thumbnail;
        ASSERT_EQ(FromBytes(c.bytes, image), S_OK);
        ASSERT_EQ(image->GetThumbnailImage(c.width, c.height, thumbnail.Out()), S_OK);
        ImageInfo info{};
        ASSERT_EQ(thumbnail->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.Width, c.width);
        EXPECT_EQ(info.Height, c.height);
    }
    Held<IImage> image, thumbnail;
    ASSERT_EQ(FromBytes(small, image), S_OK);
    EXPECT_EQ(image->GetThumbnailImage(0, 34, thumbnail.Out()), E_INVALIDARG);
    EXPECT_EQ(image->GetThumbnailImage(100000, 34, thumbnail.Out()), E_OUTOFMEMORY);
    EXPECT_EQ(thumbnail.get(), nullptr);
}

TEST_F(ImagingTest, thumbnail_of_a_checkerboard_averages_its_squares) {
    // 4 x 4 one-pixel checkerboard to 2 x 2 is mid grey; drawn 1:1 onto a canvas it stays so.
    testing::BmpPicture board;
    board.width = 4, board.height = -4, board.bitsPerPixel = 24;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) board.rows.insert(board.rows.end(), 3, ((x + y) % 2) ? 255 : 0);
    }
    Held<IImage> image, thumbnail;
    ASSERT_EQ(FromBytes(testing::EncodeBmp(board), image), S_OK);
    ASSERT_EQ(image->GetThumbnailImage(2, 2, thumbnail.Out()), S_OK);
    WhiteCanvas canvas(2, 2);
    const RECT all{0, 0, 2, 2};
    ASSERT_EQ(thumbnail->Draw(canvas.dc(), &all, nullptr), S_OK);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(canvas.At(i % 2, i / 2), RGB(128, 128, 128));
}

TEST_F(ImagingTest, transparent_parts_show_the_white_beneath) {
    // Opaque red, half-transparent black, fully transparent green.
    Held<IImage> image;
    ASSERT_EQ(FromBytes(Png(3, 1, {255, 0, 0, 255, 0, 0, 0, 128, 0, 255, 0, 0}), image), S_OK);
    WhiteCanvas canvas(3, 1);
    const RECT all{0, 0, 3, 1};
    ASSERT_EQ(image->Draw(canvas.dc(), &all, nullptr), S_OK);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 0), RGB(127, 127, 127));
    EXPECT_EQ(canvas.At(2, 0), RGB(255, 255, 255));
}

TEST_F(ImagingTest, draw_scales_to_the_destination_and_takes_a_source_part) {
    // Left half blue, right half red; physical size from 96 dots per inch.
    std::vector<std::uint16_t> samples;
    for (int x = 0; x < 4; ++x)
        samples.insert(samples.end(),
                       {std::uint16_t(x < 2 ? 0 : 255), 0, std::uint16_t(x < 2 ? 255 : 0), 255});
    Held<IImage> image;
    ASSERT_EQ(FromBytes(Png(4, 1, samples), image), S_OK);
    SIZE physical{};
    ASSERT_EQ(image->GetPhysicalDimension(&physical), S_OK);
    EXPECT_EQ(physical.cx, 106);  // 4 pixels at 96 per inch, in hundredths of a millimetre
    EXPECT_EQ(physical.cy, 26);

    WhiteCanvas canvas(8, 3);
    const RECT wide{0, 1, 8, 3};
    ASSERT_EQ(image->Draw(canvas.dc(), &wide, nullptr), S_OK);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(0, 2), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(7, 1), RGB(255, 0, 0));

    const RECT rightHalf{physical.cx / 2, 0, physical.cx, physical.cy};
    ASSERT_EQ(image->Draw(canvas.dc(), &wide, &rightHalf), S_OK);
    EXPECT_EQ(canvas.At(0, 2), RGB(255, 0, 0));

    const RECT inverted{4, 0, 2, 1};
    EXPECT_EQ(image->Draw(canvas.dc(), &inverted, nullptr), E_INVALIDARG);
    EXPECT_EQ(image->Draw(nullptr, &wide, nullptr), E_INVALIDARG);
}

TEST_F(ImagingTest, images_come_from_streams_and_device_files) {
    const auto bytes = UniformBmp(3, 3, 9, 9, 9);
    IStream* stream = CreateMemoryStream(bytes.data(), bytes.size());
    Held<IImage> fromStream;
    EXPECT_EQ(factory_->CreateImageFromStream(stream, fromStream.Out()), S_OK);
    stream->Release();

    ScratchDevice device;
    std::ofstream(device.Files("Face.BMP"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Held<IImage> fromFile, missing;
    ASSERT_EQ(factory_->CreateImageFromFile(u"\\face.bmp", fromFile.Out()), S_OK);
    ImageInfo info{};
    ASSERT_EQ(fromFile->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 3u);
    EXPECT_TRUE(FAILED(factory_->CreateImageFromFile(u"\\missing.bmp", missing.Out())));
    EXPECT_TRUE(FAILED(factory_->CreateImageFromFile(u"\\..\\registry.reg", missing.Out())));
    EXPECT_EQ(missing.get(), nullptr);
}

// A stored picture's stream as the store hands it out: it keeps the thumbnails offered to it.
class KeepingStream final : public ComObject<IStream>, public IPictureRenditions {
public:
    explicit KeepingStream(const std::vector<std::uint8_t>& bytes)
        : picture(bytes), inner_(CreateMemoryStream(bytes.data(), bytes.size())) {}

    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IPictureRenditions)
            return AnswerInterface(iid, object, {IID_ISequentialStream, IID_IStream});
        *object = static_cast<IPictureRenditions*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        ++reads;
        return inner_->Read(buffer, count, read);
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        return inner_->Write(buffer, count, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        return inner_->Seek(move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override { return inner_->SetSize(size); }
    HRESULT Commit(DWORD flags) override { return inner_->Commit(flags); }
    HRESULT Revert() override { return inner_->Revert(); }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return inner_->Stat(stat, flags); }

    HRESULT FindRendition(const char* maker, UINT width, UINT height, std::uint32_t* pixels) override {
        ++finds;
        const auto found = kept.find({maker, width, height});
        if (found == kept.end()) return S_FALSE;
        std::copy(found->second.begin(), found->second.end(), pixels);
        return S_OK;
    }
    HRESULT KeepRendition(const char* maker, UINT width, UINT height, const std::uint32_t* pixels) override {
        kept[{maker, width, height}].assign(pixels, pixels + std::size_t{width} * height);
        return S_OK;
    }

    HRESULT FindDescription(const char* maker, std::uint8_t* bytes, UINT size) override {
        const auto found = descriptions.find(maker);
        if (found == descriptions.end() || found->second.size() != size) return S_FALSE;
        std::copy(found->second.begin(), found->second.end(), bytes);
        return S_OK;
    }
    HRESULT KeepDescription(const char* maker, const std::uint8_t* bytes, UINT size) override {
        descriptions[maker].assign(bytes, bytes + size);
        return S_OK;
    }
    HRESULT CopyPicture(std::vector<std::uint8_t>& bytes) override {
        ++copies;
        bytes = picture;
        return S_OK;
    }

    std::vector<std::uint8_t> picture;
    std::map<std::tuple<std::string, UINT, UINT>, std::vector<std::uint32_t>> kept;
    std::map<std::string, std::vector<std::uint8_t>> descriptions;
    int finds = 0, reads = 0, copies = 0;

private:
    ~KeepingStream() { inner_->Release(); }
    IStream* inner_;
};

// Every pixel of a 32-bit image, drawn as it is.
std::vector<std::uint32_t> PixelsOf(IImage* image) {
    ImageInfo info{};
    EXPECT_EQ(image->GetImageInfo(&info), S_OK);
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bitmapInfo{};
    bitmapInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bitmapInfo.bmiHeader.biWidth = static_cast<LONG>(info.Width);
    bitmapInfo.bmiHeader.biHeight = -static_cast<LONG>(info.Height);
    bitmapInfo.bmiHeader.biPlanes = 1;
    bitmapInfo.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = SelectObject(dc, bitmap);
    const RECT whole{0, 0, static_cast<LONG>(info.Width), static_cast<LONG>(info.Height)};
    EXPECT_EQ(image->Draw(dc, &whole, nullptr), S_OK);
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + std::size_t{info.Width} * info.Height);
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

TEST_F(ImagingTest, a_thumbnail_kept_by_the_stream_is_the_one_made_and_is_used_instead_of_decoding) {
    const auto photo = testing::EncodeJpeg(64, 48, 3, testing::PhotoSamples(64, 48, 5), 85);
    auto* stream = new KeepingStream(photo);
    Held<IImage> image, made, again;
    ASSERT_EQ(factory_->CreateImageFromStream(stream, image.Out()), S_OK);
    ASSERT_EQ(image->GetThumbnailImage(34, 26, made.Out()), S_OK);
    ASSERT_EQ(stream->kept.size(), 1u);
    const auto& [key, pixels] = *stream->kept.begin();
    EXPECT_EQ(std::get<0>(key), ThumbnailMaker());
    EXPECT_EQ(std::get<1>(key), 34u);
    EXPECT_EQ(std::get<2>(key), 26u);
    EXPECT_EQ(pixels.size(), 34u * 26u);

    // What the stream gives back is what is drawn, whatever the picture holds.
    Held<IImage> plain, fromBytes;
    ASSERT_EQ(FromBytes(photo, plain), S_OK);
    ASSERT_EQ(plain->GetThumbnailImage(34, 26, fromBytes.Out()), S_OK);
    EXPECT_EQ(PixelsOf(made.get()), PixelsOf(fromBytes.get()));
    stream->kept.begin()->second.assign(34 * 26, 0xFF102030);
    ASSERT_EQ(image->GetThumbnailImage(34, 26, again.Out()), S_OK);
    for (std::uint32_t pixel : PixelsOf(again.get())) ASSERT_EQ(pixel & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(stream->kept.size(), 1u);

    // A stream read from elsewhere than its start is not the whole picture: nothing is asked of it.
    Held<IImage> part, partThumbnail;
    LARGE_INTEGER two{};
    two.QuadPart = 2;
    ASSERT_EQ(stream->Seek(two, STREAM_SEEK_SET, nullptr), S_OK);
    const int findsBefore = stream->finds;
    if (SUCCEEDED(factory_->CreateImageFromStream(stream, part.Out())))
        static_cast<void>(part->GetThumbnailImage(34, 26, partThumbnail.Out()));
    EXPECT_EQ(stream->finds, findsBefore);
    stream->Release();
}

TEST_F(ImagingTest, a_picture_described_before_is_read_only_once_it_must_be_decoded) {
    const auto photo = testing::EncodeJpeg(64, 48, 3, testing::PhotoSamples(64, 48, 5), 85);
    auto* stream = new KeepingStream(photo);
    Held<IImage> first, firstThumbnail;
    ASSERT_EQ(factory_->CreateImageFromStream(stream, first.Out()), S_OK);
    ASSERT_EQ(first->GetThumbnailImage(34, 26, firstThumbnail.Out()), S_OK);
    ASSERT_EQ(stream->descriptions.size(), 1u);
    ImageInfo described{}, decoded{};
    ASSERT_EQ(first->GetImageInfo(&decoded), S_OK);

    const int readsBefore = stream->reads;
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    Held<IImage> second, secondThumbnail;
    ASSERT_EQ(factory_->CreateImageFromStream(stream, second.Out()), S_OK);
    ASSERT_EQ(second->GetImageInfo(&described), S_OK);
    EXPECT_EQ(std::memcmp(&described, &decoded, sizeof described), 0) << "the same description";
    ASSERT_EQ(second->GetThumbnailImage(34, 26, secondThumbnail.Out()), S_OK);
    EXPECT_EQ(PixelsOf(secondThumbnail.get()), PixelsOf(firstThumbnail.get()));
    EXPECT_EQ(stream->reads, readsBefore);
    EXPECT_EQ(stream->copies, 0);

    // Drawing it whole needs the picture: read once, and drawn as the first image draws.
    EXPECT_EQ(PixelsOf(second.get()), PixelsOf(first.get()));
    EXPECT_EQ(stream->copies, 1);

    // A damaged description is not used: the picture is read as always.
    stream->descriptions.begin()->second[1] = 0x77;
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    Held<IImage> third;
    ASSERT_EQ(factory_->CreateImageFromStream(stream, third.Out()), S_OK);
    EXPECT_GT(stream->reads, readsBefore);
    stream->Release();
}

TEST_F(ImagingTest, a_corrupt_picture_fails_when_drawn_and_leaks_nothing) {
    auto bytes = Png(8, 8, std::vector<std::uint16_t>(8 * 8 * 4, 77));
    bytes[bytes.size() - 20] ^= 0xFF;  // inside the compressed pixels
    Held<IImage> image, thumbnail;
    ASSERT_EQ(FromBytes(bytes, image), S_OK);  // the header is sound
    EXPECT_TRUE(FAILED(image->GetThumbnailImage(4, 4, thumbnail.Out())));
    WhiteCanvas canvas(8, 8);
    const RECT all{0, 0, 8, 8};
    EXPECT_TRUE(FAILED(image->Draw(canvas.dc(), &all, nullptr)));
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 255, 255));
}

}  // namespace
}  // namespace imaging
