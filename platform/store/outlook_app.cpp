// The store's application object, its contacts folder and the folder's item collection.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/device_folder.h"
#include "platform/store/contact_item.h"
#include "platform/store/pocket_outlook.h"
#include "platform/store/store_service.h"
#include "platform/store/store_session.h"

namespace {

// An item for each kind of row a collection holds: a summary row carries the full load's texts; an object
// id alone lets the item read its texts when first asked.
ContactItem* ItemOf(const SharedSession& session, const SummaryRows& rows, std::size_t row) {
    return ContactItem::FromSummary(session, rows, row);
}
// The type of rows_ picks between the two overloads at compile time, so ContactCollection needs no
// branch of its own. Item() calls either one without taking the session lock or looking at the
// database.
ContactItem* ItemOf(const SharedSession& session, const std::shared_ptr<const std::vector<CEOID>>& oids,
                    std::size_t row) {
    return ContactItem::FromOid(session, (*oids)[row]);
}

// The collection holds the contacts as they were when it was made, so the full load reads every row once
// and Item(i) costs nothing more. Its items share the rows rather than copying them.
template <typename Rows>
class ContactCollection final : public ComObject<IPOutlookItemCollection> {
public:
    ContactCollection(SharedSession session, Rows rows)
        : session_(std::move(session)), rows_(std::make_shared<const Rows>(std::move(rows))) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerInterface(iid, object, {IID_IDispatch, IID_IPOutlookItemCollection});
    }

    // The count is fixed when the collection is made. It comes from rows_ alone, so it still
    // answers after a Logoff and does not follow later changes to the store.
    HRESULT get_Count(int* count) override {
        if (count == nullptr) return E_POINTER;
        *count = static_cast<int>(rows_->size());
        return S_OK;
    }

    HRESULT Item(int index, IDispatch** item) override {
        if (item == nullptr) return E_POINTER;
        *item = nullptr;
        // Indexes start at one: with three rows, 1 to 3 pass and become rows 0 to 2, while 0 and 4
        // answer E_INVALIDARG. The sign is tested before the cast, because a negative int turns
        // into a huge unsigned number.
        if (index < 1 || static_cast<std::size_t>(index) > rows_->size()) return E_INVALIDARG;
        *item = static_cast<IContact*>(ItemOf(session_, rows_, static_cast<std::size_t>(index) - 1));
        return S_OK;
    }

private:
    // With the destructor private, outside code can neither delete a collection nor put one on the
    // stack; its life ends through its reference count.
    ~ContactCollection() = default;

    SharedSession session_;
    std::shared_ptr<const Rows> rows_;
};

class ContactsFolder final : public ComObject<IFolder> {
public:
    explicit ContactsFolder(SharedSession session) : session_(std::move(session)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerInterface(iid, object, {IID_IDispatch, IID_IFolder});
    }

    HRESULT get_Items(IPOutlookItemCollection** items) override {
        if (items == nullptr) return E_POINTER;
        *items = nullptr;
        ContactSummaries rows;
        {
            // One lock covers the logon check, the taking of the read-ahead and the read, so a
            // Logoff on another thread cannot close the database in between. It is let go before
            // the collection is built.
            std::lock_guard guard(session_->lock);
            if (session_->database == nullptr) return STORE_E_NOTLOGGEDON;
            // The collection is the store as it is now: the full load read ahead only while it still is.
            std::optional<ContactSummaries> ahead = std::move(session_->readAhead);
            // Moving out of an optional leaves it engaged with an emptied value. Without this
            // reset a second get_Items could take those emptied rows for a full load.
            session_->readAhead.reset();
            if (ahead && !session_->database->ChangedSinceLastAsked()) {
                rows = std::move(*ahead);
            } else {
                // A kept snapshot would hide what other connections have committed since it began,
                // so it ends before the full load.
                session_->database->EndReadSnapshot();
                const HRESULT read = session_->database->ReadSummaries(rows);
                // On failure *items stays null and the read-ahead is already gone, so the next
                // call reads the store anew.
                if (FAILED(read)) return read;
            }
        }
        *items = new ContactCollection<ContactSummaries>(session_, std::move(rows));
        return S_OK;
    }

    // Only the object ids are read here, and each item starts from its id alone. The session's
    // read-ahead is left in place for a later get_Items.
    HRESULT get_ItemsWithPicture(IPOutlookItemCollection** items) override {
        if (items == nullptr) return E_POINTER;
        *items = nullptr;
        std::vector<CEOID> oids;
        {
            std::lock_guard guard(session_->lock);
            if (session_->database == nullptr) return STORE_E_NOTLOGGEDON;
            const HRESULT read = session_->database->ReadPictureOids(oids);
            if (FAILED(read)) return read;
        }
        *items = new ContactCollection<std::vector<CEOID>>(session_, std::move(oids));
        return S_OK;
    }

    HRESULT get_DefaultItemType(int* type) override {
        if (type == nullptr) return E_POINTER;
        *type = olContactItem;
        return S_OK;
    }

private:
    ~ContactsFolder() = default;

