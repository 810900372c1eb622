/*
 * Sets up the global settings and country code list, builds a dial string and compares the whole
 * text that comes out. The fixture resets both globals before a test, and its Build helper then
 * overwrites the five rule settings on each call, so one table row cannot leak into the next. The
 * slot numbers and the code list are not touched by Build; they stay as SetUp or the test body
 * left them. The last test leaves the builder aside and checks how entry kinds are classified.
 */
#include "contact/dial_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/wide.h"
#include "settings/country_codes.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

// The fields stand in the order of the brace lists in the tables below, so reordering them would
// silently change what the rows mean, all five being INT.
struct Rules {
    INT countryNo;
    INT replacePlus;
    INT replaceMinus;
    INT phone184;
    INT intlAccess;
};

class DialStringTest : public ::testing::Test {
protected:
    // Only slot 1 gets a number; the tests use slot 2 as an empty one. "+12" is listed before
    // "+1", so "+1255555" takes the longer prefix while "+1355555" falls to the shorter.
    void SetUp() override {
        Settings = SettingsRecord{};
        WideCopy(Settings.COUNTRY_NUM[0], SettingTextCapacity, u"0099");
        SetCountryCodes({{u"+12", u"0"}, {u"+1", u"001"}});
    }

    static void SetCountryCodes(std::initializer_list<std::pair<const WCHAR*, const WCHAR*>> entries) {
        // Replaces the whole list: the table is zeroed and the count restarted, so no entry of a
        // former list remains.
        std::memset(&CountryCodeTable, 0, sizeof CountryCodeTable);
        CountryCodeCount = 0;
        for (const auto& [prefix, replacement] : entries) {
            WideCopy(CountryCodeTable.Prefix[CountryCodeCount], CountryCodeFieldCapacity, prefix);
            WideCopy(CountryCodeTable.Replacement[CountryCodeCount], CountryCodeFieldCapacity, replacement);
            ++CountryCodeCount;
        }
    }

    // Runs the builder with the given rules. The settings stay changed after the call, until the
    // next Build or SetUp.
    static std::u16string Build(DialPurpose purpose, const std::u16string& number, const Rules& rules) {
        Settings.COUNTRY_NO = rules.countryNo;
        Settings.REPLACE_PLUS = rules.replacePlus;
        Settings.REPLACE_MINUS = rules.replaceMinus;
        Settings.PHONE_184 = rules.phone184;
        Settings.INTL_ACCESS = rules.intlAccess;
        WCHAR result[DialStringCapacity];
        BuildDialString(purpose, number.c_str(), result, DialStringCapacity);
        // The conversion reads up to the terminator, so it relies on the builder having ended the
        // text.
        return result;
    }
};

constexpr DialPurpose Dial = DialPurpose::Dial;
constexpr DialPurpose Message = DialPurpose::Message;

// One table row: the input, the rules in force and the exact text expected.
struct DialCase {
    DialPurpose purpose;
    const char16_t* number;
    Rules rules;  // COUNTRY_NO, REPLACE_PLUS, REPLACE_MINUS, PHONE_184, INTL_ACCESS
    const char16_t* expected;
};

TEST_F(DialStringTest, rewrites_numbers_by_the_rules_in_order) {
    // The rows combine rules to show which one wins. For "+1255555" with PHONE_184 = 1 and
    // INTL_ACCESS = 1, "+12" is replaced by "0" to give "055555", and the identity prefix then
    // makes it "184-055555". For "+1355555" with slot 1 selected as well, the code list answers
    // first and the slot number 0099 never appears.
    const DialCase cases[] = {
        {Dial, u"0312345", {0, 0, 0, 0, 0}, u"0312345"},
        {Dial, u"0312345", {0, 0, 0, 1, 0}, u"184-0312345"},
        {Dial, u"0312345", {0, 0, 1, 2, 0}, u"1860312345"},
        {Dial, u"0312345", {1, 0, 0, 1, 0}, u"0099-312345"},
        {Dial, u"312345", {1, 0, 0, 0, 0}, u"0099-312345"},
        {Dial, u"+4412345", {1, 1, 0, 0, 0}, u"0099-4412345"},
        {Dial, u"+4412345", {1, 0, 0, 2, 0}, u"+4412345"},
        {Dial, u"+1255555", {0, 0, 0, 1, 1}, u"184-055555"},
        {Dial, u"+1355555", {1, 0, 1, 0, 1}, u"001355555"},
        {Dial, u"+4412345", {0, 0, 0, 0, 1}, u"+4412345"},
        {Dial, u"+4412345", {1, 1, 1, 0, 1}, u"00994412345"},
        {Message, u"0312345", {0, 0, 0, 1, 1}, u"0312345"},
        {Message, u"0312345", {1, 0, 0, 1, 1}, u"0099-312345"},
        {Message, u"+1255555", {0, 0, 0, 0, 1}, u"+1255555"},
        // Edge cases.
        {Dial, u"+", {1, 1, 0, 0, 0}, u"0099-"},
        {Dial, u"+", {1, 1, 1, 0, 0}, u"0099"},
        {Dial, u"0", {1, 0, 0, 0, 0}, u"0099-"},
        {Dial, u"", {0, 0, 0, 1, 0}, u"184-"},
        {Dial, u"", {1, 0, 0, 0, 0}, u"0099-"},
        {Dial, u"0044123", {1, 0, 0, 0, 0}, u"0099-044123"},
        {Dial, u"(03)123", {1, 0, 0, 0, 0}, u"0099-(03)123"},
        {Dial, u" 0312", {1, 0, 0, 0, 0}, u"0099- 0312"},
        {Dial, u"+ 1255", {0, 0, 0, 0, 1}, u"+ 1255"},
        {Dial, u"0312345", {0, 0, 0, 3, 2}, u"0312345"},
        {Dial, u"+1255555", {0, 0, 0, 0, 2}, u"+1255555"},
        {Dial, u"0312345", {6, 0, 0, 1, 0}, u"184-0312345"},  // no slot 6: as if none were selected
        {Dial, u"0312345", {-1, 0, 0, 1, 0}, u"184-0312345"},
        {Message, u"0312345", {6, 0, 0, 1, 0}, u"0312345"},
        {Message, u"0312345", {2, 0, 0, 0, 0}, u"-312345"},  // slot 2's number is empty
        {Message, u"0312345", {2, 0, 1, 0, 0}, u"312345"},
        {Message, u"+4412345", {0, 0, 0, 2, 1}, u"+4412345"},
    };
    for (const DialCase& c : cases) {
        // The message names the number and three of the rules, as the rows share one assertion and
        // could not be told apart otherwise.
        EXPECT_EQ(Build(c.purpose, c.number, c.rules), c.expected)
            << "number \"" << ToUtf8(c.number) << "\" COUNTRY_NO " << c.rules.countryNo << " PHONE_184 "
            << c.rules.phone184 << " INTL_ACCESS " << c.rules.intlAccess;
    }
}

