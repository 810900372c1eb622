// The contact store through its objects, as the application uses them, on a fresh device.
#include <gtest/gtest.h>

#include "platform/base/device_folder.h"
#include "platform/base/memory.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/com/com_ref.h"
#include "platform/store/category_list.h"
#include "platform/store/contact_database.h"
#include "platform/store/contact_editor.h"
#include "platform/store/store_test_support.h"

namespace {

// These tests drive the store from logon to logoff and check what a second reader, connection or
// logon sees afterwards. Apart from the category list test, which checks plain string functions,
// each runs on its own StoreTest device and starts with a StoreConnection. Contacts are made with
// AddContact or CreateItem, changed through IItem, IContact or IStream, and usually read back
// through a newly opened item, so the answer comes from the store and not from the object that was
// edited. Objects declared after the connection are destroyed before it, which releases their
// references before CoUninitialize runs.
template <typename T>
ComRef<T> Ask(IUnknown* object, REFIID iid) {
    ComRef<T> answer;
    // The reference QueryInterface hands out belongs to `answer`. The result code is dropped, so
    // an object without the interface gives an empty ComRef, and a caller that goes on to use it
    // relies on the interface being there.
    object->QueryInterface(iid, answer.OutVoid());
    return answer;
}

// Answers an empty ComRef when the id cannot be opened, so a test can check for a missing contact
// by comparing Get() with nullptr.
ComRef<IItem> OpenItem(IPOutlookApp2* app, CEOID oid) {
    ComRef<IItem> item;
    if (FAILED(app->GetItemFromOidEx(oid, 0, item.Out()))) item.Reset();
    return item;
}

// The full load's collection of the store, empty when it cannot be had.
ComRef<IPOutlookItemCollection> FullLoadItems(IPOutlookApp2* app) {
    ComRef<IFolder> folder;
    ComRef<IPOutlookItemCollection> items;
    // The folder is needed only to reach the collection: it is released on return, while the
    // collection lives on through the reference handed back.
    if (FAILED(app->GetDefaultFolder(olFolderContacts, folder.Out())) ||
        FAILED(folder->get_Items(items.Out())))
        items.Reset();
    return items;
}

// Opens a stream of its own on each call, so it shows what a new reader gets and not the
// uncommitted bytes of a stream the test still holds. An empty answer means either no picture or a
// stream that could not be opened.
std::vector<BYTE> ReadPicture(IItem* item) {
    ComRef<IStream> stream;
    if (FAILED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, stream.Out()))) return {};
    ULARGE_INTEGER size{};
    // Seeking to the end yields the length as the new position. Without the seek back to the
    // start, the read would begin at the end and give nothing.
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &size);
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    std::vector<BYTE> bytes(size.QuadPart);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    // Cut to the count actually delivered, so a short read does not pass off the zeros of the
    // buffer as picture bytes.
    bytes.resize(read);
    return bytes;
}

// The test framework builds a new fixture for each test, so `device` exists before the body runs
// and outlives the StoreConnection declared inside it. Contacts of one test therefore do not show
// up in the next.
class StoreTest : public ::testing::Test {
protected:
    ScratchDevice device;
};

// Deletes the middle one of three contacts and then adds a fourth, so the expected order a, c, d
// has a gap in it. This shows that the collection follows the ids and that a later contact does
// not fill the hole.
TEST_F(StoreTest, full_load_reads_contacts_in_ascending_oid_with_their_texts) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID a = AddContact(store.app, u"Ann", u"ann@example.com");
    const CEOID b = AddContact(store.app, u"Bob");
    const CEOID c = AddContact(store.app, u"Cy");
    ComRef<IItem> middle = OpenItem(store.app, b);
    ASSERT_NE(middle.Get(), nullptr);
    EXPECT_EQ(middle->Delete(), S_OK);
    middle.Reset();
    const CEOID d = AddContact(store.app, u"Dee");
    EXPECT_EQ(FullLoadOids(store.app), (std::vector<CEOID>{a, c, d}));

    const ComRef<IPOutlookItemCollection> items = FullLoadItems(store.app);
    ASSERT_NE(items.Get(), nullptr);
    ComRef<IDispatch> first;
    // Collection positions start at 1. With three contacts left, 1 to 3 are valid, so 0 and 4 are
    // the nearest positions outside on either side.
    ASSERT_EQ(items->Item(1, first.Out()), S_OK);
    ComRef<IContact> contact = Ask<IContact>(first.Get(), IID_IContact);
    EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_FirstName(v); }), u"Ann");
    EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_Email1Address(v); }), u"ann@example.com");
    EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_LastName(v); }), u"");  // absent answers empty
    EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_MobileTelephoneNumber(v); }), u"");
    ComRef<IDispatch> outside;
    EXPECT_EQ(items->Item(0, outside.Out()), E_INVALIDARG);
    EXPECT_EQ(items->Item(4, outside.Out()), E_INVALIDARG);
    // A refused position must also leave the caller's pointer null, since a caller may look at the
    // pointer and not at the result.
    EXPECT_EQ(outside.Get(), nullptr);
}

