/*
 * Looks up the phone's own number against lines written as test device values, checking both the
 * result code and what is left in the caller's buffer. SetLines stores the lines, then Lookup
 * calls GetOwnNumber on a buffer holding "old", so an untouched buffer can be told from an emptied
 * one.
 */
#include "settings/own_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/telephony_lines.h"
#include "platform/services/test_device.h"

namespace {

struct Line {
    std::u16string name;
    std::vector<std::u16string> addresses;
};

class OwnNumber : public ::testing::Test {
protected:
    static void SetLines(const std::vector<Line>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The key ends in a single character, u'0' + i, so the third line is stored under "2"
            // and the scheme holds for ten lines. Keys left by an earlier call are overwritten,
            // not removed.
            const std::u16string key = std::u16string(services::kTelephonyLinesKey) + u"\\" +
                                       std::u16string(1, static_cast<char16_t>(u'0' + i));
            TestDevice::SetString(key, u"Name", lines[i].name);
            TestDevice::SetStrings(key, u"Addresses", lines[i].addresses);
        }
    }
    // The result and the text left in a buffer of 256 characters that starts out as "old".
    static std::pair<HRESULT, std::u16string> Lookup(DWORD address = 1) {
        WCHAR number[256] = u"old";
        const HRESULT result = GetOwnNumber(number, 256, address);
        return {result, number};
    }
    TestDevice device_;
};

TEST_F(OwnNumber, the_number_comes_from_the_line_named_cellular_line) {
    SetLines(
        {{u"Modem", {u"111"}}, {u"Data Line", {u"222"}}, {u"Cellular Line", {u"+81 90 1234 5678", u"333"}}});
    EXPECT_EQ(Lookup(), std::make_pair(S_OK, std::u16string(u"+81 90 1234 5678")));
    EXPECT_EQ(Lookup(2), std::make_pair(S_OK, std::u16string(u"333")));
    // Address 3 is requested as index 2, and that request fails before GetOwnNumber clears the
    // buffer.
    EXPECT_EQ(Lookup(3), std::make_pair(E_FAIL, std::u16string(u"old")));  // no such address
}

TEST_F(OwnNumber, only_the_exact_line_name_counts) {
    for (const std::u16string name : {u"cellular line", u"Cellular Line 2", u"Cellular", u" Cellular Line"}) {
        SetLines({{name, {u"5550100"}}});
        EXPECT_EQ(Lookup().first, E_FAIL) << std::string(name.begin(), name.end());
    }
}

TEST_F(OwnNumber, no_lines_or_an_empty_address_give_no_number) {
    EXPECT_EQ(Lookup(), std::make_pair(E_FAIL, std::u16string(u"old")));
    SetLines({{u"Cellular Line", {u""}}});
    EXPECT_EQ(Lookup(), std::make_pair(E_FAIL, std::u16string()));  // emptied once the address was read
}

TEST_F(OwnNumber, long_records_grow_the_buffer_and_long_numbers_are_cut) {
    // A line name of 600 characters needs a record larger than the first 512 bytes.
    SetLines({{std::u16string(600, u'x'), {u"1"}}, {u"Cellular Line", {std::u16string(300, u'7')}}});
    // The name alone takes 1200 bytes. The number is cut from 300 digits to 255, leaving one place
    // for the terminator.
    EXPECT_EQ(Lookup(), std::make_pair(S_OK, std::u16string(255, u'7')));

    WCHAR small[8];
    // Sits just past the stated capacity of 7: six digits fill elements 0 to 5 and the terminator
    // goes in 6.
    small[7] = u'#';
    EXPECT_EQ(GetOwnNumber(small, 7, 1), S_OK);
    EXPECT_EQ(std::u16string(small), std::u16string(6, u'7'));
    EXPECT_EQ(small[7], u'#');
}

}  // namespace
