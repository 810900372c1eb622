/*
 * Checks how comma-separated category text becomes table entries and per-record codes, and how the
 * look-ups by name and by contact read them back. Most tests add contacts through `AddContact` and
 * then inspect `CategoryTable` and the record's codes; the scan is called directly. Both tables
 * are global, so the fixture resets them before each test, and tests that loop over cases reset
 * again per case so that codes start from 1.
 */
#include "index/categories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/order.h"
#include "index/test_contacts.h"
#include "platform/base/wide.h"

namespace {

class CategoriesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTables(); }

    static std::vector<std::u16string> TableNames() {
        std::vector<std::u16string> names;
        for (UINT j = 0; j < CategoryCount; ++j) names.emplace_back(CategoryTable[j].Name);
        return names;
    }

    // Codes end at the first 0. The index is checked first because a record with all 32 codes has
    // no 0 after them.
    static std::vector<int> CodesOf(UINT p) {
        std::vector<int> codes;
        for (UINT i = 0; i < CategoryCapacity && ContactTable[p].CategoryCodes[i] != 0; ++i) {
            codes.push_back(ContactTable[p].CategoryCodes[i]);
        }
        return codes;
    }
};

using Names = std::vector<std::u16string>;
using Codes = std::vector<int>;

TEST_F(CategoriesTest, lists_split_at_commas_and_drop_leading_spaces) {
    struct Case {
        const char16_t* list;
        Names names;
        Codes codes;
    };
    // Only spaces before a name are dropped, so `Business ` with its trailing space is a second
    // entry with code 2. In `a b,,  ,c` the inner space stays, while the empty and the all-space
    // pieces record nothing, which leaves c with code 2.
    const Case cases[] = {
        {u"Business, Personal", {u"Business", u"Personal"}, {1, 2}},
        {u"Business,  Business", {u"Business"}, {1}},
        {u"Business,Business ", {u"Business", u"Business "}, {1, 2}},
        {u"a b,,  ,c", {u"a b", u"c"}, {1, 2}},
        {u",", {}, {}},
        {u"", {}, {}},
        {u"Jvk_DUMMY_CATEGORY,Later", {u"Jvk_DUMMY_CATEGORY", u"Later"}, {1, 2}},
    };
    for (const Case& c : cases) {
        ResetTables();
        const UINT p = AddContact({.categories = c.list});
        EXPECT_EQ(TableNames(), c.names) << ToUtf8(c.list);
        EXPECT_EQ(CodesOf(p), c.codes) << ToUtf8(c.list);
    }
}

TEST_F(CategoriesTest, codes_follow_table_order_and_known_names_are_reused) {
    AddContact({.categories = u"Zeta,Alpha"});
    SortCategoryTable();  // Alpha (code 2) now comes before Zeta (code 1)
    const UINT p = AddContact({.categories = u"Zeta,New,Alpha"});
    EXPECT_EQ(TableNames(), (Names{u"Alpha", u"Zeta", u"New"}));
    // The list reads Zeta, New, Alpha, but codes are collected by table position: Alpha 2, Zeta 1,
    // then New, appended as third entry with code 3.
    EXPECT_EQ(CodesOf(p), (Codes{2, 1, 3}));
}

TEST_F(CategoriesTest, favorites_is_case_sensitive) {
    // The space in `Work, Favorites` is dropped before comparing; the one after `Favorites ` is
    // part of the name, so the match fails.
    const struct {
        const char16_t* list;
        DWORD favorite;
    } cases[] = {{u"Work, Favorites", 1}, {u"Favorites", 1}, {u"favorites", 0}, {u"Favorites ", 0}, {u"", 0}};
    for (const auto& c : cases) {
        ResetTables();
        EXPECT_EQ(ContactTable[AddContact({.categories = c.list})].IsFavorite, c.favorite) << ToUtf8(c.list);
    }
}

TEST_F(CategoriesTest, the_table_holds_thirty_two_names) {
    std::u16string all;
    // One name more than the table holds; the comma at the end adds no empty name.
    for (int i = 1; i <= 33; ++i) all += u"c" + FromUtf8(std::to_string(i)) + u",";
    const UINT full = AddContact({.categories = all.c_str()});
    EXPECT_EQ(CategoryCount, CategoryCapacity);
    EXPECT_EQ(CategoryCodeOf(u"c33"), 0u);
    for (UINT i = 0; i < CategoryCapacity; ++i) EXPECT_EQ(ContactTable[full].CategoryCodes[i], i + 1);

    // A name without an entry yields no code, so this record has none at all. In the next list c2
    // is still found, because a full table only refuses new names.
    const UINT only33rd = AddContact({.categories = u"c33"});
    EXPECT_EQ(ContactTable[only33rd].CategoryCodes[0], 0);
    const UINT mixed = AddContact({.categories = u"c33, c2"});
    EXPECT_EQ(CodesOf(mixed), (Codes{2}));
}

