// Picture streams that lie: about their size (Stat and Seek say one thing, Read gives another), about how
// much a read gave, or that never end or fail half-way. The imaging service must give no picture and
// fail cleanly, or the picture the bytes really hold; it never reads past a buffer or without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/com/com_ref.h"
#include "platform/imaging/decode_image.h"
#include "platform/imaging/imaging.h"
#include "platform/imaging/test_images.h"

namespace {

struct Lies {
    ULONGLONG statedSize = 0;          // what Stat and a seek to the end answer
    ULONG overclaim = 0;               // added to what each read reports
    bool endless = false;              // the bytes repeat for ever
    std::size_t failAfter = SIZE_MAX;  // a read past this many bytes fails
};

class LyingStream final : public IStream {
public:
    LyingStream(std::vector<std::uint8_t> bytes, Lies lies) : bytes_(std::move(bytes)), lies_(lies) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override { return --references_; }  // lives on the test's stack

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (position_ >= lies_.failAfter) return STG_E_READFAULT;
        ULONG given = 0;
        auto* out = static_cast<std::uint8_t*>(buffer);
        while (given < count && !bytes_.empty()) {
            std::size_t at = position_ % bytes_.size();
            if (!lies_.endless && position_ >= bytes_.size()) break;
            const std::size_t run = std::min<std::size_t>(count - given, bytes_.size() - at);
            std::memcpy(out + given, bytes_.data() + at, run);
            given += static_cast<ULONG>(run);
            position_ += run;
        }
        claimed_ += given + lies_.overclaim;
        if (read != nullptr) *read = given + lies_.overclaim;
        return S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        const LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                              : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position_)
                                                          : static_cast<LONGLONG>(lies_.statedSize);
        if (base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<std::size_t>(base + move.QuadPart);
        if (position != nullptr) position->QuadPart = position_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = lies_.statedSize;
        return S_OK;
    }

    // The bytes the stream said it gave, in all its reads.
    std::size_t Claimed() const { return claimed_; }

private:
    std::vector<std::uint8_t> bytes_;
    Lies lies_;
    std::size_t position_ = 0;
    std::size_t claimed_ = 0;
    std::atomic<ULONG> references_{1};
};

std::vector<std::uint8_t> Png3x2() {
    imaging::testing::PngPicture picture;
    picture.width = 3, picture.height = 2, picture.colourType = 2, picture.bitDepth = 8;
    picture.samples.assign(3 * 2 * 3, 200);
    return imaging::testing::EncodePng(picture);
}

class PictureStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        RegisterImagingClasses();
        ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                   factory_.OutVoid()),
                  S_OK);
    }
    void TearDown() override {
        factory_.Reset();
        CoUninitialize();
    }
    ComRef<IImagingFactory> factory_;
};

TEST_F(PictureStream, a_stream_that_lies_gives_no_picture_or_only_what_it_holds) {
    const std::vector<std::uint8_t> png = Png3x2();
    const std::vector<std::uint8_t> half(png.begin(), png.begin() + png.size() / 2);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Lies lies;
        bool picture;  // whether the bytes read hold a whole picture
    };
    const Case cases[] = {
        {"says a megabyte, holds half a picture", half, {1u << 20}, false},
        {"says four gigabytes, holds nothing", {}, {1ull << 32}, false},
        {"says ten bytes, holds a whole picture", png, {10}, true},
        {"says nothing, holds a whole picture", png, {0}, true},
        {"claims more than each read gave", png, {png.size(), 7}, false},
        {"fails half-way", png, {png.size(), 0, false, png.size() / 2}, false},
        {"never ends", png, {png.size(), 0, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LyingStream stream(c.bytes, c.lies);
        IImage* const unanswered = reinterpret_cast<IImage*>(1);  // a failure must clear it
        IImage* answered = unanswered;
        const HRESULT result = factory_->CreateImageFromStream(&stream, &answered);
        ComRef<IImage> image(answered != unanswered ? answered : nullptr);
        if (!c.picture) {
            EXPECT_TRUE(FAILED(result));
            EXPECT_EQ(answered, nullptr);
            EXPECT_LE(stream.Claimed(), imaging::kMaxEncodedBytes + 2 * 65536) << "read past the limit";
            continue;
        }
        ASSERT_EQ(result, S_OK);
        ImageInfo info{};
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.Width, 3u);
        EXPECT_EQ(info.Height, 2u);
        ComRef<IImage> thumbnail;
        ASSERT_EQ(image->GetThumbnailImage(2, 2, thumbnail.Out()), S_OK);
    }
}

}  // namespace
