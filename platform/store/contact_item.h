// A contact of the store, answering IContact and IItem.
//
// An item starts from one of three places: the full load's snapshot row (it knows only the seven texts
// the load reads, and reads the rest when first asked), an object id (found in the store, its fields read
// when first asked: the picture pass opens every contact only for its picture), or CreateItem (new,
// without an object id until Save). Changes stay in the item until Save writes them in one transaction.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/store/contact_editor.h"
#include "platform/store/pocket_outlook.h"
#include "platform/store/store_session.h"

// The full load's rows, held by the collection that read them and by every item made from one of them.
using SummaryRows = std::shared_ptr<const ContactSummaries>;

class ContactItem final : public IContact, public IItem {
public:
    // Answers the seven texts from `rows[row]` itself, without copying them, until it reads its fields.
    static ContactItem* FromSummary(SharedSession session, SummaryRows rows, std::size_t row);
    // For a contact the store was seen to hold.
    static ContactItem* FromOid(SharedSession session, CEOID oid);
    static ContactItem* CreateNew(SharedSession session);

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return references_.Add(); }
    ULONG Release() override;

    // IContact
    HRESULT get_Oid(long* oid) override;
    HRESULT get_FirstName(BSTR* value) override { return GetText(&ContactFields::firstName, value); }
    HRESULT get_LastName(BSTR* value) override { return GetText(&ContactFields::lastName, value); }
    HRESULT get_CompanyName(BSTR* value) override { return GetText(&ContactFields::companyName, value); }
    HRESULT get_Categories(BSTR* value) override { return GetText(&ContactFields::categories, value); }
    HRESULT get_Email1Address(BSTR* value) override { return GetText(&ContactFields::email1, value); }
    HRESULT get_Email2Address(BSTR* value) override { return GetText(&ContactFields::email2, value); }
    HRESULT get_Email3Address(BSTR* value) override { return GetText(&ContactFields::email3, value); }
    HRESULT get_MobileTelephoneNumber(BSTR* value) override {
        return GetText(&ContactFields::mobilePhone, value);
    }
    HRESULT put_FirstName(BSTR value) override { return PutText(&ContactFields::firstName, value); }
    HRESULT put_LastName(BSTR value) override { return PutText(&ContactFields::lastName, value); }
    HRESULT put_CompanyName(BSTR value) override { return PutText(&ContactFields::companyName, value); }
    HRESULT put_Categories(BSTR value) override { return PutText(&ContactFields::categories, value); }
    HRESULT put_Email1Address(BSTR value) override { return PutText(&ContactFields::email1, value); }
    HRESULT put_Email2Address(BSTR value) override { return PutText(&ContactFields::email2, value); }
    HRESULT put_Email3Address(BSTR value) override { return PutText(&ContactFields::email3, value); }
    HRESULT put_MobileTelephoneNumber(BSTR value) override {
        return PutText(&ContactFields::mobilePhone, value);
    }
    HRESULT Save() override;
    HRESULT Delete() override;

    // IItem
    HRESULT get_Oid(CEOID* oid) override;
    HRESULT GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values, ULONG* bufferSize,
                     HANDLE heap) override;
    HRESULT SetProps(ULONG flags, WORD count, CEPROPVAL* values) override;
    HRESULT Edit(HWND parent) override;
    HRESULT OpenProperty(CEPROPID id, DWORD access, IStream** stream) override;
    HRESULT AddCategory(LPCWSTR category) override;
    HRESULT RemoveCategory(LPCWSTR category) override;

    // For the picture stream, with the session's lock held: the picture as the item has it, and storing
    // a committed one (kept until Save for an unsaved item). `readIn` is set only when the bytes are the
    // stored picture, read from the store in that generation.
    HRESULT PictureLocked(std::vector<BYTE>& bytes, StoreGeneration* readIn = nullptr);
    HRESULT CommitPictureLocked(const std::vector<BYTE>& bytes);
    // The thumbnails kept beside the stored picture read in `readIn` (ContactDatabase's).
    bool FindRenditionLocked(const char* maker, UINT width, UINT height, StoreGeneration readIn,
                             std::uint32_t* pixels);
    void KeepRenditionLocked(const char* maker, UINT width, UINT height, const std::uint32_t* pixels,
                             StoreGeneration readIn);
    bool FindDescriptionLocked(const char* maker, std::uint8_t* bytes, std::size_t size,
                               StoreGeneration readIn);
    void KeepDescriptionLocked(const char* maker, const std::uint8_t* bytes, std::size_t size,
                               StoreGeneration readIn);
    // The stored picture for a stream opened over it in `readIn` with `size` bytes: STG_E_REVERTED when
    // the store has changed since.
    HRESULT ReadStoredPictureLocked(StoreGeneration readIn, std::uint64_t size, std::vector<BYTE>& bytes);
    StoreSession& Session() { return *session_; }

private:
    ContactItem(SharedSession session, CEOID oid) : session_(std::move(session)), oid_(oid) {}
    ~ContactItem() = default;

    // Each with the lock held. Usable: logged on and not deleted.
    HRESULT UsableLocked() const;
    HRESULT LoadLocked();
    HRESULT SaveLocked();
    HRESULT GetText(std::u16string ContactFields::*field, BSTR* value);
    HRESULT PutText(std::u16string ContactFields::*field, BSTR value);
    // Made when first needed: most items of the full load and of the picture pass never need them.
    ContactFields& Fields() {
        if (!fields_) fields_ = std::make_unique<ContactFields>();
        return *fields_;
    }

    ReferenceCount references_;
    SharedSession session_;
    CEOID oid_;  // 0 until a new item is saved
    bool deleted_ = false;
    bool loaded_ = false;  // fields_ holds every text and date
    bool changed_ = false;
    SummaryRows summaryRows_;  // the full load's rows, for this item's texts until loaded_
    std::size_t summaryRow_ = 0;
    std::unique_ptr<ContactFields> fields_;
    std::optional<std::vector<BYTE>> pendingPicture_;  // committed to an unsaved item
};
