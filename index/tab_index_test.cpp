/*
 * Checks which tabs a contact lands in, in letter-group and category mode, and the order of the
 * lists after sorting. Tests add contacts, fill the lists with `RebuildTabLists` and, where order
 * matters, call `SortAllTabs` or `SortTab`; filling comes first, since there is nothing to sort
 * before it. Contacts, categories, tab lists, the filter and the settings are all global, and the
 * fixture calls `ResetTables` before each test.
 */
#include "index/tab_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "index/order.h"
#include "index/tab_sort.h"
#include "index/test_contacts.h"
#include "platform/base/wide.h"

namespace {

class TabIndexTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTables(); }

    // Goes through all 33 lists, so comparing the result also proves that the record is in no
    // other tab. A tab that holds the record twice is still named once.
    static std::vector<UINT> TabsHolding(UINT p) {
        std::vector<UINT> tabs;
        for (UINT t = 0; t < TabListCount; ++t) {
            const TabList& list = TabIndex[t];
            if (std::count(list.Entries, list.Entries + list.Count, p) > 0) tabs.push_back(t);
        }
        return tabs;
    }

    static std::vector<std::u16string> SortNamesOf(UINT tab) {
        std::vector<std::u16string> names;
        for (UINT i = 0; i < TabIndex[tab].Count; ++i)
            names.emplace_back(ContactTable[RecordAt(tab, i)].SortName);
        return names;
    }
};

using Tabs = std::vector<UINT>;
using Names = std::vector<std::u16string>;

TEST_F(TabIndexTest, letter_tabs_group_initials_by_three) {
    // `@` and `[` are the ASCII neighbours of `A` and `Z` and test both ends of the range. Digits,
    // accented letters, kana, kanji and empty text all go to tab 9.
    const struct {
        const char16_t* text;
        UINT tab;
    } cases[] = {
        {u"abc", 0},          {u"Cecil", 0},        {u"dora", 1}, {u"Ivy", 2},
        {u"jim", 3},          {u"Otto", 4},         {u"rex", 5},  {u"Uma", 6},
        {u"Xena", 7},         {u"yamada", 8},       {u"Zed", 8},  {u"", 9},
        {u"1st", 9},          {u"@home", 9},        {u"[x]", 9},  {u"\u00c1lvaro", 9},
        {u"\u30a2\u30ad", 9}, {u"\u5c71\u7530", 9},
    };
    for (const auto& c : cases) EXPECT_EQ(LetterTabOf(c.text), c.tab) << ToUtf8(c.text);
}

TEST_F(TabIndexTest, letter_mode_places_each_contact_in_its_group_all_and_favourites) {
    const UINT plain = AddContact({.first = u"Taro", .last = u"Yamada"});
    const UINT favourite = AddContact({.first = u"bob", .categories = u"Favorites"});
    const UINT nameless = AddContact({});
    const UINT kana = AddContact({.last = u"\u30a2\u30ad"});
    const UINT removed = AddContact({.first = u"Gone", .categories = u"Favorites"});
    // The flag is read only when a record is placed, so it has to be set before the rebuild.
    // Otherwise this contact would be in tab 2, `AllTab` and `FavoritesTab`.
    ContactTable[removed].IsRemoved = 1;
    RebuildTabLists();
    // The sort name is Taro Yamada, and T gives 19 / 3 = 6.
    EXPECT_EQ(TabsHolding(plain), (Tabs{6, AllTab}));
    EXPECT_EQ(TabsHolding(favourite), (Tabs{0, AllTab, FavoritesTab}));
    EXPECT_EQ(TabsHolding(nameless), (Tabs{OtherTab, AllTab}));
    EXPECT_EQ(TabsHolding(kana), (Tabs{OtherTab, AllTab}));
    EXPECT_EQ(TabsHolding(removed), Tabs{});
}

TEST_F(TabIndexTest, the_category_filter_keeps_others_out_until_the_next_rebuild) {
    const UINT work = AddContact({.first = u"Ann", .categories = u"Home, Work"});
    const UINT home = AddContact({.first = u"Al", .categories = u"Home, Favorites"});
    CategoryFilter = CategoryCodeOf(u"Work");
    EXPECT_TRUE(PassesCategoryFilter(work));
    EXPECT_FALSE(PassesCategoryFilter(home));
    RebuildTabLists();
    EXPECT_EQ(TabsHolding(work), (Tabs{0, AllTab}));
    // The filter is tested before the first append, so a favourite without the chosen category is
    // missing from `FavoritesTab` as well.
    EXPECT_EQ(TabsHolding(home), Tabs{});

    const UINT added = AddContact({.first = u"Bea", .categories = u"Home"});
    // Passing false skips the filter, so the contact appears although it has only Home. The
    // rebuild below applies the filter and drops it.
    PlaceRecord(added, false);
    EXPECT_EQ(TabsHolding(added), (Tabs{0, AllTab}));
    RebuildTabLists();
    EXPECT_EQ(TabsHolding(added), Tabs{});
}

