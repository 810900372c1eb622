// The bytes and the position behind a stream kept in memory: the reading, writing, seeking and sizing of
// IStream with the platform's results, never holding more than a limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/com/com.h"

class StreamBytes {
public:
    StreamBytes(std::vector<std::uint8_t> bytes, std::size_t limit)
        : bytes_(std::move(bytes)), limit_(limit) {}

    // S_FALSE when fewer than `count` bytes were left.
    HRESULT Read(void* buffer, ULONG count, ULONG* read);
    // Grows the bytes past their end; STG_E_MEDIUMFULL (nothing written) beyond the limit.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written);
    // Any position from 0 on, past the end too; STG_E_INVALIDFUNCTION before the start or on overflow.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position);
    HRESULT SetSize(ULARGE_INTEGER size);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    void Replace(const std::vector<std::uint8_t>& bytes) { bytes_ = bytes; }
    void Replace(std::vector<std::uint8_t>&& bytes) { bytes_ = std::move(bytes); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    const std::size_t limit_;
};
