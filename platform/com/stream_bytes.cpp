/*
 * Copies between the caller's buffer and a byte vector at one position that reading and writing
 * share and move on. The position may lie past the end: a read there gets nothing, and a write
 * there first fills the gap with zeros. Limits are checked before anything changes, so a refused
 * call leaves bytes and position as they were.
 */
#include "platform/com/stream_bytes.h"

#include <algorithm>
#include <cstring>

HRESULT StreamBytes::Read(void* buffer, ULONG count, ULONG* read) {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
    // The sizes are unsigned, so subtracting with the position past the end would wrap to a huge
    // count.
    const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const std::size_t n = std::min<std::size_t>(count, available);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (read != nullptr) *read = static_cast<ULONG>(n);
    return n == count ? S_OK : S_FALSE;
}

HRESULT StreamBytes::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written != nullptr) *written = 0;
    if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
    // Compared by subtraction, since position_ + count could overflow; the first test keeps the
    // subtraction itself from wrapping.
    if (position_ > limit_ || count > limit_ - position_) return STG_E_MEDIUMFULL;
    // With 5 bytes, position 8 and count 1, the size becomes 9 and bytes 5 to 7 are zero.
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    if (count > 0) std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    if (written != nullptr) *written = count;
    return S_OK;
}

HRESULT StreamBytes::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    LONGLONG base;
    switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
        case STREAM_SEEK_END: base = static_cast<LONGLONG>(bytes_.size()); break;
        default: return STG_E_INVALIDFUNCTION;
    }
    // base is at most the size of memory, so only a move towards the far end can overflow.
    if (move.QuadPart < -base || move.QuadPart > INT64_MAX - base) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::size_t>(base + move.QuadPart);
    if (position != nullptr) position->QuadPart = position_;
    return S_OK;
}

HRESULT StreamBytes::SetSize(ULARGE_INTEGER size) {
    if (size.QuadPart > limit_) return STG_E_MEDIUMFULL;
    // The position stays put even when the bytes shrink to before it.
    bytes_.resize(static_cast<std::size_t>(size.QuadPart));
    return S_OK;
}