TEST_F(StoreTest, oids_survive_reconnection_and_a_deleted_oid_never_returns) {
    // Declared outside the block because the ids have to outlive the first connection. The end of
    // the block logs off, and the second connection opens the same device's store again.
    CEOID kept, deleted;
    {
        StoreConnection store;
        ASSERT_EQ(store.logon, S_OK);
        kept = AddContact(store.app, u"Kept");
        deleted = AddContact(store.app, u"Gone");
        ComRef<IItem> item = OpenItem(store.app, deleted);
        ASSERT_EQ(item->Delete(), S_OK);
        EXPECT_EQ(item->Save(), STORE_E_NOTFOUND);  // a deleted contact is not saved back
    }
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID added = AddContact(store.app, u"New");
    // The deleted contact had the highest id, which is the case that matters: with ids 1 and 2,
    // numbering from the highest remaining row would hand out 2 again. An application that
    // remembers an id would then reach the wrong person.
    EXPECT_GT(added, deleted);
    EXPECT_EQ(OpenItem(store.app, deleted).Get(), nullptr);
    ComRef<IItem> item = OpenItem(store.app, kept);
    ASSERT_NE(item.Get(), nullptr);
    CEOID oid = 0;
    item->get_Oid(&oid);
    EXPECT_EQ(oid, kept);
    item.Reset();
    EXPECT_EQ(FullLoadOids(store.app), (std::vector<CEOID>{kept, added}));
}

