// The component library: class registration, per-thread initialisation, strings and memory streams.
#include "platform/com/com.h"

#include "platform/com/stream_bytes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace {

struct RegisteredClass {
    CLSID clsid;
    ClassFactory factory;
};

// The lock and the list are built on first use, so a registration made during static
// initialisation of another source file still finds them ready.
std::mutex& ClassLock() {
    static std::mutex lock;
    return lock;
}
std::vector<RegisteredClass>& Classes() {
    static std::vector<RegisteredClass> classes;
    return classes;
}

// Initialisations still open on this thread; at zero CoCreateInstance refuses to run.
thread_local int initialiseCount = 0;

}  // namespace

HRESULT CoInitializeEx(void*, DWORD) {
    ++initialiseCount;
    // A nested call answers S_FALSE but has been counted too, so it needs its own CoUninitialize.
    return initialiseCount == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    // A surplus call stops at zero. At -1 the next CoInitializeEx would only reach 0, and
    // CoCreateInstance would still refuse.
    if (initialiseCount > 0) --initialiseCount;
}

void CoRegisterClass(REFCLSID clsid, ClassFactory factory) {
    std::lock_guard guard(ClassLock());
    auto& classes = Classes();
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](const RegisteredClass& c) { return c.clsid == clsid; });
    // Registering an id again replaces its factory in place, so the list holds one entry per id.
    if (it != classes.end()) {
        it->factory = factory;
    } else {
        classes.push_back({clsid, factory});
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (initialiseCount == 0) return CO_E_NOTINITIALIZED;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    ClassFactory factory = nullptr;
    {
        // The lock covers the lookup only. The factory runs after it is released, so it may itself
        // register or create classes without deadlocking on this non-recursive mutex.
        std::lock_guard guard(ClassLock());
        for (const auto& c : Classes()) {
            if (c.clsid == clsid) factory = c.factory;
        }
    }
    // An id registered with a null factory is answered like an unknown one.
    if (factory == nullptr) return REGDB_E_CLASSNOTREG;
    return factory(iid, object);
}

// A BSTR's block: a 32-bit byte count, then the characters and a terminator.
BSTR SysAllocStringLen(const WCHAR* text, UINT length) {
    // The limit keeps the byte count, at most 0x7FFFFFE0, and the block size around it from
    // wrapping in 32 bits.
    if (length > 0x3FFFFFF0u) return nullptr;
    auto* block = static_cast<std::uint8_t*>(std::malloc(sizeof(DWORD) + (length + 1u) * sizeof(WCHAR)));
    if (block == nullptr) return nullptr;
    // The stored count leaves out the terminator: three characters store 6, in a block of 4 + 8 =
    // 12 bytes.
    const DWORD bytes = length * static_cast<DWORD>(sizeof(WCHAR));
    std::memcpy(block, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<WCHAR*>(block + sizeof(DWORD));
    if (text != nullptr) {
        std::memcpy(chars, text, length * sizeof(WCHAR));
    } else {
        // Without a source the caller gets `length` zeroed characters to fill in.
        std::memset(chars, 0, length * sizeof(WCHAR));
    }
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const WCHAR* text) {
    // Null stays null, whereas an empty text gets a real block of length zero.
    if (text == nullptr) return nullptr;
    UINT length = 0;
    while (text[length] != 0) ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
    if (text == nullptr) return;
    // The allocation begins at the byte count in front of the characters, so that address must go
    // to free, not the BSTR itself.
    std::free(reinterpret_cast<std::uint8_t*>(text) - sizeof(DWORD));
}

UINT SysStringLen(BSTR text) {
    if (text == nullptr) return 0;
    DWORD bytes;
    // The length comes from the stored count, not from a scan, so NULs inside the text are
    // included.
    std::memcpy(&bytes, reinterpret_cast<std::uint8_t*>(text) - sizeof(DWORD), sizeof bytes);
    return bytes / sizeof(WCHAR);
}

void* CoTaskMemAlloc(std::size_t size) {
    // malloc(0) may return null; asking for one byte keeps null as a sign of failure alone.
    return std::malloc(size == 0 ? 1 : size);
}
void CoTaskMemFree(void* block) {
    std::free(block);
}

namespace {

class MemoryStream final : public ComObject<IStream> {
public:
    MemoryStream(const void* bytes, std::size_t size)
        : bytes_({static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size},
                 kLargestSize) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        // IUnknown needs no entry here because AnswerInterface accepts it by itself.
        return AnswerInterface(iid, object, {IID_ISequentialStream, IID_IStream});
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override { return bytes_.Read(buffer, count, read); }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        return bytes_.Write(buffer, count, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        return bytes_.Seek(move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override { return bytes_.SetSize(size); }
    // Writes go straight to bytes_, so there is nothing pending to flush.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        *stat = {};
        // The clearing above leaves pwcsName null whatever flags are passed, so the caller has no
        // name to free.
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = bytes_.Bytes().size();
        return S_OK;
    }

private:
    // Neither SetSize nor a write past the end grows the stream beyond this.
    static constexpr std::size_t kLargestSize = std::size_t{1} << 31;

    // Private, so the object cannot live on the stack or be deleted directly; it ends through
    // Release, by way of the virtual destructor in ComObject.
    ~MemoryStream() = default;

    StreamBytes bytes_;
};

}  // namespace

IStream* CreateMemoryStream(const void* bytes, std::size_t size) {
    // The reference count starts at one, and that reference is the caller's. Null comes back when
    // the object itself cannot be allocated.
    return new (std::nothrow) MemoryStream(bytes, size);
}
