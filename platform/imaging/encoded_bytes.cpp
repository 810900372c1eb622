// Reading encoded pictures into memory.
#include "platform/imaging/encoded_bytes.h"

#include <memory>
#include <new>

#include "platform/base/files.h"
#include "platform/imaging/decode_image.h"

namespace imaging {
namespace {

constexpr ULONG kChunk = 64 * 1024;

HRESULT FromLastError() {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : static_cast<HRESULT>(0x80070000u | (error & 0xFFFF));
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

HRESULT ReadStreamBytes(IStream* stream, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (stream == nullptr) return E_POINTER;
    try {
        // Reads land in a buffer of their own, so each costs what it gave: a stream that gives a byte at a
        // time is slow, not quadratic. The buffer is only ever read where a read filled it, so it is not
        // cleared first; a stream that tells its size is read into room made for all of it at once.
        const std::unique_ptr<std::uint8_t[]> chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
        STATSTG stat{};
        if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart <= kMaxEncodedBytes) {
            bytes.reserve(static_cast<std::size_t>(stat.cbSize.QuadPart));
        }
        for (;;) {
            ULONG read = 0;
            const HRESULT result = stream->Read(chunk.get(), kChunk, &read);
            if (FAILED(result)) {
                bytes.clear();
                return result;
            }
            // A stream that says it gave more than it was asked for is broken.
            if (read > kChunk) {
                bytes.clear();
                return STG_E_READFAULT;
            }
            if (read == 0) return S_OK;
            if (bytes.size() + read > kMaxEncodedBytes) {
                bytes.clear();
                return E_OUTOFMEMORY;
            }
            bytes.insert(bytes.end(), chunk.get(), chunk.get() + read);
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return E_OUTOFMEMORY;
    }
}

HRESULT ReadDeviceFileBytes(LPCWSTR devicePath, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (devicePath == nullptr) return E_POINTER;
    FileHandle file(CreateFileW(devicePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return FromLastError();
    DWORD sizeHigh = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetFileSize(file.get(), &sizeHigh);
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return FromLastError();
    if (sizeHigh != 0 || size > kMaxEncodedBytes) return E_OUTOFMEMORY;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    std::size_t have = 0;
    while (have < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + have, static_cast<DWORD>(bytes.size() - have), &read,
                      nullptr)) {
            bytes.clear();
            return FromLastError();
        }
        if (read == 0) break;  // the file shrank while being read
        have += read;
    }
    bytes.resize(have);
    return S_OK;
}

}  // namespace imaging