// Mixes found, absent, unknown and wrongly typed ids in one request. A property that cannot be
// answered is flagged in its own slot and does not fail the call, so slot i always belongs to id
// i.
TEST_F(StoreTest, get_props_answers_in_request_order_in_one_block_of_the_heap) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID oid = AddContact(store.app, u"Ann", u"ann@example.com");
    ComRef<IItem> item = OpenItem(store.app, oid);
    CEPROPVAL set[2] = {};
    set[0].propid = PIMPR_MOBILE_TELEPHONE_NUMBER;
    set[0].val.lpwstr = const_cast<WCHAR*>(u"+81 90 1234 5678");
    set[1].propid = PIMPR_BIRTHDAY;
    // A leap day, so the round trip through FILETIME would show a date conversion that miscounts
    // February.
    set[1].val.filetime = FileTimeOfDate({1980, 2, 29});
    ASSERT_EQ(item->SetProps(0, 2, set), S_OK);
    ASSERT_EQ(item->Save(), S_OK);

    struct Expected {
        CEPROPID id;
        bool found;
        std::u16string text;
    };
    const Expected expected[] = {
        {PIMPR_MOBILE_TELEPHONE_NUMBER, true, u"+81 90 1234 5678"},
        {PIMPR_HOME_TELEPHONE_NUMBER, false, u""},  // absent
        {PIMPR_EMAIL1_ADDRESS, true, u"ann@example.com"},
        {0x12340000 | CEVT_LPWSTR, false, u""},                         // unknown
        {(PIMPR_FIRST_NAME & 0xFFFF0000) | CEVT_FILETIME, false, u""},  // a known property with another type
        {PIMPR_BIRTHDAY, true, u""},
        {PIMPR_ANNIVERSARY, false, u""},
        {PIMPR_OID, true, u""},
        {PIMPR_PICTURE, false, u""},  // streams are opened, not read as values
        {PIMPR_FIRST_NAME, true, u"Ann"},
    };
    std::vector<CEPROPID> ids;
    for (const auto& e : expected) ids.push_back(e.id);
    // Starting with no buffer and CEDB_ALLOWREALLOC makes GetProps allocate the block from the
    // heap passed in. The caller then owns it and frees it with one HeapFree, which covers the
    // strings as well.
    CEPROPVAL* values = nullptr;
    ULONG size = 0;
    ASSERT_EQ(item->GetProps(ids.data(), CEDB_ALLOWREALLOC, static_cast<WORD>(ids.size()), &values, &size,
                             GetProcessHeap()),
              S_OK);
    // The reported size must be that of the heap block itself, because a caller passes it back as
    // the capacity when it reuses the block.
    ASSERT_EQ(HeapSize(GetProcessHeap(), 0, values), size);
    const auto* block = reinterpret_cast<const BYTE*>(values);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(values[i].propid, expected[i].id);
        EXPECT_EQ((values[i].wFlags & CEDB_PROPNOTFOUND) == 0, expected[i].found);
        if (!expected[i].text.empty()) {
            const auto* text = reinterpret_cast<const BYTE*>(values[i].val.lpwstr);
            EXPECT_TRUE(text >= block && text < block + size);  // the strings live inside the block
            EXPECT_EQ(std::u16string(values[i].val.lpwstr), expected[i].text);
        }
    }
    // Indexes follow the table above: 7 is PIMPR_OID and 5 is PIMPR_BIRTHDAY. They have no text to
    // compare in the loop, so their values are checked here, and inserting a row before them means
    // changing these numbers.
    EXPECT_EQ(values[7].val.ulVal, oid);
    EXPECT_EQ(DateOfFileTime(values[5].val.filetime), (ContactDate{1980, 2, 29}));
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, values));

    // Without leave to allocate, a missing buffer is answered with the size it needs.
    CEPROPVAL* none = nullptr;
    ULONG needed = 0;
    EXPECT_EQ(item->GetProps(ids.data(), 0, 1, &none, &needed, GetProcessHeap()),
              HRESULT_INSUFFICIENT_BUFFER);
    // Only the first id is requested, the mobile number. Its text has 16 characters, and sizeof
    // counts the terminator too: 17 characters of 2 bytes make 34 bytes after the single
    // CEPROPVAL.
    EXPECT_EQ(needed, sizeof(CEPROPVAL) + sizeof(u"+81 90 1234 5678"));
    EXPECT_EQ(none, nullptr);
}

// An item of the full load answers a request for the texts it read and its id from its row; any other
// request reads the contact. Either way the answer is the one an item opened by id gives, and a block
// large enough is filled in place.
TEST_F(StoreTest, a_full_load_item_answers_get_props_as_an_opened_item_does) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID oid = AddContact(store.app, u"Ann", u"ann@example.com");
    ComRef<IItem> opened = OpenItem(store.app, oid);
    CEPROPVAL mobile = {};
    mobile.propid = PIMPR_MOBILE_TELEPHONE_NUMBER;
    mobile.val.lpwstr = const_cast<WCHAR*>(u"+81 90 1234 5678");
    ASSERT_EQ(opened->SetProps(0, 1, &mobile), S_OK);
    ASSERT_EQ(opened->Save(), S_OK);

    const ComRef<IPOutlookItemCollection> items = FullLoadItems(store.app);
    ASSERT_NE(items.Get(), nullptr);
    ComRef<IDispatch> first;
    ASSERT_EQ(items->Item(1, first.Out()), S_OK);
    ComRef<IItem> loaded = Ask<IItem>(first.Get(), IID_IItem);

    // Reduces a GetProps answer to pairs of found flag and text, so two items can be compared
    // without regard to where their strings lie. `block` and `size` go in and out: a null block is
    // allocated, and an existing one is offered for reuse. A failed call gives an empty list.
    const auto answer = [](IItem* item, const std::vector<CEPROPID>& ids, CEPROPVAL*& block, ULONG& size) {
        std::vector<std::pair<bool, std::u16string>> answers;
        if (FAILED(item->GetProps(ids.data(), CEDB_ALLOWREALLOC, static_cast<WORD>(ids.size()), &block, &size,
                                  GetProcessHeap()))) {
            return answers;
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const bool found = (block[i].wFlags & CEDB_PROPNOTFOUND) == 0;
            // The id is packed into a single character so it fits the same pair as the texts. That
            // keeps its low 16 bits, enough for the small ids of a fresh store.
            answers.emplace_back(found, !found ? u""
                                        : ids[i] == PIMPR_OID
                                            ? std::u16string(1, char16_t(block[i].val.ulVal))
                                            : std::u16string(block[i].val.lpwstr));
        }
        return answers;
    };
    // The first list asks only for names, e-mail addresses and the id, two of them absent from
    // this contact, so the not-found flags are compared too. The second adds the mobile number
    // saved above.
    const std::vector<CEPROPID> requests[] = {
        {PIMPR_EMAIL3_ADDRESS, PIMPR_OID, PIMPR_FIRST_NAME, PIMPR_LAST_NAME, PIMPR_EMAIL1_ADDRESS},
        {PIMPR_FIRST_NAME, PIMPR_MOBILE_TELEPHONE_NUMBER, PIMPR_OID},
    };
    for (const std::vector<CEPROPID>& ids : requests) {
        CEPROPVAL* block = nullptr;
        ULONG size = 0;
        const auto expected = answer(opened.Get(), ids, block, size);
        // Guards the comparison below: if the opened item failed, its list would be empty, and a
        // failing loaded item would then count as equal.
        ASSERT_EQ(expected.size(), ids.size());
        // A copy of the pointer, so that a reallocation by the second call would show as a
        // difference from `block`. The second call asks the same ids of the same contact, so the
        // size left by the first is exactly enough.
        CEPROPVAL* reused = block;
        EXPECT_EQ(answer(loaded.Get(), ids, reused, size), expected);
        EXPECT_EQ(reused, block);  // large enough: filled in place
        EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, reused));
    }
}

