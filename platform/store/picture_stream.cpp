// The picture stream.
#include "platform/store/picture_stream.h"

#include <cstring>
#include <mutex>

#include "platform/com/stream_bytes.h"
#include "platform/store/contact_item.h"

namespace {

class PictureStream final : public ComObject<IStream> {
public:
    PictureStream(ContactItem* item, std::vector<BYTE> bytes, bool writable)
        : item_(item), committed_(bytes), bytes_(std::move(bytes), kMaxPictureBytes), writable_(writable) {
        item_->AddRef();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerInterface(iid, object, {IID_ISequentialStream, IID_IStream});
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        std::lock_guard guard(lock_);
        return bytes_.Read(buffer, count, read);
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written != nullptr) *written = 0;
        if (!writable_) return STG_E_ACCESSDENIED;
        std::lock_guard guard(lock_);
        return bytes_.Write(buffer, count, written);
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        std::lock_guard guard(lock_);
        return bytes_.Seek(move, origin, position);
    }

    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (!writable_) return STG_E_ACCESSDENIED;
        std::lock_guard guard(lock_);
        return bytes_.SetSize(size);
    }

    HRESULT Commit(DWORD) override {
        std::lock_guard guard(lock_);
        if (bytes_.Bytes() == committed_) return S_OK;
        if (!writable_) return STG_E_ACCESSDENIED;
        std::lock_guard session(item_->Session().lock);
        const HRESULT stored = item_->CommitPictureLocked(bytes_.Bytes());
        if (SUCCEEDED(stored)) committed_ = bytes_.Bytes();
        return stored;
    }

    HRESULT Revert() override {
        std::lock_guard guard(lock_);
        bytes_.Replace(committed_);
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        std::lock_guard guard(lock_);
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = bytes_.Bytes().size();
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
    std::vector<BYTE> committed_;
    StreamBytes bytes_;
    const bool writable_;
};

}  // namespace

IStream* CreatePictureStream(ContactItem* item, std::vector<BYTE> bytes, bool writable) {
    return new PictureStream(item, std::move(bytes), writable);
}
