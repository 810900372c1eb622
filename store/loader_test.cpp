// The full load on its own thread, and the append of a new or re-read contact.
#include "store/loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "browse/main_list.h"
#include "index/tab_index.h"
#include "platform/base/clock.h"
#include "platform/base/threads.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/test_images.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/settings.h"
#include "store/outlook_access.h"
#include "store/pictures.h"
#include "store/store_test_fixture.h"

namespace {

using store_test::EditorAnswer;
using store_test::EditorResult;
using store_test::StoreFixture;

// Each test fills the store first, then calls `RunLoader`, then reads the global tables directly.
// `LoadComplete` stays 1 after a run, so a test that loads twice stores 0 in it before the second
// run.
class LoaderTest : public StoreFixture {
protected:
    // Runs the loader on a thread of its own while this thread polls the counters as the progress
    // dialog does; the position never passes the range once the range is known.
    static void RunLoader() {
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](void*) -> DWORD {
                LoaderThread();
                return 0;
            },
            nullptr, 0, nullptr);
        // A failed assertion here returns from this helper only, so the calling test would go on
        // to its own checks.
        ASSERT_NE(thread, nullptr);
        // The acquire load pairs with the loader's release store, so the tables may be read once
        // the loop ends. If the flag were still 1 from an earlier run, the loop body would not run
        // and the range check would be skipped.
        while (LoadComplete.load(std::memory_order_acquire) == 0) {
            // Relaxed order is enough for both counters because no table entry is read on the
            // strength of them; they are only compared with each other.
            const INT total = StoreContactTotal.load(std::memory_order_relaxed);
            const UINT count = ContactCount.load(std::memory_order_relaxed);
            if (total > 0) {
                EXPECT_LE(count, static_cast<UINT>(total));
            }
            Sleep(0);
        }
        // The flag is set while the thread is still returning. Waiting for its end keeps it from
        // overlapping the next run or the fixture's clean-up.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }

    static std::vector<std::u16string> SortNamesOf(UINT tab) {
        std::vector<std::u16string> names;
        // A tab holds record positions, not records, so `RecordAt` turns each place in the tab
        // into a place in `ContactTable`. The names come back in the tab's own order, which lets
        // callers check membership and sorting at once.
        for (UINT i = 0; i < TabIndex[tab].Count; ++i)
            names.push_back(ContactTable[RecordAt(tab, i)].SortName);
        return names;
    }

