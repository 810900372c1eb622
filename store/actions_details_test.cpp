// The action list and the detail lines of one contact, and the re-flow of detail values.
#include <gtest/gtest.h>

#include "store/actions.h"
#include "store/details.h"
#include "store/store_test_fixture.h"

namespace {

using store_test::StoreFixture;

// A copy of one `ActionEntry` that owns its text, so whole lists compare by content. The members
// follow the order of the expected rows: slot, kind, icon, text.
struct Entry {
    DWORD slot;
    DWORD kind;
    DWORD icon;
    std::u16string text;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    for (UINT i = 0; i < ActionList.ActionCount; ++i) {
        const ActionEntry& e = ActionList.Entries[i];
        entries.push_back({e.Slot, e.Kind, e.Icon, e.Text});
    }
    return entries;
}

std::vector<std::u16string> Lines() {
    std::vector<std::u16string> lines;
    for (UINT i = 0; i < DetailLines.DetailLineCount; ++i) lines.push_back(DetailLines.Lines[i].Text);
    return lines;
}

class ActionListTest : public StoreFixture {};

// The fields are set out of slot order, so the expected order can only come from
// `ActionSlotTable`. Slot 3 reads the same property row as slot 0, which brings the mobile number
// back as the message entry.
TEST_F(ActionListTest, slots_in_order_with_the_mobile_number_twice) {
    ContactFields fields;
    fields.mobilePhone = u"090-1111";
    fields.businessPhone = u"03-2222";
    fields.email1 = u"a@example.com";
    fields.radioPhone = u"555";
    fields.email3 = u"c@example.com";
    fields.carPhone = u"777";
    fields.assistantName = u"Mia";
    fields.assistantPhone = u"888";
    LoadActionList(StoreContact(fields));
    // Slots without a value give no entry, yet the others keep their numbers: 2, 5, 6, 7 and 9 are
    // missing here. Slot and property row can differ: the third e-mail address is property row 7
    // but slot 8.
    EXPECT_EQ(Entries(), (std::vector<Entry>{{0, KindMobile, 0, u"090-1111"},
                                             {1, KindPhone, 1, u"03-2222"},
                                             {3, KindMessage, 3, u"090-1111"},
                                             {4, KindMail, 4, u"a@example.com"},
                                             {8, KindMail, 4, u"c@example.com"},
                                             {10, KindPhone, 0, u"777"},
                                             {11, KindAssistant, 0, u"888"},
                                             {12, KindPhone, 0, u"555"}}));
    EXPECT_EQ(Text(ActionList.AssistantName), u"Mia");
}

TEST_F(ActionListTest, assistant_without_a_name_is_labelled_assistant) {
    ContactFields fields;
    fields.assistantPhone = u"888";
    LoadActionList(StoreContact(fields));
    EXPECT_EQ(Entries(), (std::vector<Entry>{{11, KindAssistant, 0, u"888"}}));
    EXPECT_EQ(Text(ActionList.AssistantName), u"Assistant");
}

TEST_F(ActionListTest, unknown_contact_leaves_the_list_cleared_and_long_values_are_cut) {
    ContactFields fields;
    fields.homePhone = std::u16string(400, u'7');
    const CEOID oid = StoreContact(fields);
    LoadActionList(oid);
    ASSERT_EQ(ActionList.ActionCount, 1u);
    // 400 digits go in and 255 remain, as the capacity of 256 includes the terminator.
    EXPECT_EQ(Text(ActionList.Entries[0].Text), std::u16string(ActionTextCapacity - 1, u'7'));

    // The first load left one entry, so the empty fields below show that a failed load also clears
    // the old contents.
    LoadActionList(oid + 50);
    EXPECT_EQ(ActionList.ActionCount, 0u);
    EXPECT_EQ(ActionList.Entries[0].Text[0], 0);
    EXPECT_EQ(ActionList.Entries[0].Kind, 0u);
}

// The fill constructor of a string repeats one code unit; a character beyond the basic plane takes
// two, so it has to be repeated as a string.
std::u16string Repeat(const std::u16string& text, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(WrapDetailValue, reflows_values) {
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    // The address case in numbers: "1-2-3 Somewhere" counts 15, the line break becomes a space
    // that counts nothing, and "Tok" brings the count to 18, so the feed falls there although 19
    // characters stand on the line.
    const Case cases[] = {
        {u"", u""},
        {u"abcdefghijklmnopqr", u"abcdefghijklmnopqr"},  // exactly 18: no trailing break
        {u"abcdefghijklmnopqrs", u"abcdefghijklmnopqr\ns"},
        {u"1-2-3 Somewhere\r\nTokyo", u"1-2-3 Somewhere Tok\nyo"},  // the break is an uncounted space
        {u"  \r\n \u3000 ", u""},                                   // only blanks
        {u"a\u3000b", u"a b"},
        {u"a    b", u"a b"},                                    // runs of spaces become one
        {u"abcdefghijklmnopqr   x", u"abcdefghijklmnopqr\nx"},  // blanks at a line's start dropped
        {u"abcdefghijklmnopq x", u"abcdefghijklmnopq x"},       // a counted space does not break
        {u"abcdefghijklmnopq xy", u"abcdefghijklmnopq x\ny"},
        // A character beyond the basic plane counts once and is never split by a break.
        {u"abcdefghijklmnopq\U00020BB7z", u"abcdefghijklmnopq\U00020BB7\nz"},
        {std::u16string(6, u'a') + Repeat(u"\U00020BB7", 12) + u"b",
         u"aaaaaa" + Repeat(u"\U00020BB7", 12) + u"\nb"},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapDetailValue(c.in), c.out) << ToUtf8(c.in);
}

class DetailLinesTest : public StoreFixture {};

// Department and categories share a property id in the table, so their different texts show that
// the categories line does not take the store's value for its row.
TEST_F(DetailLinesTest, rows_in_order_with_categories_from_codes_and_no_dates) {
    ContactFields fields = Named(u"Ann", u"", u"Work, Favorites");
    fields.im1 = u"ann@im";
    fields.webPage = u"http://example.com/ann";
    fields.businessAddress = u"1-2-3 Somewhere\r\nTokyo";
    fields.department = u"Sales";
    fields.spouse = u"   ";
    fields.birthday = ContactDate{1980, 5, 1};
    fields.anniversary = ContactDate{2005, 6, 2};
    const CEOID oid = StoreContact(fields);
    // The categories line comes from a loaded record, so storing the contact is not enough: a
    // record with the same object id must exist.
    AddContact({.first = u"Ann", .categories = u"Work, Favorites", .oid = oid});

    LoadDetailLines(oid);
    EXPECT_EQ(Lines(),
              (std::vector<std::u16string>{u"IM\nann@im", u"Web page\nhttp://example.com\n/ann",
                                           u"Work address\n1-2-3 Somewhere Tok\nyo", u"Department\nSales",
                                           u"Categories\nWork, Favorites", u"Spouse\n"}));
    EXPECT_EQ(DetailLines.Lines[0].Kind, DetailInstantMessaging);
    EXPECT_EQ(DetailLines.Lines[0].Icon, 0);
    EXPECT_EQ(DetailLines.Lines[1].Kind, DetailWebPage);
    EXPECT_EQ(DetailLines.Lines[1].Icon, 1);
    EXPECT_EQ(DetailLines.Lines[2].Icon, -1);
}

TEST_F(DetailLinesTest, long_values_are_cut_to_the_line_and_unknown_contacts_give_nothing) {
    ContactFields fields;
    fields.children = std::u16string(3000, u'x');
    const CEOID oid = StoreContact(fields);
    LoadDetailLines(oid);
    ASSERT_EQ(DetailLines.DetailLineCount, 1u);
    // The label and its line feed take 9 of the 1023 characters, which leaves 1014 for the
    // re-flowed value, its line feeds included.
    const std::u16string line = DetailLines.Lines[0].Text;
    EXPECT_EQ(line.size(), DetailTextCapacity - 1);
    EXPECT_EQ(line.substr(0, 12), u"Children\nxxx");

    LoadDetailLines(oid + 9);
    EXPECT_EQ(DetailLines.DetailLineCount, 0u);
    EXPECT_EQ(DetailLines.Lines[0].Text[0], 0);
}

}  // namespace
