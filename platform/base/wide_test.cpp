/*
 * Pins down how the wide text helpers treat ordinary, cut and malformed input. The formatting and
 * malformed-decoding tests run tables of cases and compare whole strings, while the tests at a
 * capacity limit reuse one buffer in which '#' marks units that must stay untouched. Steps inside
 * the copy test depend on their order, because an append works on the text the calls before it
 * left behind. No state is shared between tests.
 */
#include "platform/base/wide.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideFormat, conversions_table) {
    struct Case {
        std::u16string expected;
        std::u16string produced;
    };
    // The returned count must equal the terminated length, so a row too long for the 128 units
    // would fail here with -1 as well as in the text comparison.
    auto format = [](const WCHAR* fmt, auto... args) {
        WCHAR buffer[128];
        int n = WideFormat(buffer, 128, fmt, args...);
        EXPECT_EQ(n, static_cast<int>(WideLength(buffer)));
        return std::u16string(buffer);
    };
    // A width counts the sign, so -7 under %03d takes one zero and gives -07. An unknown
    // conversion and a lone % at the end come out as written, and a precision of 2 keeps the first
    // two characters of abcdef.
    const Case cases[] = {
        {u"COUNTRY_NAME3", format(u"%s%d", u"COUNTRY_NAME", 3)},
        {u"[]", format(u"[%s]", static_cast<const WCHAR*>(nullptr))},
        {u"caf\u00e9 \u65e5", format(u"%S", "caf\xc3\xa9 \xe6\x97\xa5")},
        {u"x=A", format(u"x=%c", static_cast<int>(u'A'))},
        {u"-42 42 42", format(u"%d %i %u", -42, 42, 42u)},
        {u"ff FF", format(u"%x %X", 255u, 255u)},
        {u"  7|7  |007", format(u"%3d|%-3d|%03d", 7, 7, 7)},
        {u"-07", format(u"%03d", -7)},
        {u"  ab|ab  ", format(u"%4s|%-4s", u"ab", u"ab")},
        {u"-2147483648", format(u"%d", static_cast<int>(-2147483647 - 1))},
        {u"18446744073709551615", format(u"%llu", 18446744073709551615ull)},
        {u"-9223372036854775808", format(u"%lld", static_cast<long long>(-9223372036854775807ll - 1))},
        {u"4294967296 123", format(u"%zu %ld", static_cast<std::size_t>(4294967296ull), 123l)},
        {u"100%", format(u"%d%%", 100)},
        {u"%q stays", format(u"%q stays")},
        {u"end %", format(u"end %")},
        {u"ab", format(u"%.2s", u"abcdef")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.produced, c.expected);
}