    static std::string RegistryText() {
        std::ifstream in(DeviceFolderFile("registry.reg"));
        std::stringstream text;
        // A file that can't be opened adds nothing, so the result is then empty and a search for
        // an expected value fails.
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(LoaderTest, empty_store_completes_and_category_mode_lands_on_no_category) {
    for (const INT mode : {LetterTabs, CategoryTabs}) {
        SCOPED_TRACE(mode);
        LoadComplete.store(0);
        // Both modes start from tab 0, so `NoCategoryTab` after the second run can only come from
        // the load itself.
        CurrentTab = 0;
        Settings.ABC_TAB = mode;
        RunLoader();
        EXPECT_EQ(LoadComplete.load(), 1u);
        EXPECT_EQ(ContactCount.load(), 0u);
        EXPECT_EQ(StoreContactTotal.load(), 0);
        EXPECT_EQ(CurrentTab, mode == CategoryTabs ? NoCategoryTab : 0u);
    }
}

TEST_F(LoaderTest, reads_contacts_into_records_categories_and_sorted_tabs) {
    ContactFields taro = Named(u"Taro", u"Yamada", u"Personal, Favorites");
    taro.companyName = u"Acme";
    taro.email2 = u"taro@example.com";
    const CEOID taroOid = StoreContact(taro);
    const CEOID anna = StoreContact(Named(u"anna", u"", u"Business"));
    ContactFields mailOnly;
    mailOnly.email3 = u"zed@example.com";
    mailOnly.categories = u"Business";
    StoreContact(mailOnly);
    StoreContact(ContactFields{});  // nothing at all: an empty sort name, the " # " tab

    RunLoader();
    ASSERT_EQ(ContactCount.load(), 4u);
    EXPECT_EQ(StoreContactTotal.load(), 4);

    const ContactRecord& first = ContactTable[0];
    EXPECT_EQ(first.ItemOid, taroOid);
    EXPECT_EQ(Text(first.DisplayName), u"Taro Yamada");
    EXPECT_EQ(Text(first.Company), u"Acme");
    // Only the second address was filled in, so the record's `Email` is the first one that isn't
    // empty, not simply `Email1`.
    EXPECT_EQ(Text(first.Email), u"taro@example.com");
    EXPECT_EQ(first.IsFavorite, 1u);
    EXPECT_EQ(ContactTable[1].ItemOid, anna);
    // No names and no company: the first e-mail address found names and sorts the contact.
    EXPECT_EQ(Text(ContactTable[2].SortName), u"zed@example.com");
    EXPECT_EQ(Text(ContactTable[3].SortName), u"");

    // Sorted by name after the load; codes stay with their names.
    ASSERT_EQ(CategoryCount, 3u);
    EXPECT_EQ(Text(CategoryTable[0].Name), u"Business");
    EXPECT_EQ(Text(CategoryTable[1].Name), u"Favorites");
    EXPECT_EQ(Text(CategoryTable[2].Name), u"Personal");
    // The first contact names Personal before any other category, which gives it code 1. Sorting
    // by name then moves it to index 2, so a category's code must not be taken for its index.
    EXPECT_EQ(CategoryTable[2].Code, 1u);

    // The order ignores case: by plain character values `T` (0x54) would come before `a` (0x61)
    // and put Taro ahead of anna. The empty name sorts first.
    EXPECT_EQ(SortNamesOf(AllTab),
              (std::vector<std::u16string>{u"", u"anna", u"Taro Yamada", u"zed@example.com"}));
    EXPECT_EQ(SortNamesOf(0), (std::vector<std::u16string>{u"anna"}));
    EXPECT_EQ(SortNamesOf(OtherTab), (std::vector<std::u16string>{u""}));
    EXPECT_EQ(SortNamesOf(FavoritesTab), (std::vector<std::u16string>{u"Taro Yamada"}));
    // Without pictures every record keeps the box size.
    EXPECT_EQ(first.Picture, nullptr);
    EXPECT_EQ(first.PictureWidth, 34);
}

// Every pixel of a record's picture, or nothing when it has none.
std::vector<COLORREF> PixelsOf(const ContactRecord& record) {
    std::vector<COLORREF> pixels;
    if (record.Picture == nullptr) return pixels;
    HDC dc = CreateCompatibleDC(nullptr);
    // The previous object is kept so that it can be selected back before the context is deleted;
    // otherwise the record's bitmap would still be selected in a context when the record releases
    // or replaces it.
    HGDIOBJ before = SelectObject(dc, record.Picture);
    for (int y = 0; y < record.PictureHeight; ++y) {
        for (int x = 0; x < record.PictureWidth; ++x) pixels.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, before);
    DeleteDC(dc);
    return pixels;
}

TEST_F(LoaderTest, picture_pass_gives_every_record_the_picture_it_gives_one_record) {
    // Enough pictures for the pass to share them among helpers, of every kind: none, a picture, bytes
    // that are no picture, a photo.
    constexpr int kContacts = 80;
    for (int i = 0; i < kContacts; ++i) {
        ContactFields fields = Named(u"Contact", u"", u"");
        if (i % 4 == 0) {
            imaging::testing::PngPicture png;
            // Width and red sample both depend on `i`, so a picture given to the wrong record
            // shows up in the comparison. For `i` = 4 the picture is 12 by 12 with red 12; the
            // last one, `i` = 76, is 84 wide with red 228, still within 255.
            png.width = 8 + i;
            png.height = 12;
            for (int k = 0; k < png.width * png.height; ++k) {
                png.samples.insert(png.samples.end(), {static_cast<std::uint16_t>(3 * i), 90,
                                                       static_cast<std::uint16_t>(k % 256), 255});
            }
            fields.picture = imaging::testing::EncodePng(png);
        } else if (i % 4 == 2) {
            fields.picture = {1, 2, 3};
        } else if (i % 4 == 3) {
            fields.picture = imaging::testing::EncodeJpeg(64 + i, 48, 3,
                                                          imaging::testing::PhotoSamples(64 + i, 48, i), 80);
        }
        StoreContact(fields);
    }
    RunLoader();
    ASSERT_EQ(ContactCount.load(), static_cast<UINT>(kContacts));
    struct Loaded {
        INT width, height;
        std::vector<COLORREF> pixels;
    };
    // Sizes and pixels are copied out here because the second half of the test loads pictures into
    // the same records again.
    std::vector<Loaded> passed;
    for (int p = 0; p < kContacts; ++p) {
        const ContactRecord& record = ContactTable[p];
        EXPECT_EQ(record.Picture != nullptr, p % 4 == 0 || p % 4 == 3) << p;
        passed.push_back({record.PictureWidth, record.PictureHeight, PixelsOf(record)});
    }
    // `Use::Items` is needed because `Items()` is null on a full-load connection.
    OutlookConnection connection(OutlookConnection::Use::Items);
    ASSERT_TRUE(connection.IsOpen());
    for (int p = 0; p < kContacts; ++p) {
        // The result is dropped because half of the records have no usable picture; what counts is
        // that the record ends up the same as after the pass.
        static_cast<void>(LoadRecordPicture(connection.Items(), static_cast<UINT>(p)));
        const ContactRecord& record = ContactTable[p];
        EXPECT_EQ(record.PictureWidth, passed[p].width) << p;
        EXPECT_EQ(record.PictureHeight, passed[p].height) << p;
        EXPECT_EQ(PixelsOf(record), passed[p].pixels) << p;
    }
    ReleaseAllPictures();
}

TEST_F(LoaderTest, reads_at_most_the_table_capacity_and_reports_the_store_total) {
    // With room for 4100 records, 4103 contacts are stored. The load stops after record 4099,
    // while the total still reports 4103, so the count stays below the range.
    StoreMany(static_cast<int>(ContactCapacity) + 3);
    RunLoader();
    EXPECT_EQ(ContactCount.load(), ContactCapacity);
    EXPECT_EQ(StoreContactTotal.load(), static_cast<INT>(ContactCapacity) + 3);
    EXPECT_EQ(Text(ContactTable[ContactCapacity - 1].FirstName), u"Person4099");
    EXPECT_EQ(TabIndex[AllTab].Count, ContactCapacity);
}

TEST_F(LoaderTest, a_category_beyond_the_32nd_is_not_recorded) {
    // Each contact brings a category of its own, Group100 to Group133. Contacts 0 to 31 use up the
    // 32 places; 32 and 33 keep code 0 and are the two found under `NoCategoryTab`.
    for (int i = 0; i < 34; ++i) {
        StoreContact(
            Named(u"C" + FromUtf8(std::to_string(i)), u"", u"Group" + FromUtf8(std::to_string(100 + i))));
    }
    Settings.ABC_TAB = CategoryTabs;
    RunLoader();
    EXPECT_EQ(CategoryCount, CategoryCapacity);
    EXPECT_NE(ContactTable[31].CategoryCodes[0], 0);
    EXPECT_EQ(ContactTable[32].CategoryCodes[0], 0);
    EXPECT_EQ(TabIndex[NoCategoryTab].Count, 2u);
}

TEST_F(LoaderTest, category_setting_filters_or_is_cleared_and_saved_alone) {
    StoreContact(Named(u"Ann", u"", u"Business"));
    StoreContact(Named(u"Bob", u"", u"Personal"));

    WideCopy(Settings.CATEGORY_NAME, SettingTextCapacity, u"Personal");
    RunLoader();
    EXPECT_EQ(CategoryFilter, CategoryCodeOf(u"Personal"));
    EXPECT_EQ(SortNamesOf(AllTab), (std::vector<std::u16string>{u"Bob"}));

    LoadComplete.store(0);
    WideCopy(Settings.CATEGORY_NAME, SettingTextCapacity, u"Nowhere");
    RunLoader();
    // A saved name that matches no loaded category turns the filter off, so both contacts are
    // listed again. The count is 2 and not 4 because the second load starts the tables over.
    EXPECT_EQ(CategoryFilter, 0u);
    EXPECT_EQ(Text(Settings.CATEGORY_NAME), u"");
    EXPECT_EQ(TabIndex[AllTab].Count, 2u);
    const std::string registry = RegistryText();
    EXPECT_NE(registry.find("\"CATEGORY_NAME\"=\"\""), std::string::npos) << registry;
    // The absence of another setting's name shows that clearing the category writes that one
    // value, not the whole settings block.
    EXPECT_EQ(registry.find("NAME_FORMAT"), std::string::npos) << registry;
}

// A window standing in for the main list: it keeps the row the select-and-show command names.
LRESULT ListStandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == CmdSelectRow) {
        // Window user data starts at 0, so the row is stored plus one: row 0 becomes 1, and an
        // untouched window reads back as -1 in `SelectedRow`.
        SetWindowLongPtrW(window, GWL_USERDATA, lParam + 1);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class AppendTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ListStandIn;
        windowClass.lpszClassName = u"LoaderTestList";
        RegisterClassW(&windowClass);
        // A child window needs a parent, so a hidden popup of the same class is created first to
        // hold it.
        ContactList = CreateWindowExW(0, u"LoaderTestList", u"", WS_CHILD, 0, 0, 10, 10,
                                      CreateWindowExW(0, u"LoaderTestList", u"", WS_POPUP, 0, 0, 10, 10,
                                                      nullptr, nullptr, nullptr, nullptr),
                                      nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // Destroying the popup takes its child with it, so the parent must be fetched while
        // `ContactList` still names a live window.
        DestroyWindow(GetParent(ContactList));
        ContactList = nullptr;
        LoaderTest::TearDown();
    }
    // The row the main list was told to select, or -1.
    static LONG_PTR SelectedRow() { return GetWindowLongPtrW(ContactList, GWL_USERDATA) - 1; }

    // What the contact window does before a re-read: the old record leaves every list.
    static void TakeOut(UINT record) {
        // The record keeps its place in `ContactTable` and is only marked, because the tabs refer
        // to records by position and moving the others would break those references.
        ContactTable[record].IsRemoved = 1;
        for (TabList& list : TabIndex) {
            for (UINT i = 0; i < list.Count; ++i) {
                if (list.Entries[i] != record) continue;
                // Later entries move down one place, which keeps the tab sorted. With entries 0, 1
                // and record 0 taken out, entry 1 moves to the front and the count drops to 1.
                for (UINT j = i + 1; j < list.Count; ++j) list.Entries[j - 1] = list.Entries[j];
                --list.Count;
                break;
            }
        }
    }
};

TEST_F(AppendTest, new_contact_is_stored_before_editing_appended_placed_and_selected) {
    StoreContact(Named(u"Yoko"));
    StoreContact(Named(u"Zach"));
    StoreContact(Named(u"Ann"));
    RunLoader();
    EditorResult = Named(u"Yuri", u"", u"Favorites");

    AddOrRereadContact(0);
    ASSERT_EQ(ContactCount.load(), 4u);
    const ContactRecord& added = ContactTable[3];
    EXPECT_EQ(Text(added.DisplayName), u"Yuri");
    EXPECT_GT(added.ItemOid, ContactTable[2].ItemOid);
    EXPECT_EQ(CurrentTab, 8u);
    EXPECT_EQ(SelectedTab, 8u);
    EXPECT_EQ(SortNamesOf(8), (std::vector<std::u16string>{u"Yoko", u"Yuri", u"Zach"}));
    // Yuri is record 3 in the table but sorts between Yoko and Zach, so the selection is position
    // 1 within the tab, not the record number.
    EXPECT_EQ(SelectedPosition, 1u);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(SortNamesOf(AllTab), (std::vector<std::u16string>{u"Ann", u"Yoko", u"Yuri", u"Zach"}));
    EXPECT_EQ(SortNamesOf(FavoritesTab), (std::vector<std::u16string>{u"Yuri"}));
}

TEST_F(AppendTest, cancelled_new_contact_is_still_read_back) {
    RunLoader();
    // `S_FALSE` is a success code, unlike the `E_FAIL` used for a failed edit. The contact already
    // exists in the store by then, so it is appended with no name and lands in `OtherTab`.
    EditorAnswer = S_FALSE;
    AddOrRereadContact(0);
    ASSERT_EQ(ContactCount.load(), 1u);
    EXPECT_NE(ContactTable[0].ItemOid, 0u);
    EXPECT_EQ(CurrentTab, OtherTab);
}

TEST_F(AppendTest, reread_appends_a_second_record_with_the_same_id) {
    const CEOID bob = StoreContact(Named(u"Bob"));
    StoreContact(Named(u"Carl"));
    RunLoader();
    // The append doesn't look for an older record with the same id, so Bob has to leave the tabs
    // first or he would be listed beside Abe.
    TakeOut(0);
    EditorResult = Named(u"Abe");

    AddOrRereadContact(bob);
    ASSERT_EQ(ContactCount.load(), 3u);
    EXPECT_EQ(ContactTable[2].ItemOid, bob);
    EXPECT_EQ(ContactTable[0].IsRemoved, 1u);
    EXPECT_EQ(Text(ContactTable[2].FirstName), u"Abe");
    EXPECT_EQ(SortNamesOf(0), (std::vector<std::u16string>{u"Abe", u"Carl"}));
    EXPECT_EQ(SelectedPosition, 0u);
    EXPECT_EQ(SelectedRow(), 0);
}

TEST_F(AppendTest, category_mode_selects_the_first_tab_holding_the_contact) {
    StoreContact(Named(u"Ann", u"", u"Business"));
    StoreContact(Named(u"Bob", u"", u"Personal"));
    Settings.ABC_TAB = CategoryTabs;
    RunLoader();
    // Personal comes first in the text, but Business has the lower tab, so tab order and not text
    // order decides which tab is selected.
    EditorResult = Named(u"Al", u"", u"Personal, Business");

    AddOrRereadContact(0);
    EXPECT_EQ(CurrentTab, 0u);  // Business
    EXPECT_EQ(SortNamesOf(0), (std::vector<std::u16string>{u"Al", u"Ann"}));
    EXPECT_EQ(SortNamesOf(1), (std::vector<std::u16string>{u"Al", u"Bob"}));
    EXPECT_EQ(SelectedPosition, 0u);
    EXPECT_EQ(SelectedRow(), 0);
}

TEST_F(AppendTest, failed_edit_or_unknown_contact_appends_nothing) {
    const CEOID ann = StoreContact(Named(u"Ann"));
    RunLoader();
    EditorAnswer = E_FAIL;
    AddOrRereadContact(ann);
    // The editor succeeds again here, so only the unknown id can keep the second call from
    // appending.
    EditorAnswer = S_OK;
    AddOrRereadContact(ann + 100);
    EXPECT_EQ(ContactCount.load(), 1u);
    EXPECT_EQ(SelectedRow(), -1);
}

// Runs from the message box's own message loop while `AddOrRereadContact` is blocked inside it.
// The timer is stopped first so that it answers once, and the posted `IDOK` closes the box in
// front.
void AnswerMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostMessageW(GetForegroundWindow(), WM_COMMAND, IDOK, 0);
}

TEST_F(AppendTest, full_table_only_says_so) {
    RunLoader();
    // Only the count is raised; the records stay unfilled, which is enough because the full-table
    // check comes before any record is touched.
    ContactCount.store(ContactCapacity);
    // The timer must be set before the call, which doesn't return until the box is answered.
    SetTimer(nullptr, 0, 0, AnswerMessageBox);
    AddOrRereadContact(0);
    EXPECT_EQ(ContactCount.load(), ContactCapacity);
    // The table is checked before the editor opens, so the user is never asked to fill in a
    // contact that can't be listed.
    EXPECT_EQ(store_test::EditorCalls, 0);
    const std::string events = EventLog();
    EXPECT_NE(events.find("\"caption\":\"Jvk\",\"text\":\"Maximum contact list. [4100]\",\"type\":48"),
              std::string::npos)
        << events;
}

}  // namespace
