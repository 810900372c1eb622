// The favourite toggle and the delete of the chosen contact, in both tab modes.
#include "store/contact_edits.h"

#include <gtest/gtest.h>

#include <cstring>

#include "browse/main_list.h"
#include "index/tab_index.h"
#include "index/tab_sort.h"
#include "platform/controls/listview.h"
#include "platform/window/window.h"
#include "store/store_test_fixture.h"

namespace {

using store_test::StoreFixture;

class ContactEditsTest : public StoreFixture {
protected:
    // Stores the contacts, loads them and chooses `chosen` in the tab that shows it.
    void LoadAndChoose(INT mode, const std::u16string& chosen) {
        oids_ = {StoreContact(Named(u"Ann", u"", u"Favorites, Work")),
                 StoreContact(Named(u"Bob", u"", u"Work")), StoreContact(Named(u"Cid", u"", u"Favorites"))};
        Settings.ABC_TAB = mode;
        LoaderThread();
        const UINT tab = mode == CategoryTabs ? 1 : 0;  // "Work", or "ABC"
        for (UINT i = 0; i < TabIndex[tab].Count; ++i) {
            if (Text(ContactTable[RecordAt(tab, i)].FirstName) == chosen) {
                SelectedTab = tab;
                SelectedPosition = i;
            }
        }
    }

    static std::u16string StoredCategories(CEOID oid) {
        OutlookConnection connection(OutlookConnection::Use::Items);
        ComRef<IItem> item = OpenContactItem(connection.Items(), oid);
        PropertyValues values;
        const CEPROPID id = PIMPR_CATEGORIES;
        if (!item || !values.Read(item.Get(), &id, 1)) return u"<none>";
        return values.Text(0);
    }

    static std::vector<std::u16string> FavoriteNames() {
        std::vector<std::u16string> names;
        for (UINT i = 0; i < TabIndex[FavoritesTab].Count; ++i) {
            names.push_back(ContactTable[RecordAt(FavoritesTab, i)].FirstName);
        }
        return names;
    }

    std::vector<CEOID> oids_;
};

TEST_F(ContactEditsTest, favorite_toggle_keeps_the_fav_list_sorted_in_letter_mode) {
    LoadAndChoose(LetterTabs, u"Bob");
    ToggleFavorite();
    EXPECT_EQ(ContactTable[1].IsFavorite, 1u);
    EXPECT_EQ(FavoriteNames(), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cid"}));
    EXPECT_EQ(StoredCategories(oids_[1]), u"Work, Favorites");

    ToggleFavorite();
    EXPECT_EQ(ContactTable[1].IsFavorite, 0u);
    EXPECT_EQ(FavoriteNames(), (std::vector<std::u16string>{u"Ann", u"Cid"}));
    EXPECT_EQ(StoredCategories(oids_[1]), u"Work");
}

std::vector<WPARAM> RowCounts;  // every row count the stand-in for the main list was given

LRESULT RecordRowCounts(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LVM_SETITEMCOUNT) RowCounts.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ContactEditsTest, unmarking_a_favourite_reloads_the_list_while_it_shows_the_fav_tab) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordRowCounts;
    windowClass.lpszClassName = u"EditsTestList";
    RegisterClassW(&windowClass);
    ContactList =
        CreateWindowExW(0, u"EditsTestList", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(ContactList, nullptr);
    LoadAndChoose(LetterTabs, u"Ann");
    CurrentTab = AllTab;
    RowCounts.clear();
    ToggleFavorite();  // out of "Fav" while another tab is shown
    EXPECT_EQ(FavoriteNames(), (std::vector<std::u16string>{u"Cid"}));
    EXPECT_EQ(RowCounts, std::vector<WPARAM>{});

    ToggleFavorite();  // back in
    CurrentTab = FavoritesTab;
    RowCounts.clear();
    ToggleFavorite();  // out again while "Fav" is shown: the list drops the row
    EXPECT_EQ(FavoriteNames(), (std::vector<std::u16string>{u"Cid"}));
    EXPECT_EQ(RowCounts, (std::vector<WPARAM>{0, 1}));
    DestroyWindow(ContactList);
    ContactList = nullptr;
}

// The contact window names its contact by the pair: unmarked on the "Fav" tab, it must stay the one named,
// or the next command would reach the favourite that moved up into its place.
TEST_F(ContactEditsTest, unmarking_the_contact_chosen_on_the_fav_tab_keeps_it_chosen) {
    LoadAndChoose(LetterTabs, u"Ann");
    SelectedTab = FavoritesTab;
    SelectedPosition = 0;
    ASSERT_EQ(FavoriteNames(), (std::vector<std::u16string>{u"Ann", u"Cid"}));
    ToggleFavorite();
    EXPECT_EQ(Text(ContactTable[RecordAt(SelectedTab, SelectedPosition)].FirstName), u"Ann");
    EXPECT_EQ(FavoriteNames(), (std::vector<std::u16string>{u"Cid"}));
    ToggleFavorite();  // marks Ann again; Cid is untouched
    EXPECT_EQ(FavoriteNames(), (std::vector<std::u16string>{u"Ann", u"Cid"}));
    EXPECT_EQ(StoredCategories(oids_[2]), u"Favorites");
    EXPECT_EQ(Text(ContactTable[RecordAt(SelectedTab, SelectedPosition)].FirstName), u"Ann");
}

TEST_F(ContactEditsTest, favorite_toggle_in_category_mode_changes_the_store_and_record_only) {
    LoadAndChoose(CategoryTabs, u"Ann");
    const auto before = std::make_unique<TabList[]>(TabListCount);
    std::memcpy(before.get(), TabIndex, sizeof TabIndex);
    ToggleFavorite();
    EXPECT_EQ(ContactTable[0].IsFavorite, 0u);
    EXPECT_EQ(StoredCategories(oids_[0]), u"Work");
    EXPECT_EQ(std::memcmp(before.get(), TabIndex, sizeof TabIndex), 0);
    // The category codes keep the old state until the next load.
    EXPECT_EQ(ContactTable[0].CategoryCodes[0], CategoryCodeOf(u"Favorites"));
}

TEST_F(ContactEditsTest, delete_removes_the_chosen_contact_from_the_store_in_both_modes) {
    for (const INT mode : {LetterTabs, CategoryTabs}) {
        SCOPED_TRACE(mode);
        LoadAndChoose(mode, u"Bob");
        EXPECT_TRUE(DeleteChosenContact());
        EXPECT_EQ(StoredCategories(oids_[1]), u"<none>");
        EXPECT_EQ(StoredCategories(oids_[0]), u"Favorites, Work");
        for (const CEOID oid : oids_) {
            if (oid != oids_[1]) {
                OutlookConnection connection(OutlookConnection::Use::Items);
                ComRef<IItem> item = OpenContactItem(connection.Items(), oid);
                ASSERT_TRUE(item);
                item->Delete();
            }
        }
    }
}

}  // namespace
