// The picture stream.
#include "platform/store/picture_stream.h"

#include <cstring>
#include <mutex>
#include <new>

#include "platform/com/stream_bytes.h"
#include "platform/imaging/picture_renditions.h"
#include "platform/store/contact_item.h"

namespace {

// Serves one contact picture as a COM IStream over bytes held in memory. A writable stream edits
// bytes_ and keeps committed_ beside it: Commit hands changed bytes to the item, and Revert copies
// committed_ back. A read-only stream may start with just a size; Read and CopyPicture then fetch
// the bytes through ReadUnread, while Seek and Stat manage with the size. lock_ guards the bytes,
// and the item's session lock is held for calls that reach the store; where both are needed, lock_
// comes first. The rendition and description methods take the session lock alone and depend on
// readIn_, which QueryInterface checks before handing out their interface.
class PictureStream final : public ComObject<IStream>, public IPictureRenditions {
public:
    // Members are initialized in declaration order, so committed_ copies the bytes before bytes_
    // moves them away. With the two declarations swapped, committed_ would start empty and Revert
    // would wipe the picture.
    PictureStream(ContactItem* item, std::vector<BYTE> bytes, bool writable,
                  std::optional<StoreGeneration> readIn)
        : item_(item),
          committed_(writable ? bytes : std::vector<BYTE>{}),  // a stream for reading never changes
          bytes_(std::move(bytes), kMaxPictureBytes),
          writable_(writable),
          readIn_(writable || !readIn || !readIn->Known() ? std::nullopt : readIn) {
        item_->AddRef();
    }
    // Over the stored picture of `size` bytes, read when first needed.
    PictureStream(ContactItem* item, std::uint64_t size, StoreGeneration readIn)
        : item_(item),
          bytes_({}, kMaxPictureBytes),
          writable_(false),
          readIn_(readIn),
          unread_(true),
          size_(size) {
        item_->AddRef();
    }

    // Overridden here so that calls through either base class reach the same reference count.
    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        // Without readIn_ the request falls through to AnswerInterface, whose list does not hold
        // this interface. The methods below can therefore dereference readIn_ unchecked.
        if (object != nullptr && iid == IID_IPictureRenditions && readIn_) {
            *object = static_cast<IPictureRenditions*>(this);
            AddRef();
            return S_OK;
        }
        return AnswerInterface(iid, object, {IID_ISequentialStream, IID_IStream});
    }

    // S_FALSE means nothing was found, which is not a failure. lock_ is not needed, because item_
    // and readIn_ do not change after construction.
    HRESULT FindRendition(const char* maker, UINT width, UINT height, std::uint32_t* pixels) override {
        if (maker == nullptr || pixels == nullptr) return E_POINTER;
        std::lock_guard session(item_->Session().lock);
        return item_->FindRenditionLocked(maker, width, height, *readIn_, pixels) ? S_OK : S_FALSE;
    }

    HRESULT KeepRendition(const char* maker, UINT width, UINT height, const std::uint32_t* pixels) override {
        if (maker == nullptr || pixels == nullptr) return E_POINTER;
        std::lock_guard session(item_->Session().lock);
        // No outcome is passed on from here: S_OK does not tell the caller that the pixels were
        // kept.
        item_->KeepRenditionLocked(maker, width, height, pixels, *readIn_);
        return S_OK;
    }

    HRESULT FindDescription(const char* maker, std::uint8_t* bytes, UINT size) override {
        if (maker == nullptr || bytes == nullptr) return E_POINTER;
        std::lock_guard session(item_->Session().lock);
        return item_->FindDescriptionLocked(maker, bytes, size, *readIn_) ? S_OK : S_FALSE;
    }

    HRESULT KeepDescription(const char* maker, const std::uint8_t* bytes, UINT size) override {
        if (maker == nullptr || bytes == nullptr) return E_POINTER;
        std::lock_guard session(item_->Session().lock);
        item_->KeepDescriptionLocked(maker, bytes, size, *readIn_);
        return S_OK;
    }

