// The full load and the single-contact append.
#include "store/loader.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "browse/main_list.h"
#include "browse/tab_strip.h"
#include "index/categories.h"
#include "index/names.h"
#include "index/order.h"
#include "index/tab_index.h"
#include "index/tab_sort.h"
#include "platform/base/wide.h"
#include "platform/com/com_ref.h"
#include "platform/controls/messagebox.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/settings.h"
#include "store/contact_tables.h"
#include "store/outlook_access.h"
#include "store/pictures.h"
#include "store/wait_cursor.h"

std::atomic<DWORD> LoadComplete{0};
std::atomic<INT> StoreContactTotal{0};

namespace {

// The properties of a record, read in one request by the full load and after an edit: the seven texts
// in the order ContactPropertySet holds them, then the object id.
constexpr CEPROPID kRecordProperties[] = {
    PIMPR_FIRST_NAME,     PIMPR_LAST_NAME,      PIMPR_COMPANY_NAME,   PIMPR_CATEGORIES,
    PIMPR_EMAIL1_ADDRESS, PIMPR_EMAIL2_ADDRESS, PIMPR_EMAIL3_ADDRESS, PIMPR_OID,
};
constexpr WORD kRecordOidIndex = 7;

// Appends the record the values describe; without an id among them the record takes `oid`.
bool AppendRecordOf(const PropertyValues& values, CEOID oid) {
    const ContactPropertySet properties{values.Text(0), values.Text(1), values.Text(2), values.Text(3),
                                        values.Text(4), values.Text(5), values.Text(6)};
    const CEOID stored = values.Oid(kRecordOidIndex);
    return AppendContactRecord(stored != 0 ? stored : oid, properties);
}

// `values` is the full load's one block, read again for each contact.
void ReadContact(IItem* item, PropertyValues& values) {
    // A value the store cannot give stays empty; all of them do when the request fails.
    static_cast<void>(values.Read(item, kRecordProperties, static_cast<WORD>(std::size(kRecordProperties))));
    AppendRecordOf(values, 0);
}

// Reads the contacts into the table: opens a full-load connection, sets StoreContactTotal to the store's
// count, appends every contact the store gives in its order up to the table's capacity, and closes the
// connection. Without a store or its contacts folder the table stays empty.
void ReadAllContacts() {
    OutlookConnection connection(OutlookConnection::Use::FullLoad);
    if (!connection.IsOpen()) return;
    ComRef<IFolder> folder;
    if (FAILED(connection.App()->GetDefaultFolder(olFolderContacts, folder.Out())) || !folder) return;
    ComRef<IPOutlookItemCollection> items;
    if (FAILED(folder->get_Items(items.Out())) || !items) return;
    int count = 0;
    if (FAILED(items->get_Count(&count))) return;
    StoreContactTotal.store(count, std::memory_order_relaxed);
    PropertyValues values;
    for (int i = 1; i <= count && i <= static_cast<int>(ContactCapacity); ++i) {
        ComRef<IDispatch> item;
        if (FAILED(items->Item(i, item.Out())) || !item) continue;
        ComRef<IItem> contact;
        if (FAILED(item->QueryInterface(IID_IItem, contact.OutVoid())) || !contact) continue;
        ReadContact(contact.Get(), values);
    }
}

// The category filter from CATEGORY_NAME; a name no contact has is cleared and saved.
void ApplyCategorySetting() {
    CategoryFilter = CategoryCodeOf(Settings.CATEGORY_NAME);
    if (CategoryFilter == 0 && Settings.CATEGORY_NAME[0] != 0) {
        Settings.CATEGORY_NAME[0] = 0;
        SaveCategoryName();
    }
}

void RepaintTabStrip() {
    if (TabStrip != nullptr) InvalidateRect(TabStrip, nullptr, FALSE);
}

// The object ids of the contacts that have a picture, ascending, in one query; false when the store
// cannot say.
bool ReadPictureOids(IPOutlookApp2* app, std::vector<CEOID>& oids) {
    ComRef<IFolder> folder;
    if (FAILED(app->GetDefaultFolder(olFolderContacts, folder.Out())) || !folder) return false;
    ComRef<IPOutlookItemCollection> items;
    if (FAILED(folder->get_ItemsWithPicture(items.Out())) || !items) return false;
    int count = 0;
    if (FAILED(items->get_Count(&count))) return false;
    oids.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 1; i <= count; ++i) {
        ComRef<IDispatch> item;
        ComRef<IContact> contact;
        long oid = 0;
        if (FAILED(items->Item(i, item.Out())) || !item ||
            FAILED(item->QueryInterface(IID_IContact, contact.OutVoid())) || !contact ||
            FAILED(contact->get_Oid(&oid))) {
            return false;
        }
        oids.push_back(static_cast<CEOID>(oid));
    }
    return std::is_sorted(oids.begin(), oids.end());
}

