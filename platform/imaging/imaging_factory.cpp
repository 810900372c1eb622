// The imaging factory class: images from streams, device files and memory, over the decoders.
#include <atomic>
#include <cstring>
#include <new>

#include "platform/imaging/encoded_bytes.h"
#include "platform/imaging/image_object.h"
#include "platform/imaging/imaging.h"

namespace imaging {
namespace {

class ImagingFactory final : public IImagingFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IImagingFactory) {
            *object = static_cast<IImagingFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

    HRESULT CreateImageFromStream(IStream* stream, IImage** image) override {
        if (image == nullptr) return E_POINTER;
        *image = nullptr;
        if (stream == nullptr) return E_POINTER;
        std::vector<std::uint8_t> bytes;
        const HRESULT result = ReadStreamBytes(stream, bytes);
        if (FAILED(result)) return result;
        return CreateImageFromBytes(std::move(bytes), image);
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

    std::atomic<ULONG> references_{1};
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