    SharedSession session_;
};

class OutlookApp final : public ComObject<IPOutlookApp2> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerInterface(iid, object, {IID_IDispatch, IID_IPOutlookApp, IID_IPOutlookApp2});
    }

    // The window handle is not used. A second Logon on an open session answers S_OK and keeps the
    // connection, its snapshot and any read-ahead as they are.
    HRESULT Logon(HWND) override {
        std::lock_guard guard(session_->lock);
        if (session_->database != nullptr) return S_OK;
        const HRESULT opened =
            OpenStoreConnection(DeviceFolderFile("contacts.db"), session_->database, session_->readAhead);
        // A logon is one short operation of the application: its reads may share a snapshot, which
        // its own writes and each full load renew.
        if (SUCCEEDED(opened)) session_->database->KeepReadSnapshot();
        return opened;
    }

    HRESULT Logoff() override {
        std::lock_guard guard(session_->lock);
        // This has to come before the close: the next call takes the connection away, and
        // thumbnails still waiting in memory would go with it.
        if (session_->database != nullptr) session_->database->StoreRenditions();
        // Objects still held answer STORE_E_NOTLOGGEDON from now on.
        CloseStoreConnection(DeviceFolderFile("contacts.db"), std::move(session_->database),
                             std::move(session_->readAhead));
        // The resets leave both members empty whatever the call above took from them. A null
        // database is what every other method reads as logged off.
        session_->database.reset();
        session_->readAhead.reset();
        return S_OK;
    }

    HRESULT GetDefaultFolder(int folder, IFolder** result) override {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        // The arguments are checked before the session, so an unknown folder answers E_INVALIDARG
        // even when logged off. The folder shares this session object, so one obtained before a
        // Logoff works again after the next Logon.
        if (folder != olFolderContacts) return E_INVALIDARG;
        std::lock_guard guard(session_->lock);
        if (session_->database == nullptr) return STORE_E_NOTLOGGEDON;
        *result = new ContactsFolder(session_);
        return S_OK;
    }

    HRESULT CreateItem(int itemType, IDispatch** item) override {
        if (item == nullptr) return E_POINTER;
        *item = nullptr;
        if (itemType != olContactItem) return E_INVALIDARG;
        std::lock_guard guard(session_->lock);
        if (session_->database == nullptr) return STORE_E_NOTLOGGEDON;
        *item = static_cast<IContact*>(ContactItem::CreateNew(session_));
        return S_OK;
    }

    HRESULT GetItemFromOid(long oid, IDispatch** item) override {
        if (item == nullptr) return E_POINTER;
        *item = nullptr;
        ContactItem* found = nullptr;
        const HRESULT opened = Open(static_cast<CEOID>(oid), found);
        // An item is reached through more than one interface, and the cast names the one whose
        // pointer goes out: IContact here, IItem in GetItemFromOidEx. The conversion must start
        // from ContactItem, as the bases may lie at different addresses.
        if (SUCCEEDED(opened)) *item = static_cast<IContact*>(found);
        return opened;
    }

    HRESULT GetItemFromOidEx(CEOID oid, DWORD, IItem** item) override {
        if (item == nullptr) return E_POINTER;
        *item = nullptr;
        ContactItem* found = nullptr;
        const HRESULT opened = Open(oid, found);
        if (SUCCEEDED(opened)) *item = static_cast<IItem*>(found);
        return opened;
    }

private:
    ~OutlookApp() = default;

    // Both look-ups by object id end here. `item` is set only on success, so callers may convert
    // it only then. An id of zero or above kLargestOid answers STORE_E_NOTFOUND without a query,
    // just as a caller would expect for a missing contact.
    HRESULT Open(CEOID oid, ContactItem*& item) {
        std::lock_guard guard(session_->lock);
        if (session_->database == nullptr) return STORE_E_NOTLOGGEDON;
        if (oid == 0 || oid > kLargestOid) return STORE_E_NOTFOUND;
        const HRESULT found = session_->database->FindContact(oid, false);
        if (FAILED(found)) return found;
        item = ContactItem::FromOid(session_, oid);
        return S_OK;
    }

    // Folders, collections and items take a share of this session, so it outlives the application
    // object for as long as one of them is held.
    SharedSession session_ = std::make_shared<StoreSession>();
};

// The new object starts with one reference of its own. QueryInterface adds the caller's on
// success, and Release then drops the first; when the interface is refused, that same Release
// destroys the object.
HRESULT CreateOutlookApp(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    auto* app = new OutlookApp;
    const HRESULT answered = app->QueryInterface(iid, object);
    app->Release();
    return answered;
}

}  // namespace

// Only the function is registered. Each call of it makes an OutlookApp with its own session, so
// logging on through one leaves the others logged off.
void RegisterContactStoreClasses() {
    CoRegisterClass(CLSID_Application, CreateOutlookApp);
}