TEST_F(TabIndexTest, category_mode_uses_one_tab_per_category) {
    Settings.ABC_TAB = CategoryTabs;
    const UINT both = AddContact({.first = u"Ann", .categories = u"Work, Home"});
    const UINT none = AddContact({.first = u"Al"});
    const UINT favourite = AddContact({.first = u"Fay", .categories = u"Favorites"});
    const UINT lost = AddContact({.first = u"Lu", .categories = u"Home"});
    ContactTable[lost].IsRemoved = 1;
    // Codes were given as Work 1, Home 2, Favorites 3. After the sort, codes 1 and 2 lead to tabs
    // 2 and 1, which shows that tabs follow the table position and not the code.
    SortCategoryTable();                       // Favorites, Home, Work
    CategoryFilter = CategoryCodeOf(u"Work");  // ignored in this mode
    RebuildTabLists();
    EXPECT_EQ(TabsHolding(both), (Tabs{1, 2}));
    EXPECT_EQ(TabsHolding(none), (Tabs{NoCategoryTab}));
    // Tab 0 comes from the category entry alone; `IsFavorite` is not looked at in this mode.
    EXPECT_EQ(TabsHolding(favourite), (Tabs{0}));
    EXPECT_EQ(TabsHolding(lost), Tabs{});
}

TEST_F(TabIndexTest, thirty_two_codes_place_a_record_in_thirty_two_tabs) {
    Settings.ABC_TAB = CategoryTabs;
    std::u16string all;
    for (int i = 0; i < 32; ++i) all += std::u16string(1, static_cast<char16_t>(u'A' + i)) + u",";
    // The record's id is stored right after its codes; as a 33rd code it would be 1 again.
    const UINT p = AddContact({.categories = all.c_str(), .oid = 1});
    RebuildTabLists();
    Tabs expected(32);
    for (UINT t = 0; t < 32; ++t) expected[t] = t;
    EXPECT_EQ(TabsHolding(p), expected);
    // `TabsHolding` names a tab once however often it holds the record, so only this count would
    // show a second append to tab 0.
    EXPECT_EQ(TabIndex[0].Count, 1u);
}

TEST_F(TabIndexTest, sorting_orders_every_tab_in_use_by_folded_name) {
    Settings.ABC_TAB = CategoryTabs;
    for (const char16_t* name :
         {u"delta", u"Bravo", u"alpha", u"Charlie", u"ALPHA", u"\u00c1ngel", u"echo"}) {
        AddContact({.first = name});
    }
    AddContact({.first = u"zulu", .categories = u"Work"});
    AddContact({.first = u"Yankee", .categories = u"Work"});
    RebuildTabLists();
    SortAllTabs();
    const Names none = SortNamesOf(NoCategoryTab);
    // The seven contacts without categories share `NoCategoryTab`; the two with Work are in tab 0,
    // its only entry.
    ASSERT_EQ(none.size(), 7u);
    const Names equalKeys{u"alpha", u"ALPHA"};  // in either order
    EXPECT_TRUE(std::is_permutation(none.begin(), none.begin() + 2, equalKeys.begin()));
    // Case does not count, so delta follows Charlie. The accented name comes last because its
    // first code unit lies above the ASCII letters.
    EXPECT_EQ(Names(none.begin() + 2, none.end()),
              (Names{u"Bravo", u"Charlie", u"delta", u"echo", u"\u00c1ngel"}));
    EXPECT_EQ(SortNamesOf(0), (Names{u"Yankee", u"zulu"}));
}

TEST_F(TabIndexTest, sort_tab_agrees_with_contact_order) {
    // Mixes names that differ only in case, prefixes such as a and ab, a space, a digit and empty
    // text. Three rounds add each of them again, so the tab holds many equal keys.
    const char16_t* names[] = {u"m", u"Ma", u"MA", u"mb", u"", u"9", u"_", u"z", u"Z", u"a b", u"ab", u"a"};
    for (int round = 0; round < 3; ++round) {
        for (const char16_t* name : names) AddContact({.company = name});
    }
    RebuildTabLists();
    SortTab(AllTab);
    const TabList& all = TabIndex[AllTab];
    ASSERT_EQ(all.Count, ContactCount.load());
    // Equal neighbours are allowed, as equal keys have no defined order here.
    for (UINT i = 1; i < all.Count; ++i) EXPECT_LE(ContactOrder(all.Entries[i - 1], all.Entries[i]), 0) << i;
    // Once sorted, the positions must read 0, 1, 2 and so on, which proves that no record was lost
    // or doubled.
    std::vector<UINT> positions(all.Entries, all.Entries + all.Count);
    std::sort(positions.begin(), positions.end());
    for (UINT i = 0; i < all.Count; ++i) EXPECT_EQ(positions[i], i);
}

