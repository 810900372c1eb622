// The picture stream.
#include "platform/store/picture_stream.h"

#include <cstring>
#include <mutex>

#include "platform/store/contact_item.h"

namespace {

class PictureStream final : public ComObject<IStream> {
public:
    PictureStream(ContactItem* item, std::vector<BYTE> bytes, bool writable)
        : item_(item), bytes_(std::move(bytes)), committed_(bytes_), writable_(writable) {
        item_->AddRef();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerInterface(iid, object, {IID_ISequentialStream, IID_IStream});
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
        std::lock_guard guard(lock_);
        const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
        const std::size_t n = std::min<std::size_t>(count, available);
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        if (read != nullptr) *read = static_cast<ULONG>(n);
        return n == count ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written != nullptr) *written = 0;
        if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
        if (!writable_) return STG_E_ACCESSDENIED;
        std::lock_guard guard(lock_);
        if (position_ > kMaxPictureBytes || count > kMaxPictureBytes - position_) return STG_E_MEDIUMFULL;
        if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
        if (count > 0) std::memcpy(bytes_.data() + position_, buffer, count);
        position_ += count;
        if (written != nullptr) *written = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        std::lock_guard guard(lock_);
        LONGLONG base;
        switch (origin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
            case STREAM_SEEK_END: base = static_cast<LONGLONG>(bytes_.size()); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        // Both sides are far from overflow: positions stay below 2^63 only when the move does.
        if ((move.QuadPart < 0 && move.QuadPart < -base) ||
            (move.QuadPart > 0 && move.QuadPart > static_cast<LONGLONG>(kMaxPictureBytes) * 4)) {
            return STG_E_INVALIDFUNCTION;
        }
        position_ = static_cast<std::size_t>(base + move.QuadPart);
        if (position != nullptr) position->QuadPart = position_;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (!writable_) return STG_E_ACCESSDENIED;
        if (size.QuadPart > kMaxPictureBytes) return STG_E_MEDIUMFULL;
        std::lock_guard guard(lock_);
        bytes_.resize(static_cast<std::size_t>(size.QuadPart));
        return S_OK;
    }

    HRESULT Commit(DWORD) override {
        std::lock_guard guard(lock_);
        if (bytes_ == committed_) return S_OK;
        if (!writable_) return STG_E_ACCESSDENIED;
        std::lock_guard session(item_->Session().lock);
        const HRESULT stored = item_->CommitPictureLocked(bytes_);
        if (SUCCEEDED(stored)) committed_ = bytes_;
        return stored;
    }

    HRESULT Revert() override {
        std::lock_guard guard(lock_);
        bytes_ = committed_;
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        std::lock_guard guard(lock_);
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = bytes_.size();
        stat->grfMode = writable_ ? STGM_READWRITE : STGM_READ;
        if ((flags & STATFLAG_NONAME) == 0) {
            static constexpr WCHAR kName[] = u"Picture";
            stat->pwcsName = static_cast<WCHAR*>(CoTaskMemAlloc(sizeof kName));
            if (stat->pwcsName == nullptr) return E_OUTOFMEMORY;
            std::memcpy(stat->pwcsName, kName, sizeof kName);
        }
        return S_OK;
    }

private:
    ~PictureStream() { static_cast<IItem*>(item_)->Release(); }

    std::mutex lock_;
    ContactItem* item_;
    std::vector<BYTE> bytes_;
    std::vector<BYTE> committed_;
    std::size_t position_ = 0;
    const bool writable_;
};

}  // namespace

IStream* CreatePictureStream(ContactItem* item, std::vector<BYTE> bytes, bool writable) {
    return new PictureStream(item, std::move(bytes), writable);
}