// SetProps is all or nothing. Each refused id comes second, after a valid first name, so a version
// that applied values while still checking them would leave "Changed" behind, which the last line
// would catch.
TEST_F(StoreTest, set_props_refuses_unknown_and_read_only_ids_and_changes_nothing) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    ComRef<IItem> item = OpenItem(store.app, AddContact(store.app, u"Ann"));
    const CEPROPID refused[] = {PIMPR_OID, PIMPR_PICTURE, 0x7777001f};
    for (const CEPROPID id : refused) {
        CEPROPVAL values[2] = {};
        values[0].propid = PIMPR_FIRST_NAME;
        values[0].val.lpwstr = const_cast<WCHAR*>(u"Changed");
        values[1].propid = id;
        EXPECT_EQ(item->SetProps(0, 2, values), E_INVALIDARG) << std::hex << id;
    }
    CEPROPVAL badDate = {};
    badDate.propid = PIMPR_BIRTHDAY;
    // A time beyond what can be turned into a calendar date, under an id that is itself writable,
    // so the refusal comes from the value.
    badDate.val.filetime = FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(item->SetProps(0, 1, &badDate), E_INVALIDARG);
    ComRef<IContact> contact = Ask<IContact>(item.Get(), IID_IContact);
    EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_FirstName(v); }), u"Ann");
}

// Needs no store, as both functions work on the text of a list. Adding and removing start from the
// same `list`. Either one also tidies what it passes over: blanks around names and empty entries
// go, and names are joined by a comma and one space, so " , Work," becomes "Work" even though the
// name was already there.
TEST(CategoryListTest, add_and_remove_keep_the_other_names) {
    struct Case {
        std::u16string list, name, added, removed;
    };
    const Case cases[] = {
        {u"", u"Favorites", u"Favorites", u""},
        {u"Work", u"Favorites", u"Work, Favorites", u"Work"},
        {u"Favorites,  Work", u"Favorites", u"Favorites, Work", u"Work"},
        {u"Work, Favorites, Family", u"Favorites", u"Work, Favorites, Family", u"Work, Family"},
        {u"favorites", u"Favorites", u"favorites, Favorites", u"favorites"},  // names are case-sensitive
        {u" , Work,", u"Work", u"Work", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithCategory(c.list, c.name), c.added) << ToUtf8(c.list);
        EXPECT_EQ(WithoutCategory(c.list, c.name), c.removed) << ToUtf8(c.list);
    }
    // The comma separates names in the stored text, so a name containing one would be read back as
    // two. A name of blanks alone would vanish when the list is tidied.
    EXPECT_FALSE(IsCategoryName(u"a,b"));
    EXPECT_FALSE(IsCategoryName(u"  "));
}