TEST_F(CategoriesTest, long_names_are_one_entry_found_by_their_cut_name) {
    const std::u16string longName(60, u'x');
    const UINT a = AddContact({.categories = longName.c_str()});
    const UINT b = AddContact({.categories = (longName + u"y").c_str()});  // the same first 49 characters
    EXPECT_EQ(TableNames(), (Names{std::u16string(49, u'x')}));
    EXPECT_EQ(CodesOf(a), (Codes{1}));
    EXPECT_EQ(CodesOf(b), (Codes{1}));
    // The look-up cuts its argument to 49 characters before comparing; all 60 would match no
    // entry.
    EXPECT_EQ(CategoryCodeOf(longName.c_str()), 1u);
}

TEST_F(CategoriesTest, scan_stops_at_its_target) {
    EXPECT_TRUE(ScanCategoryList(u"A, B, C", u"B"));
    // C stands after the target and is not recorded. The next scan finds no lower-case b, so it
    // reads to the end and adds C.
    EXPECT_EQ(TableNames(), (Names{u"A", u"B"}));
    EXPECT_FALSE(ScanCategoryList(u"A, C", u"b"));
    EXPECT_EQ(TableNames(), (Names{u"A", u"B", u"C"}));
    // An empty list yields no name to compare, so even an empty target is not found.
    EXPECT_FALSE(ScanCategoryList(u"", u""));
    EXPECT_FALSE(ScanCategoryList(nullptr, u"A"));
}

TEST_F(CategoriesTest, code_of_name_is_exact) {
    AddContact({.categories = u"Work,Home"});
    EXPECT_EQ(CategoryCodeOf(u"Home"), 2u);
    EXPECT_EQ(CategoryCodeOf(u"home"), 0u);
    EXPECT_EQ(CategoryCodeOf(u"Hom"), 0u);
    EXPECT_EQ(CategoryCodeOf(u""), 0u);
    EXPECT_EQ(CategoryCodeOf(nullptr), 0u);
}

TEST_F(CategoriesTest, names_of_a_contact_come_from_its_live_record) {
    AddContact({.categories = u"Work,Home", .oid = 7});
    // The table is now Work 1, Home 2, Golf 3, so this record stores 2, 3. The look-up searches
    // from the newest record down and meets this one before the older one with the same id.
    AddContact({.categories = u"Golf, Home", .oid = 7});  // a re-read of the same contact
    AddContact({.oid = 8});
    SortCategoryTable();
    WCHAR text[64];
    CategoryNamesOf(7, text, std::size(text));
    EXPECT_EQ(std::u16string(text),
              u"Home, Golf");  // codes keep the table order of the time they were written
    CategoryNamesOf(8, text, std::size(text));
    EXPECT_EQ(std::u16string(text), u"");
    CategoryNamesOf(9, text, std::size(text));
    EXPECT_EQ(std::u16string(text), u"");
    // Capacity 7 leaves 6 characters before the terminator: `Home` and the separator fill them,
    // and Golf no longer fits.
    CategoryNamesOf(7, text, 7);
    EXPECT_EQ(std::u16string(text), u"Home, ");
}

TEST_F(CategoriesTest, names_of_a_contact_with_thirty_two_codes_stop_after_them) {
    std::u16string all;
    for (int i = 0; i < 32; ++i) all += std::u16string(1, static_cast<char16_t>(u'A' + i)) + u",";
    AddContact({.categories = all.c_str(), .oid = 3});  // the id's bytes follow the codes: code 3 if misread
    // 32 letters and 31 separators of two characters make 94, so nothing is cut here.
    WCHAR text[128];
    CategoryNamesOf(3, text, std::size(text));
    std::u16string expected;
    for (int i = 0; i < 32; ++i)
        expected += (i ? u", " : u"") + std::u16string(1, static_cast<char16_t>(u'A' + i));
    EXPECT_EQ(std::u16string(text), expected);
}

}  // namespace
