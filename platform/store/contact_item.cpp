// The contact item: its fields, its changes and their way to the store.
#include "platform/store/contact_item.h"

#include "platform/base/wide.h"
#include "platform/store/category_list.h"
#include "platform/store/contact_properties.h"
#include "platform/store/picture_stream.h"
#include "platform/store/property_values.h"

namespace {

// The summary row's place of a text property, or kSummaryTextCount when the full load does not read it.
std::size_t SummaryIndexOf(std::u16string ContactFields::*field) {
    // Counts on the property table starting with the summary texts in the row's own order, so the
    // index found here also serves as the column for Text().
    const std::span<const TextProperty> properties = TextProperties();
    std::size_t i = 0;
    while (i < kSummaryTextCount && properties[i].field != field) ++i;
    return i;
}

}  // namespace

ContactItem* ContactItem::FromSummary(SharedSession session, SummaryRows rows, std::size_t row) {
    // The id is read through `rows` here, so the rows can be moved into the item only afterwards.
    auto* item = new ContactItem(std::move(session), rows->Oid(row));
    item->summaryRow_ = row;
    item->summaryRows_ = std::move(rows);
    return item;
}

// Asks the store nothing: an id without a contact shows up only at the first call that loads, as
// STORE_E_NOTFOUND.
ContactItem* ContactItem::FromOid(SharedSession session, CEOID oid) {
    return new ContactItem(std::move(session), oid);
}

// Id 0 marks a contact the store does not have yet. Setting loaded_ keeps LoadLocked from looking
// up id 0, and the first successful save replaces it with the real id.
ContactItem* ContactItem::CreateNew(SharedSession session) {
    auto* item = new ContactItem(std::move(session), 0);
    item->loaded_ = true;
    item->changed_ = true;
    return item;
}