TEST_F(StoreTest, category_edits_land_with_save) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID oid = AddContact(store.app, u"Ann");
    ComRef<IItem> item = OpenItem(store.app, oid);
    // Category edits collect in the item until Save. Both names are added before the first save,
    // so the second must build on the unsaved first.
    EXPECT_EQ(item->AddCategory(u"Work"), S_OK);
    EXPECT_EQ(item->AddCategory(u"Favorites"), S_OK);
    EXPECT_EQ(item->AddCategory(u"a,b"), E_INVALIDARG);
    // A second item on the same contact, opened after the edits, reads the stored state and so
    // shows whether they leaked out early.
    ComRef<IItem> other = OpenItem(store.app, oid);
    ComRef<IContact> before = Ask<IContact>(other.Get(), IID_IContact);
    EXPECT_EQ(TextOf([&](BSTR* v) { return before->get_Categories(v); }), u"");  // not saved yet
    before.Reset();
    other.Reset();
    ASSERT_EQ(item->Save(), S_OK);
    EXPECT_EQ(item->RemoveCategory(u"Work"), S_OK);
    ASSERT_EQ(item->Save(), S_OK);
    item.Reset();
    ComRef<IItem> reread = OpenItem(store.app, oid);
    ComRef<IContact> after = Ask<IContact>(reread.Get(), IID_IContact);
    EXPECT_EQ(TextOf([&](BSTR* v) { return after->get_Categories(v); }), u"Favorites");
}

// Follows one writable stream through its life. Writes and size changes stay in the stream until
// Commit, Revert goes back to the last commit, and committing a size of 0 leaves the contact with
// no picture.
TEST_F(StoreTest, picture_stream_writes_commits_reverts_and_truncates) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID oid = AddContact(store.app, u"Ann");
    ComRef<IItem> item = OpenItem(store.app, oid);
    EXPECT_TRUE(ReadPicture(item.Get()).empty());

    ComRef<IStream> stream;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, stream.Out()), S_OK);
    const BYTE bytes[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4};
    ULONG written = 0;
    EXPECT_EQ(stream->Write(bytes, sizeof bytes, &written), S_OK);
    EXPECT_EQ(written, sizeof bytes);
    EXPECT_TRUE(ReadPicture(item.Get()).empty());  // not committed yet
    EXPECT_EQ(stream->Commit(0), S_OK);
    EXPECT_EQ(ReadPicture(item.Get()), std::vector<BYTE>(bytes, bytes + sizeof bytes));

    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{3}), S_OK);
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The stream reports its own uncommitted size: 3 after SetSize, then the committed 8 again
    // once reverted.
    EXPECT_EQ(stat.cbSize.QuadPart, 3u);
    EXPECT_EQ(stream->Revert(), S_OK);
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, sizeof bytes);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-1}, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{0}), S_OK);
    EXPECT_EQ(stream->Commit(0), S_OK);
    stream.Reset();
    EXPECT_TRUE(ReadPicture(item.Get()).empty());

    ComRef<IStream> reader;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, reader.Out()), S_OK);
    EXPECT_EQ(reader->Write(bytes, 1, &written), STG_E_ACCESSDENIED);
    EXPECT_EQ(reader->SetSize(ULARGE_INTEGER{1}), STG_E_ACCESSDENIED);
    EXPECT_EQ(item->OpenProperty(PIMPR_FIRST_NAME, GENERIC_READ, reader.Out()), E_INVALIDARG);
}