// The picture pass decodes on the machine's other cores as well: each helper takes the next position
// from a shared counter, so the pictures spread evenly. A position is taken once, so no two helpers
// write the same record, and the loader joins every helper before it goes on: their writes are then
// published with the rest of the tables when LoadComplete is set.
constexpr unsigned kMostPictureHelpers = 7;
// Fewer pictures than this are not worth a thread.
constexpr std::size_t kPicturesPerHelper = 16;

void LoadPicturesFrom(IPOutlookApp2* app, const std::vector<UINT>& positions,
                      std::atomic<std::size_t>& next) {
    // A contact whose picture cannot be read simply has none.
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < positions.size();) {
        static_cast<void>(LoadRecordPicture(app, positions[i]));
    }
}

void PictureHelper(IPOutlookApp2* app, const std::vector<UINT>& positions, std::atomic<std::size_t>& next) {
    // The helper creates imaging objects of its own, so it initialises the component library for itself.
    const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (initialised) LoadPicturesFrom(app, positions, next);
    if (initialised) CoUninitialize();
}

void LoadPictures(IPOutlookApp2* app, const std::vector<UINT>& positions) {
    std::atomic<std::size_t> next{0};
    const unsigned cores = std::thread::hardware_concurrency();
    const std::size_t wanted = std::min<std::size_t>(
        {cores > 1 ? cores - 1 : 0, kMostPictureHelpers, positions.size() / kPicturesPerHelper});
    std::vector<std::thread> helpers;
    for (std::size_t h = 0; h < wanted; ++h) {
        try {
            helpers.emplace_back(PictureHelper, app, std::cref(positions), std::ref(next));
        } catch (const std::system_error&) {
            break;  // the loader does the rest itself
        }
    }
    LoadPicturesFrom(app, positions, next);
    for (std::thread& helper : helpers) helper.join();
}

// Every record gets the picture LoadRecordPicture gives it. A record whose contact has no picture would
// only be reset, so only the contacts the store names as having one are opened; when the store cannot
// name them, every record is loaded.
void LoadAllPictures() {
    OutlookConnection connection(OutlookConnection::Use::Items);
    if (!connection.IsOpen()) return;
    const UINT count = ContactCount.load(std::memory_order_relaxed);
    std::vector<CEOID> withPicture;
    const bool named = ReadPictureOids(connection.Items(), withPicture);
    std::vector<UINT> positions;
    for (UINT p = 0; p < count; ++p) {
        if (!named || std::binary_search(withPicture.begin(), withPicture.end(), ContactTable[p].ItemOid)) {
            positions.push_back(p);
        } else {
            ResetPicture(p);
        }
    }
    LoadPictures(connection.Items(), positions);
}

void LoadOnePicture(UINT position) {
    OutlookConnection connection(OutlookConnection::Use::Items);
    if (connection.IsOpen()) static_cast<void>(LoadRecordPicture(connection.Items(), position));
}

// The item to edit: the contact with `oid`, or a new contact saved first so that it has an id.
ComRef<IItem> OpenOrCreateItem(IPOutlookApp2* app, DWORD oid, CEOID& opened) {
    opened = oid;
    if (oid != 0) return OpenContactItem(app, oid);
    ComRef<IDispatch> created;
    if (FAILED(app->CreateItem(olContactItem, created.Out())) || !created) return {};
    ComRef<IItem> fresh;
    if (FAILED(created->QueryInterface(IID_IItem, fresh.OutVoid())) || !fresh) return {};
    if (FAILED(fresh->Save()) || FAILED(fresh->get_Oid(&opened)) || opened == 0) return {};
    return OpenContactItem(app, opened);
}

