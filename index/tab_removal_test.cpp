/*
 * Checks removal and putting back against the real global tables. A test appends contacts, builds
 * the lists from them, and then compares whole lists as vectors of table positions. The position
 * AddContact returns is thus both the argument for a removal and the value expected in the lists.
 */
#include "index/tab_removal.h"

#include <gtest/gtest.h>

#include <vector>

#include "index/tab_index.h"
#include "index/tab_sort.h"
#include "index/test_contacts.h"

namespace {

// Returns a copy, so a snapshot taken before a removal keeps its contents while the list itself
// shifts.
std::vector<UINT> Entries(UINT tab) {
    return {TabIndex[tab].Entries, TabIndex[tab].Entries + TabIndex[tab].Count};
}

using Positions = std::vector<UINT>;

class TabRemovalTest : public ::testing::Test {
protected:
    // The tables are globals, so without this a test would see the contacts and lists of the one
    // before it.
    void SetUp() override { ResetTables(); }
};

TEST_F(TabRemovalTest, takes_the_contact_out_of_every_list_it_is_in) {
    const UINT ann = AddContact({.first = u"Ann", .categories = u"Favorites"});
    const UINT bob = AddContact({.first = u"Bob"});
    const UINT amy = AddContact({.first = u"Amy"});
    RebuildTabLists();
    ASSERT_EQ(Entries(0), (Positions{ann, bob, amy}));
    ASSERT_EQ(Entries(FavoritesTab), (Positions{ann}));

    RemoveFromTabLists(ann);
    EXPECT_EQ(ContactTable[ann].IsRemoved, 1u);
    EXPECT_EQ(Entries(0), (Positions{bob, amy}));
    EXPECT_EQ(Entries(AllTab), (Positions{bob, amy}));
    EXPECT_TRUE(Entries(FavoritesTab).empty());
    EXPECT_EQ(ContactTable[bob].IsRemoved, 0u);
}

// A contact that was edited before is in the table twice with one object id: the earlier record is
// already out of the lists, so the first match is the record the lists show.
TEST_F(TabRemovalTest, removes_only_the_first_entry_with_the_object_id_from_each_list) {
    const UINT first = AddContact({.first = u"Ann", .oid = 7});
    const UINT again = AddContact({.first = u"Ann", .oid = 7});
    const UINT other = AddContact({.first = u"Bob", .oid = 8});
    RebuildTabLists();
    ASSERT_EQ(Entries(0), (Positions{first, again, other}));

    // The position passed is the later record's, but the search stops at the earlier entry,
    // because both carry id 7. The removed mark still goes to the position passed, which is why
    // list and mark disagree below.
    RemoveFromTabLists(again);
    EXPECT_EQ(Entries(0), (Positions{again, other}));
    EXPECT_EQ(ContactTable[again].IsRemoved, 1u);
    EXPECT_EQ(ContactTable[first].IsRemoved, 0u);
}

// An edit that reads nothing back puts the contact where it was, in every list.
TEST_F(TabRemovalTest, putting_back_restores_every_list_as_it_was) {
    const UINT ann = AddContact({.first = u"Ann", .categories = u"Favorites"});
    const UINT amy = AddContact({.first = u"Amy", .categories = u"Favorites"});
    const UINT bob = AddContact({.first = u"Bob"});
    RebuildTabLists();
    // Sorting moves Amy ahead of Ann, so Ann sits at place 1 with an entry on either side. Putting
    // her back at the front or the end would fail the comparison.
    SortAllTabs();
    std::vector<Positions> before;
    for (UINT tab = 0; tab < TabListCount; ++tab) before.push_back(Entries(tab));
    ASSERT_EQ(Entries(0), (Positions{amy, ann, bob}));

    const TabRemoval removal = RemoveFromTabLists(ann);
    ASSERT_EQ(Entries(0), (Positions{amy, bob}));
    PutBackInTabLists(removal);
    for (UINT tab = 0; tab < TabListCount; ++tab) EXPECT_EQ(Entries(tab), before[tab]) << tab;
    EXPECT_EQ(ContactTable[ann].IsRemoved, 0u);
}

TEST_F(TabRemovalTest, leaves_lists_without_the_contact_alone) {
    const UINT bob = AddContact({.first = u"Bob", .oid = 8});
    RebuildTabLists();
    EXPECT_FALSE(RemoveFirstWithOid(0, 99));
    // Id 8 exists in the table, but tab 5 does not list it, and only the given tab is searched.
    EXPECT_FALSE(RemoveFirstWithOid(5, 8));
    EXPECT_EQ(Entries(0), (Positions{bob}));
    EXPECT_TRUE(RemoveFirstWithOid(0, 8));
    EXPECT_TRUE(Entries(0).empty());
    EXPECT_FALSE(RemoveFirstWithOid(0, 8));
}

}  // namespace
