// The imaging factory class: images from streams, device files and memory, over the decoders.
#include <atomic>
#include <cstring>
#include <new>

#include "platform/com/com_ref.h"
#include "platform/imaging/encoded_bytes.h"
#include "platform/imaging/image_object.h"
#include "platform/imaging/imaging.h"

namespace imaging {
namespace {

class ImagingFactory final : public ComObject<IImagingFactory> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerInterface(iid, object, {IID_IImagingFactory});
    }

    HRESULT CreateImageFromStream(IStream* stream, IImage** image) override {
        if (image == nullptr) return E_POINTER;
        *image = nullptr;
        if (stream == nullptr) return E_POINTER;
        // Only a stream read from its start is the whole picture its kept thumbnails were made of.
        ComRef<IPictureRenditions> renditions;
        ULARGE_INTEGER at{};
        if (FAILED(stream->QueryInterface(IID_IPictureRenditions, renditions.OutVoid())) ||
            FAILED(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &at)) || at.QuadPart != 0) {
            renditions.Reset();
        }
        // A picture described before is read only once it must be decoded.
        if (renditions && CreateImageFromKeptDescription(renditions.Get(), image) == S_OK) return S_OK;
        std::vector<std::uint8_t> bytes;
        const HRESULT result = ReadStreamBytes(stream, bytes);
        if (FAILED(result)) return result;
        return CreateImageFromBytes(std::move(bytes), image, renditions.Get());
    }

    HRESULT CreateImageFromFile(LPCWSTR fileName, IImage** image) override {
        if (image == nullptr) return E_POINTER;
        *image = nullptr;
        if (fileName == nullptr) return E_POINTER;
        std::vector<std::uint8_t> bytes;
        const HRESULT result = ReadDeviceFileBytes(fileName, bytes);
        if (FAILED(result)) return result;
        return CreateImageFromBytes(std::move(bytes), image);
    }

    HRESULT CreateImageFromBuffer(const void* buffer, UINT size, IImage** image) override {
        if (image == nullptr) return E_POINTER;
        *image = nullptr;
        if (buffer == nullptr && size != 0) return E_POINTER;
        if (size > kMaxEncodedBytes) return E_OUTOFMEMORY;
        std::vector<std::uint8_t> bytes;
        try {
            bytes.resize(size);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (size != 0) std::memcpy(bytes.data(), buffer, size);
        return CreateImageFromBytes(std::move(bytes), image);
    }

private:
    ~ImagingFactory() = default;
};

HRESULT CreateImagingFactory(REFIID iid, void** object) {
    auto* factory = new (std::nothrow) ImagingFactory;
    if (factory == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

}  // namespace
}  // namespace imaging

void RegisterImagingClasses() {
    CoRegisterClass(CLSID_ImagingFactory, imaging::CreateImagingFactory);
}