TEST(WideFormat, cut_output_is_terminated_and_reports_minus_one) {
    WCHAR buffer[6];
    for (WCHAR& c : buffer) c = u'#';
    // The full text abc-12345 has nine characters; capacity 5 leaves room for four of them and the
    // terminator.
    EXPECT_EQ(WideFormat(buffer, 5, u"%s-%d", u"abc", 12345), -1);
    EXPECT_EQ(std::u16string(buffer), u"abc-");
    EXPECT_EQ(buffer[5], u'#');  // nothing past the capacity

    EXPECT_EQ(WideFormat(buffer, 5, u"abcd"), 4);  // exactly fits
    // Capacity 1 holds the terminator alone, so the result is empty yet still reported as cut.
    EXPECT_EQ(WideFormat(buffer, 1, u"a"), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(WideFormat(buffer, 0, u"a"), -1);
    // This width does not fit a 32-bit int, so reading it must not wrap round to a small width
    // that would seem to fit.
    EXPECT_EQ(WideFormat(buffer, 4, u"%999999999999d", 1), -1);
}

TEST(WideCopy, cuts_to_capacity_and_says_so) {
    WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_FALSE(WideCopy(buffer, 3, u"hello"));
    EXPECT_EQ(std::u16string(buffer), u"he");
    EXPECT_EQ(buffer[3], u'#');
    EXPECT_TRUE(WideCopy(buffer, 4, u"abc"));
    // The three characters and their terminator already fill the buffer, so the append reports
    // failure and leaves abc as it was.
    EXPECT_FALSE(WideAppend(buffer, 4, u"d"));
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // A null source copies as empty text and counts as fitting; it also empties the buffer for the
    // appends below.
    EXPECT_TRUE(WideCopy(buffer, 4, static_cast<const WCHAR*>(nullptr)));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(WideAppend(buffer, 4, u"xy"));
    EXPECT_TRUE(WideAppend(buffer, 4, u"z"));
    EXPECT_EQ(std::u16string(buffer), u"xyz");
}

TEST(WideCompare, orders_by_code_unit_and_folds_ascii_only) {
    EXPECT_LT(WideCompare(u"ab", u"abc"), 0);
    EXPECT_GT(WideCompare(u"b", u"a"), 0);
    // Units compare by their numeric code, with no locale order: 0x3042 is above 0x7A.
    EXPECT_GT(WideCompare(u"\u3042", u"z"), 0);
    EXPECT_EQ(WideCompare(nullptr, u""), 0);
    EXPECT_EQ(WideCompareN(u"abcX", u"abcY", 3), 0);
    EXPECT_TRUE(WideEqualNoCase(u"Software\\NRX", u"software\\nrx"));
    EXPECT_FALSE(WideEqualNoCase(u"\u00e9", u"\u00c9"));
    EXPECT_EQ(WideToUpper(u'\u00e9'), u'\u00e9');
}

// The leading ASCII run is taken eight bytes at a time: runs of every length around a word, a NUL among
// them, must decode as the checked path does.
TEST(Utf8, ascii_runs_of_every_length_decode_before_and_after_other_characters) {
    // Lengths 0 to 17 cover the empty run, one byte either side of one and two eight-byte words,
    // and the exact multiples.
    for (std::size_t n = 0; n <= 17; ++n) {
        std::string ascii;
        std::u16string wide;
        for (std::size_t i = 0; i < n; ++i) {
            // From n = 4 on the run contains a NUL, which must be decoded as a character and not
            // end the text.
            const char c = i == 3 ? '\0' : static_cast<char>('a' + i);
            ascii += c;
            wide += static_cast<char16_t>(c);
        }
        EXPECT_EQ(FromUtf8(ascii), wide) << n;
        bool malformed = false;
        // The second run starts at byte n + 2, so whole words are also met at shifted offsets
        // after a two-byte character.
        EXPECT_EQ(FromUtf8(ascii + "\xC3\xA9" + ascii + "\xFF", &malformed),
                  wide + u"\u00e9" + wide + u"\uFFFD")
            << n;
        EXPECT_TRUE(malformed) << n;
    }
}

TEST(Utf8, round_trips_and_replaces_malformed_input) {
    std::u16string text = u"A\u00e9\u65e5\U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");  // lone surrogate
    struct Case {
        std::string input;
        std::u16string expected;
    };
    // A byte that cannot begin or continue a valid sequence gets its own U+FFFD, so ED A0 80 gives
    // three, while the valid beginning E6 97 gives one for both bytes. The literal after FF is
    // split because the hex escape would otherwise take in the b.
    const Case cases[] = {
        {"\x80", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},                              // truncated
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xE6\x97z", u"\uFFFDz"},                          // one replacement for the valid beginning
        {"\xFF"
         "b",
         u"\uFFFDb"},
    };
    for (const Case& c : cases) {
        bool malformed = false;
        EXPECT_EQ(FromUtf8(c.input, &malformed), c.expected) << c.input;
        EXPECT_TRUE(malformed) << c.input;
    }
    // Starting from true proves that well-formed input clears the flag instead of leaving it
    // alone.
    bool malformed = true;
    EXPECT_EQ(FromUtf8("a\xC3\xA9\xF0\x9F\x98\x80", &malformed), u"a\u00e9\U0001F600");
    EXPECT_FALSE(malformed);
}

}  // namespace