HRESULT ContactItem::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    // These three ids share one pointer, because COM identifies an object by the address it gives
    // for IUnknown.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IContact) {
        *object = static_cast<IContact*>(this);
    } else if (iid == IID_IItem) {
        *object = static_cast<IItem*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ContactItem::Release() {
    // The count is kept in a local because no member may be touched once the object is deleted.
    const ULONG left = references_.Drop();
    if (left == 0) delete this;
    return left;
}

// The caller holds the session's lock, so the database cannot vanish between this check and its
// use. A closed session is reported ahead of a deleted item.
HRESULT ContactItem::UsableLocked() const {
    if (session_->database == nullptr) return STORE_E_NOTLOGGEDON;
    return deleted_ ? STORE_E_NOTFOUND : S_OK;
}

// Reads the store at most once successfully; afterwards the item answers from memory, including
// its unsaved changes. The usability check comes first, so even a loaded item is refused after
// logoff or deletion.
HRESULT ContactItem::LoadLocked() {
    if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
    if (loaded_) return S_OK;
    // Read into a local, so a failed read leaves the item's fields as they were and a later call
    // can try again.
    ContactFields fields;
    const HRESULT read = session_->database->ReadContact(oid_, fields);
    if (FAILED(read)) return read;
    Fields() = std::move(fields);
    loaded_ = true;
    return S_OK;
}

HRESULT ContactItem::get_Oid(long* oid) {
    if (oid == nullptr) return E_POINTER;
    std::lock_guard guard(session_->lock);
    *oid = static_cast<long>(oid_);
    return S_OK;
}

HRESULT ContactItem::get_Oid(CEOID* oid) {
    if (oid == nullptr) return E_POINTER;
    // Locked because a save on another thread may be replacing id 0 with the new one.
    std::lock_guard guard(session_->lock);
    *oid = oid_;
    return S_OK;
}

HRESULT ContactItem::GetText(std::u16string ContactFields::*field, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    std::lock_guard guard(session_->lock);
    // An item of the full load answers its seven texts without reading the store.
    const std::size_t summary = summaryRows_ != nullptr ? SummaryIndexOf(field) : kSummaryTextCount;
    if (summary == kSummaryTextCount) {
        if (const HRESULT loaded = LoadLocked(); FAILED(loaded)) return loaded;
    }
    // Once the item is loaded its fields win over the row: after PutText changes a summary text,
    // the row still holds the old one.
    const std::u16string_view text = summary < kSummaryTextCount && !loaded_
                                         ? summaryRows_->Text(summaryRow_, summary)
                                         : std::u16string_view(Fields().*field);
    *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // An empty text still yields an allocated BSTR of length 0, so null here means that memory ran
    // out. The caller frees the string.
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ContactItem::PutText(std::u16string ContactFields::*field, BSTR value) {
    std::lock_guard guard(session_->lock);
    // Loading comes before the change because a save replaces every text of the contact; with only
    // this one filled in, the others would be wiped.
    if (const HRESULT loaded = LoadLocked(); FAILED(loaded)) return loaded;
    // A null BSTR counts as empty text. SysStringLen takes the stored length, so characters after
    // an embedded zero are kept.
    Fields().*field = value != nullptr ? std::u16string(value, SysStringLen(value)) : std::u16string();
    changed_ = true;
    return S_OK;
}

HRESULT ContactItem::Save() {
    std::lock_guard guard(session_->lock);
    return SaveLocked();
}

// A new contact is inserted whole, a changed one updated, and an unchanged one only looked up. On
// failure changed_ stays set, so calling Save again repeats the write.
HRESULT ContactItem::SaveLocked() {
    if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
    ContactDatabase& database = *session_->database;
    if (oid_ == 0) {
        // The waiting picture joins a copy, so the item's own fields do not carry it and the
        // insert stores texts and picture in one transaction.
        ContactFields fields = Fields();
        if (pendingPicture_) fields.picture = *pendingPicture_;
        CEOID oid = 0;
        const HRESULT inserted = database.InsertContact(fields, oid);
        // Leaving before the id and the waiting picture are touched keeps the item new, ready for
        // another attempt.
        if (FAILED(inserted)) return inserted;
        oid_ = oid;
        pendingPicture_.reset();
        changed_ = false;
        return S_OK;
    }
    if (!changed_) {
        // Nothing to write; the answer still says whether the contact is there now.
        return database.FindContact(oid_, true);
    }
    // The null picture leaves the stored one alone; picture changes of a stored contact go through
    // CommitPictureLocked or Edit instead.
    const HRESULT updated = database.UpdateContact(oid_, Fields(), nullptr);
    if (SUCCEEDED(updated)) changed_ = false;
    return updated;
}

HRESULT ContactItem::Delete() {
    std::lock_guard guard(session_->lock);
    if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
    // A contact that was never saved has no row to delete, so marking the item is enough.
    if (oid_ != 0) {
        const HRESULT deleted = session_->database->DeleteContact(oid_);
        if (FAILED(deleted)) return deleted;
    }
    // Set only after the store agreed. From here UsableLocked answers STORE_E_NOTFOUND, while the
    // object itself lives until its last Release.
    deleted_ = true;
    return S_OK;
}

HRESULT ContactItem::GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values,
                              ULONG* bufferSize, HANDLE heap) {
    if (ids == nullptr || values == nullptr || bufferSize == nullptr) return E_POINTER;
    if (count == 0) return E_INVALIDARG;
    std::lock_guard guard(session_->lock);
    // An item of the full load answers a request for its seven texts and id without reading the store.
    if (summaryRows_ != nullptr && !loaded_ && SummaryHolds(ids, count)) {
        // This path skips LoadLocked, which would otherwise make the check.
        if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
        return PackSummaryValues(*summaryRows_, summaryRow_, ids, count, flags, values, bufferSize, heap);
    }
    if (const HRESULT loaded = LoadLocked(); FAILED(loaded)) return loaded;
    return PackPropertyValues(Fields(), oid_, ids, count, flags, values, bufferSize, heap);
}

HRESULT ContactItem::SetProps(ULONG, WORD count, CEPROPVAL* values) {
    if (values == nullptr && count > 0) return E_POINTER;
    std::lock_guard guard(session_->lock);
    if (const HRESULT loaded = LoadLocked(); FAILED(loaded)) return loaded;
    // The values are applied to a copy, so they take effect all or none: if the second of three is
    // refused, the first is not kept either.
    ContactFields fields = Fields();
    const HRESULT applied = ApplyPropertyValues(values, count, fields);
    if (FAILED(applied)) return applied;
    Fields() = std::move(fields);
    changed_ = true;
    return S_OK;
}

// Works in three steps: copy texts and picture under the lock, run the form without it, then lock
// again and store the result. Unlike PutText, a successful edit is saved at once.
HRESULT ContactItem::Edit(HWND parent) {
    const ContactEditorFunction editor = GetContactEditor();
    if (editor == nullptr) return E_NOTIMPL;
    ContactFields fields;
    {
        std::lock_guard guard(session_->lock);
        if (const HRESULT loaded = LoadLocked(); FAILED(loaded)) return loaded;
        fields = Fields();
        if (const HRESULT picture = PictureLocked(fields.picture); FAILED(picture)) return picture;
    }
    // Kept for comparison, so an edit of the texts alone does not rewrite the picture.
    const std::vector<BYTE> pictureBefore = fields.picture;
    // The editor runs a modal loop that may reach the store again, so the lock is not held meanwhile.
    const HRESULT edited = editor(parent, fields);
    // Compared with S_OK rather than tested with FAILED, since the cancel answer S_FALSE is a
    // success code too.
    if (edited != S_OK) return edited;

    std::lock_guard guard(session_->lock);
    // Checked again because the session may have been closed or the item deleted while the form
    // was open.
    if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
    // The picture is taken out before the fields are stored in the item, which holds picture bytes
    // only in pendingPicture_, and only for a new contact.
    std::vector<BYTE> picture = std::move(fields.picture);
    fields.picture.clear();
    const bool pictureChanged = picture != pictureBefore;
    if (oid_ == 0) {
        // For a new contact the edits go into the item first, so they survive a failed insert and
        // Save can retry.
        Fields() = std::move(fields);
        if (pictureChanged) pendingPicture_ = std::move(picture);
        changed_ = true;
        return SaveLocked();
    }
    // For a stored contact the store is written first, so a failure leaves the item as it was. A
    // picture the user removed is passed as an empty vector, not as null, and so clears the stored
    // one.
    const HRESULT updated =
        session_->database->UpdateContact(oid_, fields, pictureChanged ? &picture : nullptr);
    if (FAILED(updated)) return updated;
    Fields() = std::move(fields);
    changed_ = false;
    return S_OK;
}

HRESULT ContactItem::OpenProperty(CEPROPID id, DWORD access, IStream** stream) {
    if (stream == nullptr) return E_POINTER;
    *stream = nullptr;
    if (id != PIMPR_PICTURE) return E_INVALIDARG;
    // Write access alone is refused; a writer must ask for reading as well.
    if (access != GENERIC_READ && access != (GENERIC_READ | GENERIC_WRITE)) return E_INVALIDARG;
    const bool writable = (access & GENERIC_WRITE) != 0;
    std::vector<BYTE> bytes;
    StoreGeneration readIn;
    {
        std::lock_guard guard(session_->lock);
        if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
        // A read-only stream on a stored picture needs just the size now; its bytes are fetched
        // later through ReadStoredPictureLocked. A picture waiting in memory has no row to fetch
        // from and takes the full read below.
        if (!writable && !pendingPicture_ && oid_ != 0) {
            std::uint64_t size = 0;
            const HRESULT sized = session_->database->ReadPictureSize(oid_, size, readIn);
            if (FAILED(sized)) return sized;
            // S_FALSE means the size is not known without a read, and without a known generation a
            // later change could not be noticed; both cases fall through to reading the bytes now.
            if (sized == S_OK && readIn.Known()) {
                *stream = CreateStoredPictureStream(this, size, readIn);
                return S_OK;
            }
        }
        if (const HRESULT read = PictureLocked(bytes, &readIn); FAILED(read)) return read;
    }
    // Only a stream that cannot change its bytes keeps what is made of the stored picture.
    *stream = CreatePictureStream(this, std::move(bytes), writable,
                                  writable ? std::nullopt : std::optional<StoreGeneration>(readIn));
    return S_OK;
}

// Delivers the bytes promised when the stream was opened, or none. If 5000 bytes were announced
// and the picture now has 4800, the buffer is emptied and STG_E_REVERTED returned; a picture of
// equal size read in another generation is refused as well.
HRESULT ContactItem::ReadStoredPictureLocked(StoreGeneration readIn, std::uint64_t size,
                                             std::vector<BYTE>& bytes) {
    if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
    StoreGeneration now;
    if (const HRESULT read = session_->database->ReadPicture(oid_, bytes, &now); FAILED(read)) return read;
    if (now == readIn && bytes.size() == size) return S_OK;
    bytes.clear();
    return STG_E_REVERTED;
}

bool ContactItem::FindDescriptionLocked(const char* maker, std::uint8_t* bytes, std::size_t size,
                                        StoreGeneration readIn) {
    // The usability test must come first, as it guards the database pointer used after it. False
    // merely tells the caller to make the description itself.
    return SUCCEEDED(UsableLocked()) && oid_ != 0 &&
           session_->database->FindDescription(oid_, maker, bytes, size, readIn);
}

void ContactItem::KeepDescriptionLocked(const char* maker, const std::uint8_t* bytes, std::size_t size,
                                        StoreGeneration readIn) {
    // Dropped without an error when there is no stored contact to attach it to, as it can be made
    // again from the picture.
    if (SUCCEEDED(UsableLocked()) && oid_ != 0)
        session_->database->KeepDescription(oid_, maker, bytes, size, readIn);
}

bool ContactItem::FindRenditionLocked(const char* maker, UINT width, UINT height, StoreGeneration readIn,
                                      std::uint32_t* pixels) {
    return SUCCEEDED(UsableLocked()) && oid_ != 0 &&
           session_->database->FindRendition(oid_, maker, width, height, readIn, pixels);
}

void ContactItem::KeepRenditionLocked(const char* maker, UINT width, UINT height, const std::uint32_t* pixels,
                                      StoreGeneration readIn) {
    if (SUCCEEDED(UsableLocked()) && oid_ != 0)
        session_->database->KeepRendition(oid_, maker, width, height, pixels, readIn);
}

// Looks for the picture in the waiting change, then in the store. `readIn` is filled only by the
// store read; for a new contact it stays as the caller passed it.
HRESULT ContactItem::PictureLocked(std::vector<BYTE>& bytes, StoreGeneration* readIn) {
    if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
    if (pendingPicture_) {
        bytes = *pendingPicture_;
        return S_OK;
    }
    if (oid_ == 0) {
        bytes.clear();
        return S_OK;
    }
    return session_->database->ReadPicture(oid_, bytes, readIn);
}

// A new contact's picture waits here until SaveLocked inserts it. For a stored contact it is
// written immediately, with no Save needed and changed_ left alone.
HRESULT ContactItem::CommitPictureLocked(const std::vector<BYTE>& bytes) {
    if (const HRESULT usable = UsableLocked(); FAILED(usable)) return usable;
    if (oid_ == 0) {
        pendingPicture_ = bytes;
        return S_OK;
    }
    return session_->database->WritePicture(oid_, bytes);
}

HRESULT ContactItem::AddCategory(LPCWSTR category) {
    if (category == nullptr) return E_POINTER;
    // The view borrows the caller's string, which must stay unchanged until the call returns.
    const std::u16string_view name(category, WideLength(category));
    if (!IsCategoryName(name)) return E_INVALIDARG;
    std::lock_guard guard(session_->lock);
    if (const HRESULT loaded = LoadLocked(); FAILED(loaded)) return loaded;
    // Builds the new list from the whole old one, hence the load before it. Only memory changes;
    // Save carries it to the store.
    Fields().categories = WithCategory(Fields().categories, name);
    changed_ = true;
    return S_OK;
}

HRESULT ContactItem::RemoveCategory(LPCWSTR category) {
    if (category == nullptr) return E_POINTER;
    const std::u16string_view name(category, WideLength(category));
    if (!IsCategoryName(name)) return E_INVALIDARG;
    std::lock_guard guard(session_->lock);
    if (const HRESULT loaded = LoadLocked(); FAILED(loaded)) return loaded;
    Fields().categories = WithoutCategory(Fields().categories, name);
    // Set whether or not the name was in the list, so the next Save writes the contact either way.
    changed_ = true;
    return S_OK;
}