// Two streams are opened over the same picture before another connection replaces it. One is read
// while the logon still holds its old snapshot, the other after the logon has moved on, and
// neither may return the new bytes as if they were the old.
TEST_F(StoreTest, a_stream_for_reading_reads_the_picture_when_first_read_and_only_as_it_was_opened) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID oid = AddContact(store.app, u"Ann");
    std::unique_ptr<ContactDatabase> other;
    ASSERT_EQ(ContactDatabase::Open(DeviceFolderFile("contacts.db"), other, nullptr), S_OK);
    // Equal lengths, so a changed size cannot give the replacement away and the store has to
    // notice it by other means.
    const std::vector<BYTE> first = {1, 2, 3, 4, 5, 6, 7, 8}, second = {9, 9, 9, 9, 9, 9, 9, 9};  // as long
    ASSERT_EQ(other->WritePicture(oid, first), S_OK);
    ComRef<IItem> item = OpenItem(store.app, oid);

    auto open = [&] {
        ComRef<IStream> stream;
        EXPECT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, stream.Out()), S_OK);
        return stream;
    };
    auto readAll = [](IStream* stream, std::vector<BYTE>& bytes) {
        // The buffer of 16 is larger than the 8 bytes stored, so a good read comes up short and
        // answers S_FALSE, not S_OK.
        bytes.assign(16, 0);
        ULONG read = 0;
        const HRESULT result = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        bytes.resize(read);
        return result;
    };
    ComRef<IStream> sameSnapshot = open(), renewed = open();
    ULARGE_INTEGER end{};
    // Two back from the end of 8 bytes is position 6. The position is then set back to 0 so the
    // later read covers the whole picture.
    ASSERT_EQ(sameSnapshot->Seek(LARGE_INTEGER{-2}, STREAM_SEEK_END, &end), S_OK);
    EXPECT_EQ(end.QuadPart, 6u);
    ASSERT_EQ(sameSnapshot->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(other->WritePicture(oid, second), S_OK);

    // Read in the logon's snapshot, the picture is the one the stream was opened over.
    std::vector<BYTE> bytes;
    EXPECT_EQ(readAll(sameSnapshot.Get(), bytes), S_FALSE);
    EXPECT_EQ(bytes, first);
    STATSTG stat{};
    ASSERT_EQ(renewed->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, first.size());
    // Once the logon sees the change, the stream cannot give that picture any more.
    ASSERT_NE(FullLoadItems(store.app).Get(), nullptr);
    EXPECT_EQ(readAll(renewed.Get(), bytes), STG_E_REVERTED);
    EXPECT_TRUE(bytes.empty());
    // Only the stream opened earlier is spent: a new one on the same item gives the new picture.
    EXPECT_EQ(ReadPicture(item.Get()), second);
}

// Replaces the whole picture. The size is set first, so a shorter picture keeps no tail of a
// longer one, and an empty vector commits size 0, which removes the picture. Failures are not
// reported here; they show in the checks of the calling test.
void StorePicture(IPOutlookApp2* app, CEOID oid, const std::vector<BYTE>& bytes) {
    ComRef<IItem> item = OpenItem(app, oid);
    ComRef<IStream> stream;
    if (item && SUCCEEDED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, stream.Out()))) {
        stream->SetSize(ULARGE_INTEGER{bytes.size()});
        if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
        stream->Commit(0);
    }
}

TEST_F(StoreTest, items_with_picture_are_the_contacts_with_a_stored_picture) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID a = AddContact(store.app, u"Ann");
    const CEOID b = AddContact(store.app, u"Bob");
    const CEOID c = AddContact(store.app, u"Cy");
    const CEOID d = AddContact(store.app, u"Dee");
    // Stored in the order c, a, b, d, so a collection that followed the order of storing would
    // give c before a. The check for a, c at the end requires order by id.
    StorePicture(store.app, c, {1, 2, 3});
    StorePicture(store.app, a, {4});
    StorePicture(store.app, b, {5});
    StorePicture(store.app, b, {});  // emptied: none again
    StorePicture(store.app, d, {6});
    ComRef<IItem> gone = OpenItem(store.app, d);
    ASSERT_NE(gone.Get(), nullptr);
    EXPECT_EQ(gone->Delete(), S_OK);
    gone.Reset();

    ComRef<IFolder> folder;
    ASSERT_EQ(store.app->GetDefaultFolder(olFolderContacts, folder.Out()), S_OK);
    ComRef<IPOutlookItemCollection> items;
    ASSERT_EQ(folder->get_ItemsWithPicture(items.Out()), S_OK);
    int count = 0;
    EXPECT_EQ(items->get_Count(&count), S_OK);
    ASSERT_EQ(count, 2);
    std::vector<CEOID> oids;
    for (int i = 1; i <= count; ++i) {
        ComRef<IDispatch> item;
        ASSERT_EQ(items->Item(i, item.Out()), S_OK);
        ComRef<IContact> contact = Ask<IContact>(item.Get(), IID_IContact);
        long oid = 0;
        contact->get_Oid(&oid);
        oids.push_back(static_cast<CEOID>(oid));
        // The item is a whole contact: its texts are read when asked.
        EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_FirstName(v); }), i == 1 ? u"Ann" : u"Cy");
    }
    EXPECT_EQ(oids, (std::vector<CEOID>{a, c}));
    ComRef<IDispatch> outside;
    EXPECT_EQ(items->Item(3, outside.Out()), E_INVALIDARG);
    items.Reset();
    // The folder is still held here, so the request reaches a live object whose logon has ended.
    // The destructor of StoreConnection calls Logoff once more afterwards.
    store.app->Logoff();
    EXPECT_EQ(folder->get_ItemsWithPicture(items.Out()), STORE_E_NOTLOGGEDON);
}