// The whole-table sort ranks the records and sorts the tabs by rank; each tab must come out as a sort
// of its own by ContactOrder, equal keys in table order, in either tab mode, and SortTab must agree.
TEST_F(TabIndexTest, sorting_every_tab_gives_each_the_order_of_a_sort_by_contact_order) {
    // The case pairs have equal keys. Lastname0001 First000 is a prefix of two other names, and
    // those differ only in their last character, so a sort that looked at just the start of a key
    // would fail.
    const char16_t* names[] = {u"alpha",
                               u"ALPHA",
                               u"Alphabet",
                               u"alph",
                               u"",
                               u"9 lives",
                               u"\u00c1ngel",
                               u"zulu",
                               u"Zulu",
                               u"m",
                               u"mA",
                               u"Ma b",
                               u"_x",
                               u"Lastname0001 First0001",
                               u"Lastname0001 First0002",
                               u"Lastname0001 First000",
                               u"Yamada0002 First0002"};
    const char16_t* categories[] = {u"", u"Work", u"Favorites", u"Work, Home", u"Home, Favorites"};
    // A fixed start value gives the same contacts on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        // Unsigned arithmetic wraps modulo 2^32 as intended. The next line drops the low 8 bits,
        // which repeat after short periods in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (const INT mode : {LetterTabs, CategoryTabs}) {
        ResetTables();
        Settings.ABC_TAB = mode;
        // With 17 names for 600 contacts, some name must occur at least 36 times, so the order of
        // equal keys is truly tested.
        for (int i = 0; i < 600; ++i) {
            AddContact({.company = names[next(std::size(names))],
                        .categories = categories[next(std::size(categories))]});
        }
        RebuildTabLists();
        std::vector<std::vector<UINT>> expected(TabListCount);
        for (UINT t = 0; t < TabListCount; ++t) {
            // Copied before `SortAllTabs`, while the lists are still in table order; the stable
            // sort then keeps equal keys in that order.
            expected[t].assign(TabIndex[t].Entries, TabIndex[t].Entries + TabIndex[t].Count);
            std::stable_sort(expected[t].begin(), expected[t].end(),
                             [](UINT a, UINT b) { return ContactOrder(a, b) < 0; });
        }
        SortAllTabs();
        // Letter mode uses only the first 12 lists, so the others are not compared.
        const UINT tabs = mode == CategoryTabs ? TabListCount : TabCount;
        for (UINT t = 0; t < tabs; ++t) {
            const TabList& list = TabIndex[t];
            EXPECT_EQ(std::vector<UINT>(list.Entries, list.Entries + list.Count), expected[t]) << t;
            // Sorting a list that is already in order must leave it as it is, equal keys included.
            SortTab(t);
            EXPECT_EQ(std::vector<UINT>(list.Entries, list.Entries + list.Count), expected[t]) << t;
        }
    }
}

TEST_F(TabIndexTest, lists_hold_at_most_the_table_capacity) {
    // Tries three appends too many. The remainder makes those entries 0, 1 and 2, so if one had
    // replaced the last entry, the check of `RecordAt` would show it.
    for (UINT i = 0; i < ContactCapacity + 3; ++i) AppendToTab(5, i % ContactCapacity);
    EXPECT_EQ(TabIndex[5].Count, ContactCapacity);
    EXPECT_EQ(RecordAt(5, ContactCapacity - 1), ContactCapacity - 1);
}

TEST_F(TabIndexTest, look_ups_turn_a_tab_position_into_a_record) {
    AddContact({.first = u"b", .oid = 70});
    AddContact({.first = u"a", .oid = 80});
    RebuildTabLists();
    SortAllTabs();
    // Record 1 is named a and sorts before record 0, so tab position 0 leads to record 1 with id
    // 80, and position 1 of `AllTab` to id 70.
    EXPECT_EQ(RecordAt(0, 0), 1u);
    EXPECT_EQ(OidAt(0, 0), 80u);
    EXPECT_EQ(OidAt(AllTab, 1), 70u);
}

}  // namespace
