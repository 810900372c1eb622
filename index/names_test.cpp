/*
 * Checks how name parts, company and e-mail become display and sort names, how long texts are cut,
 * and how folded keys order contacts and categories. Names are composed while a contact is added,
 * so the formats must be set before `AddContact`. The positions it returns lead to the records in
 * the global `ContactTable`, which the fixture resets before each test.
 */
#include "index/names.h"

#include <gtest/gtest.h>

#include <string>

#include "index/order.h"
#include "index/test_contacts.h"
#include "platform/base/wide.h"

namespace {

class NamesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTables(); }
};

TEST_F(NamesTest, display_and_sort_names_follow_the_formats) {
    struct Case {
        INT nameFormat, sortFormat;
        TestContact contact;
        const char16_t* display;
        const char16_t* sort;
    };
    // For the name format only 1 puts the first name first, so 7 acts like 0; for the sort format
    // anything but 0 prefers the company, so 5 acts like 1. The last rows walk the fallback for
    // contacts without a name: company, then e-mail, then empty text.
    const Case cases[] = {
        {1, 0, {.first = u"Taro", .last = u"Yamada"}, u"Taro Yamada", u"Taro Yamada"},
        {0, 0, {.first = u"Taro", .last = u"Yamada"}, u"Yamada Taro", u"Yamada Taro"},
        {7, 0, {.first = u"Taro", .last = u"Yamada"}, u"Yamada Taro", u"Yamada Taro"},
        {1, 0, {.last = u"Yamada"}, u"Yamada", u"Yamada"},
        {0, 0, {.first = u"Taro"}, u"Taro", u"Taro"},
        {1, 1, {.first = u"Taro", .company = u"Acme"}, u"Taro", u"Acme"},
        {1, 5, {.first = u"Taro", .company = u"Acme"}, u"Taro", u"Acme"},
        {1, 1, {.first = u"Taro"}, u"Taro", u"Taro"},
        {1, 0, {.first = u"Taro", .company = u"Acme"}, u"Taro", u"Taro"},
        {1, 0, {.company = u"Acme"}, u"", u"Acme"},
        {1, 0, {.company = u"", .email = u"a@b.example"}, u"", u"a@b.example"},
        {1, 1, {.email = u"a@b.example"}, u"", u"a@b.example"},
        {1, 0, {}, u"", u""},
    };
    for (const Case& c : cases) {
        ResetTables();
        Settings.NAME_FORMAT = c.nameFormat;
        Settings.SORT_FORMAT = c.sortFormat;
        const UINT p = AddContact(c.contact);
        EXPECT_EQ(std::u16string(ContactTable[p].DisplayName), c.display) << ToUtf8(c.display);
        EXPECT_EQ(std::u16string(ContactTable[p].SortName), c.sort) << ToUtf8(c.sort);
    }
}

TEST_F(NamesTest, long_texts_are_cut_to_their_fields) {
    const std::u16string first(30, u'F');
    const std::u16string company(60, u'C');
    const UINT p = AddContact({.first = first.c_str(), .last = u"L", .company = company.c_str()});
    EXPECT_EQ(std::u16string(ContactTable[p].FirstName), std::u16string(23, u'F'));
    // The display name is built from the stored first name, already cut from 30 to 23 letters, and
    // not from the text passed in.
    EXPECT_EQ(std::u16string(ContactTable[p].DisplayName), std::u16string(23, u'F') + u" L");
    EXPECT_EQ(std::u16string(ContactTable[p].Company), std::u16string(49, u'C'));

    WCHAR field[5];
    CutCopy(field, 5, u"abcdef");
    EXPECT_EQ(std::u16string(field), u"abcd");
    // Four characters and the terminator fill the field exactly, so nothing is lost.
    CutCopy(field, 5, u"abcd");
    EXPECT_EQ(std::u16string(field), u"abcd");
}

TEST_F(NamesTest, keys_fold_only_ascii_letters_and_stop_at_255_characters) {
    WCHAR key[UpperKeyCapacity];
    // `{` directly follows `z` in ASCII and tests the upper end of the folded range.
    UpperKey(key, UpperKeyCapacity, u"abc\u00e1z{1");
    EXPECT_EQ(std::u16string(key), u"ABC\u00e1Z{1");
    const std::u16string longText(300, u'q');
    UpperKey(key, UpperKeyCapacity, longText.c_str());
    EXPECT_EQ(std::u16string(key), std::u16string(255, u'Q'));
    // Here the buffer sets the limit instead of the 255 characters: 4 - 1 leaves 3.
    WCHAR small[4];
    UpperKey(small, 4, u"abcdef");
    EXPECT_EQ(std::u16string(small), u"ABC");
}

TEST_F(NamesTest, contact_order_compares_folded_code_units) {
    const UINT abc = AddContact({.first = u"abc"});
    const UINT upper = AddContact({.first = u"ABC"});
    const UINT abcd = AddContact({.first = u"abcd"});
    const UINT zed = AddContact({.first = u"zed"});
    const UINT accent = AddContact({.first = u"\u00c1lvaro"});
    const UINT bracket = AddContact({.first = u"_x"});  // '_' lies between 'Z' and 'a'
    EXPECT_EQ(ContactOrder(abc, upper), 0);
    EXPECT_LT(ContactOrder(abc, abcd), 0);
    EXPECT_GT(ContactOrder(abcd, upper), 0);
    // The accented letter is code unit 0xC1, above the ASCII letters, so it sorts after Z and not
    // beside A.
    EXPECT_LT(ContactOrder(zed, accent), 0);
    // This holds only because zed is folded to ZED: `_` is 0x5F, above `Z` at 0x5A but below `z`
    // at 0x7A.
    EXPECT_GT(ContactOrder(bracket, zed), 0);
}

TEST_F(NamesTest, category_table_sorts_by_folded_name_and_keeps_codes) {
    AddContact({.categories = u"personal,Business,\u00c1rea,work,_misc"});
    // Codes were given in list order, personal 1 to _misc 5, and must travel with their names.
    // Records store codes, so renumbering the entries here would attach contacts to other
    // categories.
    SortCategoryTable();
    const struct {
        const char16_t* name;
        UINT code;
    } expected[] = {{u"Business", 2}, {u"personal", 1}, {u"work", 4}, {u"_misc", 5}, {u"\u00c1rea", 3}};
    ASSERT_EQ(CategoryCount, std::size(expected));
    for (UINT j = 0; j < CategoryCount; ++j) {
        EXPECT_EQ(std::u16string(CategoryTable[j].Name), expected[j].name);
        EXPECT_EQ(CategoryTable[j].Code, expected[j].code);
    }
}

}  // namespace