TEST_F(StoreTest, a_new_contact_gets_its_oid_and_its_picture_at_save) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    ComRef<IDispatch> created;
    ASSERT_EQ(store.app->CreateItem(olContactItem, created.Out()), S_OK);
    // Both references lead to the same new object. The name goes in through IContact and the
    // picture through IItem, and the one Save below must store both.
    ComRef<IContact> contact = Ask<IContact>(created.Get(), IID_IContact);
    ComRef<IItem> item = Ask<IItem>(created.Get(), IID_IItem);
    created.Reset();
    // Starts at -1 so that the 0 expected below proves the getter wrote it: an unsaved contact
    // answers id 0.
    long oid = -1;
    contact->get_Oid(&oid);
    EXPECT_EQ(oid, 0);
    BSTR name = SysAllocString(u"Newcomer");
    EXPECT_EQ(contact->put_LastName(name), S_OK);
    SysFreeString(name);
    ComRef<IStream> stream;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, stream.Out()), S_OK);
    EXPECT_EQ(stream->Write("GIF89a", 6, nullptr), S_OK);
    // The contact has no row yet, so this commit hands the picture to the item, where it waits for
    // Save. The empty full load below shows that nothing has reached the store.
    EXPECT_EQ(stream->Commit(0), S_OK);
    stream.Reset();
    EXPECT_TRUE(FullLoadOids(store.app).empty());
    ASSERT_EQ(contact->Save(), S_OK);
    contact->get_Oid(&oid);
    EXPECT_GT(oid, 0);
    contact.Reset();
    item.Reset();

    ComRef<IItem> reread = OpenItem(store.app, static_cast<CEOID>(oid));
    ASSERT_NE(reread.Get(), nullptr);
    EXPECT_EQ(ReadPicture(reread.Get()), (std::vector<BYTE>{'G', 'I', 'F', '8', '9', 'a'}));
}

// The test and the editor callback talk through these two variables: `scriptedAnswer` is set
// before Edit and decides what the editor does, and `scriptedFields` keeps the fields as the
// editor left them.
ContactFields scriptedFields;
HRESULT scriptedAnswer = S_OK;
HRESULT ScriptedEditor(HWND, ContactFields& fields) {
    if (scriptedAnswer == S_OK) {
        fields.lastName = u"Edited";
        fields.homeAddress = u"1 Main St\r\nSpringfield";
        fields.picture = {1, 2, 3};
    } else {
        fields.lastName = u"Cancelled";
    }
    scriptedFields = fields;
    return scriptedAnswer;
}

TEST_F(StoreTest, edit_stores_what_the_editor_saved_and_nothing_when_cancelled) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID oid = AddContact(store.app, u"Ann", u"ann@example.com");
    ComRef<IItem> item = OpenItem(store.app, oid);
    SetContactEditor(nullptr);
    // With no editor registered, Edit has nothing to show and says so with E_NOTIMPL.
    EXPECT_EQ(item->Edit(nullptr), E_NOTIMPL);

    SetContactEditor(ScriptedEditor);
    scriptedAnswer = S_FALSE;
    EXPECT_EQ(item->Edit(nullptr), S_FALSE);
    EXPECT_EQ(scriptedFields.email1, u"ann@example.com");  // the editor saw the contact
    scriptedAnswer = S_OK;
    // Edit stores the result itself: no Save follows, yet the contact opened afterwards has the
    // new name and picture.
    EXPECT_EQ(item->Edit(nullptr), S_OK);
    item.Reset();
    // The editor is registered for the process and not for this connection, so it is removed
    // before other tests run.
    SetContactEditor(nullptr);

    ComRef<IItem> reread = OpenItem(store.app, oid);
    ComRef<IContact> contact = Ask<IContact>(reread.Get(), IID_IContact);
    EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_LastName(v); }), u"Edited");
    EXPECT_EQ(ReadPicture(reread.Get()), (std::vector<BYTE>{1, 2, 3}));
}