// Edits the item and appends what the editor left; false when nothing was appended.
// The wait cursor shows from the editor's close until the whole operation ends.
bool EditAndAppend(DWORD oid, std::optional<WaitCursor>& wait) {
    OutlookConnection connection(OutlookConnection::Use::Items);
    if (!connection.IsOpen()) return false;
    CEOID opened = 0;
    ComRef<IItem> item = OpenOrCreateItem(connection.Items(), oid, opened);
    if (!item) return false;
    const HRESULT edited = item->Edit(nullptr);
    wait.emplace();
    if (FAILED(edited)) return false;
    PropertyValues values;
    if (!values.Read(item.Get(), kRecordProperties, static_cast<WORD>(std::size(kRecordProperties)))) {
        return false;
    }
    // Without an id in the read-back the record keeps the one the item was opened with; for a new
    // contact that is its fresh id, never 0, so the record still reaches its contact.
    return AppendRecordOf(values, opened);
}

// The position of `record` in tab `tab`'s list, if it is there.
bool FindInTab(UINT tab, UINT record, UINT& position) {
    const TabList& list = TabIndex[tab];
    for (UINT i = 0; i < list.Count; ++i) {
        if (list.Entries[i] == record) {
            position = i;
            return true;
        }
    }
    return false;
}

}  // namespace

bool AppendContactRecord(DWORD oid, const ContactPropertySet& properties) {
    const UINT p = ContactCount.load(std::memory_order_relaxed);
    if (p >= ContactCapacity) return false;
    ContactRecord& record = ContactTable[p];
    CutCopy(record.FirstName, PersonNameCapacity, properties.FirstName);
    CutCopy(record.LastName, PersonNameCapacity, properties.LastName);
    CutCopy(record.Company, CompanyCapacity, properties.Company);
    ParseCategoryList(properties.Categories, p);  // CategoryCodes and IsFavorite
    record.ItemOid = oid;
    for (const WCHAR* email : {properties.Email1, properties.Email2, properties.Email3}) {
        if (email[0] != 0) {
            CutCopy(record.Email, EmailCapacity, email);
            break;
        }
    }
    ComposeNames(p);
    ContactCount.store(p + 1, std::memory_order_relaxed);
    return true;
}

void LoaderThread() {
    ClearContactTables();
    StoreContactTotal.store(0, std::memory_order_relaxed);
    ReadAllContacts();
    SortCategoryTable();
    ApplyCategorySetting();
    if (Settings.ABC_TAB == CategoryTabs && CategoryCount == 0) CurrentTab = NoCategoryTab;
    RepaintTabStrip();
    LoadAllPictures();
    RebuildTabLists();
    SortAllTabs();
    LoadComplete.store(1, std::memory_order_release);
}

void AddOrRereadContact(DWORD oid) {
    if (ContactCount.load(std::memory_order_relaxed) >= ContactCapacity) {
        WCHAR text[64];
        WideFormat(text, std::size(text), u"Maximum contact list. [%d]", static_cast<int>(ContactCapacity));
        MessageBoxW(nullptr, text, u"Jvk", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::optional<WaitCursor> wait;
    if (!EditAndAppend(oid, wait)) return;

    const UINT last = ContactCount.load(std::memory_order_relaxed) - 1;
    PlaceRecord(last, false);
    bool found = false;
    UINT position = 0;
    if (Settings.ABC_TAB == CategoryTabs) {
        SortAllTabs();
        LoadOnePicture(last);
        CurrentTab = SelectedTab = SelectedPosition = 0;
        for (UINT tab = 0; tab < TabListCount && !found; ++tab) {
            if (FindInTab(tab, last, position)) {
                CurrentTab = SelectedTab = tab;
                SelectedPosition = position;
                found = true;
            }
        }
    } else {
        const UINT group = LetterTabOf(ContactTable[last].SortName);
        SortTab(group);
        SortTab(AllTab);
        if (ContactTable[last].IsFavorite == 1) SortTab(FavoritesTab);
        LoadOnePicture(last);
        found = FindInTab(group, last, position);
        CurrentTab = SelectedTab = group;
        SelectedPosition = found ? position : 0;
    }
    RepaintTabStrip();
    ReloadList();
    if (found && IsWindow(ContactList)) {
        SendMessageW(ContactList, WM_COMMAND, MAKEWPARAM(CmdSelectRow, 0), static_cast<LPARAM>(position));
    }
}