    HRESULT CopyPicture(std::vector<std::uint8_t>& bytes) override {
        std::lock_guard guard(lock_);
        if (const HRESULT read = ReadUnread(); FAILED(read)) return read;
        try {
            bytes = bytes_.Bytes();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        // Cleared before anything can fail, so a failed fetch reports 0 bytes read.
        if (read != nullptr) *read = 0;
        std::lock_guard guard(lock_);
        if (const HRESULT fetched = ReadUnread(); FAILED(fetched)) return fetched;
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
        if (unread_ && origin == STREAM_SEEK_END) {
            // From the size the store gave: a picture is not read to learn where it ends.
            LARGE_INTEGER at{};
            // With size_ 1000 and a move of -10 this seeks to 990 from the start. Passing
            // STREAM_SEEK_END on would measure from the end of bytes_, which is still empty.
            if (__builtin_add_overflow(static_cast<LONGLONG>(size_), move.QuadPart, &at.QuadPart))
                return STG_E_INVALIDFUNCTION;
            return bytes_.Seek(at, STREAM_SEEK_SET, position);
        }
        return bytes_.Seek(move, origin, position);
    }

    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (!writable_) return STG_E_ACCESSDENIED;
        std::lock_guard guard(lock_);
        return bytes_.SetSize(size);
    }

    HRESULT Commit(DWORD) override {
        if (!writable_) return S_OK;
        std::lock_guard guard(lock_);
        // Unchanged bytes cost no store transaction.
        if (bytes_.Bytes() == committed_) return S_OK;
        std::lock_guard session(item_->Session().lock);
        const HRESULT stored = item_->CommitPictureLocked(bytes_.Bytes());
        // Updated only on success: after a failed commit Revert still returns to the earlier
        // bytes, and another Commit still sees a difference and tries again.
        if (SUCCEEDED(stored)) committed_ = bytes_.Bytes();
        return stored;
    }

    HRESULT Revert() override {
        if (!writable_) return S_OK;
        std::lock_guard guard(lock_);
        bytes_.Replace(committed_);
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        std::lock_guard guard(lock_);
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = unread_ ? size_ : bytes_.Bytes().size();
        stat->grfMode = writable_ ? STGM_READWRITE : STGM_READ;
        if ((flags & STATFLAG_NONAME) == 0) {
            static constexpr WCHAR kName[] = u"Picture";
            // The caller owns the name and frees it with CoTaskMemFree. The size counts the
            // terminator: 8 characters, 16 bytes.
            stat->pwcsName = static_cast<WCHAR*>(CoTaskMemAlloc(sizeof kName));
            if (stat->pwcsName == nullptr) return E_OUTOFMEMORY;
            std::memcpy(stat->pwcsName, kName, sizeof kName);
        }
        return S_OK;
    }

private:
    // Private, so outside code cannot delete the stream past its reference count. Gives back the
    // item reference taken in the constructor.
    ~PictureStream() { static_cast<IItem*>(item_)->Release(); }

    // With lock_ held: the picture's bytes, read now when they were not yet.
    HRESULT ReadUnread() {
        if (!unread_) return S_OK;
        std::vector<BYTE> bytes;
        {
            // Taken while lock_ is held, in the same order as in Commit; the opposite order in any
            // method could deadlock with these two.
            std::lock_guard session(item_->Session().lock);
            if (const HRESULT read = item_->ReadStoredPictureLocked(*readIn_, size_, bytes); FAILED(read))
                return read;
        }
        bytes_.Replace(std::move(bytes));
        // Reached only after a successful read, so a failed one leaves the stream unread and the
        // next call tries again.
        unread_ = false;
        return S_OK;
    }

    std::mutex lock_;
    ContactItem* item_;
    std::vector<BYTE> committed_;
    StreamBytes bytes_;
    const bool writable_;
    const std::optional<StoreGeneration> readIn_;  // only for a stream that answers IPictureRenditions
    bool unread_ = false;                          // under lock_: bytes_ waits for the stored picture
    const std::uint64_t size_ = 0;                 // of the stored picture while unread_
};

}  // namespace

IStream* CreatePictureStream(ContactItem* item, std::vector<BYTE> bytes, bool writable,
                             std::optional<StoreGeneration> readIn) {
    return new PictureStream(item, std::move(bytes), writable, readIn);
}

// Reads no picture here, so a failure to fetch it surfaces from the first Read or CopyPicture and
// not from this call.
IStream* CreateStoredPictureStream(ContactItem* item, std::uint64_t size, StoreGeneration readIn) {
    return new PictureStream(item, size, readIn);
}