TEST_F(DialStringTest, the_first_matching_prefix_wins_and_must_fit_the_number) {
    // Here the shorter "+1" stands before "+12", the reverse of SetUp, so the result depends on
    // list order and not on the longest match.
    SetCountryCodes({{u"+1", u"001"}, {u"+12", u"0"}, {u"+81-3", u"03"}, {u"+4412", u"9"}});
    const Rules intl{0, 0, 0, 0, 1};
    EXPECT_EQ(Build(Dial, u"+1255", intl), u"001255");      // +1 is listed first
    EXPECT_EQ(Build(Dial, u"+441", intl), u"+441");         // the number begins +4412's prefix
    EXPECT_EQ(Build(Dial, u"+4412", intl), u"9");           // a whole match leaves an empty remainder
    EXPECT_EQ(Build(Dial, u"+81-31234", intl), u"031234");  // no characters are skipped or normalised
    EXPECT_EQ(Build(Dial, u"+81 31234", intl), u"+81 31234");
}

TEST_F(DialStringTest, over_long_results_are_cut_to_the_capacity) {
    // The slot number alone fills the 255 characters a result can hold, so neither the hyphen nor
    // a digit of the number is left.
    WideCopy(Settings.COUNTRY_NUM[0], SettingTextCapacity, std::u16string(255, u'9'));
    const std::u16string number(255, u'5');
    const std::u16string slotted = Build(Dial, number, {1, 0, 0, 0, 0});
    EXPECT_EQ(slotted, std::u16string(255, u'9'));
    // Four characters of "184-" and 251 digits make 255.
    const std::u16string withheld = Build(Dial, number, {0, 0, 0, 1, 0});
    EXPECT_EQ(withheld, u"184-" + std::u16string(251, u'5'));

    // The temporary string lives until the call ends, by which time its text has been copied into
    // the table.
    SetCountryCodes({{u"+1", std::u16string(15, u'7').c_str()}});
    // Two cuts follow each other. The 15 sevens and 253 fives are first cut to 255 characters,
    // leaving 240 fives; adding "186-" then pushes out four more, leaving 236.
    const std::u16string replaced = Build(Dial, u"+1" + std::u16string(253, u'5'), {0, 0, 0, 2, 1});
    EXPECT_EQ(replaced, u"186-" + std::u16string(15, u'7') + std::u16string(236, u'5'));

    WCHAR small[8];
    // Fills the array with a known pattern, so that a write beyond the capacity of 6 shows up.
    // Five characters and the terminator take indexes 0 to 5, and index 6 must still hold the
    // pattern.
    std::memset(small, 0x55, sizeof small);
    // Clears what the Build calls above left behind, so that PHONE_184 is the rule at work.
    Settings = SettingsRecord{};
    Settings.PHONE_184 = 1;
    BuildDialString(Dial, u"0312345678", small, 6);
    EXPECT_EQ(std::u16string(small), u"184-0");
    EXPECT_EQ(small[6], 0x5555);  // nothing written past the capacity
}

TEST_F(DialStringTest, entry_kinds_say_what_can_be_dialled_or_messaged) {
    ActionList = ActionListTable{};
    // The 0 stands for an entry with none of the named kinds, which must be neither dialled nor
    // messaged.
    const DWORD kinds[] = {KindMobile, KindPhone, KindMessage, KindMail, KindAssistant, 0};
    for (UINT i = 0; i < std::size(kinds); ++i) ActionList.Entries[i].Kind = kinds[i];
    const bool phone[] = {true, true, false, false, true, false};
    const bool message[] = {false, false, true, false, false, false};
    for (UINT i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(IsPhoneEntry(i), phone[i]) << i;
        EXPECT_EQ(IsMessageEntry(i), message[i]) << i;
    }
    // ActionCapacity is the first position outside the list and must be refused without reading an
    // entry.
    EXPECT_FALSE(IsPhoneEntry(ActionCapacity));
    EXPECT_FALSE(IsMessageEntry(ActionCapacity));
}

}  // namespace