// Reads of one logon may share a snapshot; what another connection wrote meanwhile still shows where it
// matters: a contact added since, the next full load, a save, and this logon's own writes after it.
TEST_F(StoreTest, a_logon_sees_what_another_connection_wrote_where_it_matters) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    const CEOID kept = AddContact(store.app, u"Kept");
    const CEOID doomed = AddContact(store.app, u"Doomed");
    // Opened while the contact still exists, so that the save further down acts on a row another
    // connection has deleted in the meantime.
    ComRef<IItem> held = OpenItem(store.app, doomed);
    ASSERT_NE(held.Get(), nullptr);
    EXPECT_EQ(FullLoadOids(store.app), (std::vector<CEOID>{kept, doomed}));

    std::unique_ptr<ContactDatabase> other;
    // Opens the same database file directly, beside the logon, to play the part of another program
    // writing to the store.
    ASSERT_EQ(ContactDatabase::Open(DeviceFolderFile("contacts.db"), other, nullptr), S_OK);
    ContactFields fields;
    fields.firstName = u"Imported";
    CEOID imported = 0;
    ASSERT_EQ(other->InsertContact(fields, imported), S_OK);
    ASSERT_EQ(other->DeleteContact(doomed), S_OK);

    // No full load comes between the insert and this call, so opening by id must look past the
    // snapshot of the earlier load to find the contact.
    ComRef<IItem> fresh = OpenItem(store.app, imported);
    ASSERT_NE(fresh.Get(), nullptr);
    ComRef<IContact> contact = Ask<IContact>(fresh.Get(), IID_IContact);
    EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_FirstName(v); }), u"Imported");
    contact.Reset();
    fresh.Reset();
    EXPECT_EQ(held->Save(), STORE_E_NOTFOUND);
    held.Reset();
    EXPECT_EQ(FullLoadOids(store.app), (std::vector<CEOID>{kept, imported}));

    fields.firstName = u"Second";
    CEOID second = 0;
    ASSERT_EQ(other->InsertContact(fields, second), S_OK);
    ComRef<IItem> item = OpenItem(store.app, kept);
    ASSERT_NE(item.Get(), nullptr);
    contact = Ask<IContact>(item.Get(), IID_IContact);
    BSTR name = SysAllocString(u"Mine");
    EXPECT_EQ(contact->put_LastName(name), S_OK);
    SysFreeString(name);
    EXPECT_EQ(contact->Save(), S_OK);  // a write after another connection's write
    contact.Reset();
    item.Reset();
    ComRef<IItem> reread = OpenItem(store.app, kept);
    contact = Ask<IContact>(reread.Get(), IID_IContact);
    EXPECT_EQ(TextOf([&](BSTR* v) { return contact->get_LastName(v); }), u"Mine");
    contact.Reset();
    reread.Reset();
    // The logon's own save must not hide or undo the contact the other connection inserted just
    // before it, so all three ids are expected.
    EXPECT_EQ(FullLoadOids(store.app), (std::vector<CEOID>{kept, imported, second}));
}

// The objects here stay alive through their references after Logoff, but the session they share no
// longer has a database. They must report that with STORE_E_NOTLOGGEDON.
TEST_F(StoreTest, objects_held_after_logoff_answer_failures) {
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    ComRef<IItem> item = OpenItem(store.app, AddContact(store.app, u"Ann"));
    ComRef<IFolder> folder;
    ASSERT_EQ(store.app->GetDefaultFolder(olFolderContacts, folder.Out()), S_OK);
    ComRef<IFolder> wrong;
    // Asked while still logged on, so the refusal is about the folder number and not the missing
    // logon.
    EXPECT_EQ(store.app->GetDefaultFolder(9, wrong.Out()), E_INVALIDARG);
    ASSERT_EQ(store.app->Logoff(), S_OK);
    ComRef<IPOutlookItemCollection> items;
    EXPECT_EQ(folder->get_Items(items.Out()), STORE_E_NOTLOGGEDON);
    EXPECT_EQ(item->Save(), STORE_E_NOTLOGGEDON);
    // A category edit would otherwise wait in the item until Save, but after logoff even this step
    // is refused at once.
    EXPECT_EQ(item->AddCategory(u"Favorites"), STORE_E_NOTLOGGEDON);
    ComRef<IItem> none;
    EXPECT_EQ(store.app->GetItemFromOidEx(1, 0, none.Out()), STORE_E_NOTLOGGEDON);
}

}  // namespace
