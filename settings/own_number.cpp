// The phone's own number: the first address of the telephony line named "Cellular Line".
//
// Each lookup opens its own telephony connection and closes it on every way out; the capability records
// share one buffer that grows to what the service says it needs.
#include "settings/own_number.h"

#include <cstring>
#include <string_view>

#include "platform/base/memory.h"
#include "platform/base/wide.h"
#include "platform/services/tapi.h"

namespace {

constexpr const WCHAR* TelephonyAppName = u"ExTapi_Lib";
constexpr DWORD TelephonyVersion = 0x00020000;  // 2.0, both the lowest and the highest we accept
constexpr std::u16string_view CellularLineName = u"Cellular Line";
constexpr std::size_t FirstCapabilitySize = 512;

// The connection, shut down when the lookup returns.
class TelephonyConnection {
public:
    TelephonyConnection() {
        LINEINITIALIZEEXPARAMS options{};
        options.dwTotalSize = kLINEINITIALIZEEXPARAMSSize;
        options.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
        DWORD version = TelephonyVersion;
        if (lineInitializeEx(&app_, nullptr, nullptr, TelephonyAppName, &devices_, &version, &options) != 0)
            app_ = nullptr;
    }
    ~TelephonyConnection() {
        if (app_ != nullptr) static_cast<void>(lineShutdown(app_));  // nothing to do if it fails
    }
    TelephonyConnection(const TelephonyConnection&) = delete;
    TelephonyConnection& operator=(const TelephonyConnection&) = delete;

    bool IsOpen() const { return app_ != nullptr; }
    HLINEAPP App() const { return app_; }
    DWORD Devices() const { return devices_; }

private:
    HLINEAPP app_ = nullptr;
    DWORD devices_ = 0;
};

// The capability record buffer: the fixed part of either record, then the texts the service appends.
class CapabilityBuffer {
public:
    ~CapabilityBuffer() { HeapFree(GetProcessHeap(), 0, bytes_); }
    CapabilityBuffer() = default;
    CapabilityBuffer(const CapabilityBuffer&) = delete;
    CapabilityBuffer& operator=(const CapabilityBuffer&) = delete;

    // A zeroed buffer of `size` bytes (never smaller than either fixed record) with its total size set.
    bool Reset(std::size_t size) {
        if (size < kLINEDEVCAPSSize) size = kLINEDEVCAPSSize;
        HeapFree(GetProcessHeap(), 0, bytes_);
        bytes_ = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
        size_ = bytes_ != nullptr ? size : 0;
        if (bytes_ == nullptr) return false;
        SetTotalSize();
        return true;
    }
    // Clears the record for the next request and keeps its size.
    void Clear() {
        std::memset(bytes_, 0, size_);
        SetTotalSize();
    }
    std::size_t Size() const { return size_; }
    DWORD NeededSize() const { return Field(offsetof(LINEDEVCAPS, dwNeededSize)); }
    DWORD Field(std::size_t offset) const {
        DWORD value = 0;
        std::memcpy(&value, bytes_ + offset, sizeof value);
        return value;
    }
    template <typename Record>
    Record* As() {
        return reinterpret_cast<Record*>(bytes_);
    }
    // The UTF-16 text the record's size and offset fields name, without its terminator; empty when the
    // fields point outside the buffer.
    std::u16string_view Text(std::size_t sizeField, std::size_t offsetField) const {
        const DWORD bytes = Field(sizeField);
        const DWORD offset = Field(offsetField);
        if (offset > size_ || bytes > size_ - offset || offset % sizeof(WCHAR) != 0) return {};
        std::size_t characters = bytes / sizeof(WCHAR);
        const auto* text = reinterpret_cast<const WCHAR*>(bytes_ + offset);
        characters = WideLengthBounded(text, characters);
        return {text, characters};
    }

private:
    void SetTotalSize() {
        const auto total = static_cast<DWORD>(size_);
        std::memcpy(bytes_, &total, sizeof total);
    }

    unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

enum class Asked { Answered, Failed, OutOfMemory };

// One capability request; when the service needs more room than the buffer has, the buffer grows to the
// needed size and the request is made once more.
template <typename Request>
Asked AskGrowing(CapabilityBuffer& buffer, Request request) {
    buffer.Clear();
    LONG result = request();
    if (buffer.NeededSize() > buffer.Size()) {
        if (!buffer.Reset(buffer.NeededSize())) return Asked::OutOfMemory;
        result = request();
    }
    return result == 0 ? Asked::Answered : Asked::Failed;
}

}  // namespace

HRESULT GetOwnNumber(WCHAR* number, std::size_t capacity, DWORD address) {
    TelephonyConnection connection;
    if (!connection.IsOpen()) return E_FAIL;
    CapabilityBuffer buffer;
    if (!buffer.Reset(FirstCapabilitySize)) return E_OUTOFMEMORY;

    bool found = false;
    DWORD cellular = 0;
    DWORD cellularVersion = 0;
    for (DWORD device = 0; device < connection.Devices() && !found; ++device) {
        DWORD version = 0;
        LINEEXTENSIONID extension{};
        if (lineNegotiateAPIVersion(connection.App(), device, TelephonyVersion, TelephonyVersion, &version,
                                    &extension) != 0) {
            continue;
        }
        const Asked asked = AskGrowing(buffer, [&] {
            return lineGetDevCaps(connection.App(), device, version, 0, buffer.As<LINEDEVCAPS>());
        });
        if (asked == Asked::OutOfMemory) return E_OUTOFMEMORY;
        if (asked == Asked::Answered &&
            buffer.Text(offsetof(LINEDEVCAPS, dwLineNameSize), offsetof(LINEDEVCAPS, dwLineNameOffset)) ==
                CellularLineName) {
            found = true;
            cellular = device;
            cellularVersion = version;
        }
    }
    if (!found) return E_FAIL;

    const Asked asked = AskGrowing(buffer, [&] {
        return lineGetAddressCaps(connection.App(), cellular, address - 1, cellularVersion, 0,
                                  buffer.As<LINEADDRESSCAPS>());
    });
    if (asked == Asked::OutOfMemory) return E_OUTOFMEMORY;
    if (asked == Asked::Failed) return E_FAIL;

    if (number == nullptr || capacity == 0) return E_FAIL;
    number[0] = 0;
    // No address text, or one that is empty or lies outside the record, is no number.
    const std::u16string_view text =
        buffer.Text(offsetof(LINEADDRESSCAPS, dwAddressSize), offsetof(LINEADDRESSCAPS, dwAddressOffset));
    if (text.empty()) return E_FAIL;
    WideCopy(number, capacity, text.substr(0, capacity - 1));
    return S_OK;
}
