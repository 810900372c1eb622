/*
 * Pins down the code page conversions in both directions for Shift-JIS, UTF-8 and the device's own
 * page, including strict mode, size queries and short buffers. The conversion tests name their
 * code page outright. The last test changes the process-wide device page through the registry, so
 * it must clear the remembered page before each read and leave a known one behind.
 */
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/registry.h"
#include "platform/base/scratch_device.h"

namespace {

// Passes the byte count, so embedded NULs reach the converter and no terminator is counted. The
// raw return value goes out through `result`; a failed call gives an empty string whatever the
// buffer holds. Inputs must fit in 64 units.
std::u16string ToWide(UINT codePage, DWORD flags, const std::string& bytes, int& result) {
    WCHAR buffer[64] = {};
    result = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), buffer, 64);
    return std::u16string(buffer, result > 0 ? result : 0);
}

// In "\x81\x20z" the space cannot be a trail byte, so only the lead byte is replaced and the space
// survives: U+30FB, space, z, which makes 3.
TEST(MultiByteToWideChar, shift_jis_and_bytes_that_do_not_convert) {
    struct Case {
        const char* label;
        std::string input;
        DWORD flags;
        std::u16string expected;
        int result;
        DWORD error;
    };
    const Case cases[] = {
        {"kanji", "\x93\xfa\x96\x7b+81", 0, u"\u65e5\u672c+81", 5, 0},
        {"half-width katakana", "\xb1\xb2", 0, u"\uff71\uff72", 2, 0},
        {"yen sign byte stays a backslash", "a\\b", 0, u"a\\b", 3, 0},
        {"embedded NUL is converted", std::string("a\0b", 3), 0, std::u16string(u"a\0b", 3), 3, 0},
        {"lone lead byte at the end", "ab\x93", 0, u"ab\u30fb", 3, 0},
        {"lead byte with a bad trail byte", "\x81\x20z", 0, u"\u30fb z", 3, 0},
        {"strict: lone lead byte fails", "ab\x93", MB_ERR_INVALID_CHARS, u"", 0,
         ERROR_NO_UNICODE_TRANSLATION},
        {"strict: clean text converts", "\x93\xfa", MB_ERR_INVALID_CHARS, u"\u65e5", 1, 0},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        int result = 0;
        EXPECT_EQ(ToWide(932, c.flags, c.input, result), c.expected) << c.label;
        EXPECT_EQ(result, c.result) << c.label;
        // The error code is compared only for failing cases; nothing here relies on its value
        // after a success.
        if (c.error != 0) {
            EXPECT_EQ(GetLastError(), c.error) << c.label;
        }
    }
}

// The byte 0xFF never occurs in UTF-8, so it becomes one U+FFFD by default and fails the whole
// call in strict mode.
TEST(MultiByteToWideChar, utf8_and_terminated_input) {
    int result = 0;
    EXPECT_EQ(ToWide(CP_UTF8, 0, "caf\xc3\xa9\xff", result), u"caf\u00e9\ufffd");
    EXPECT_EQ(ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, "caf\xc3\xa9\xff", result), u"");
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

    // -1: the input is terminated and the result counts the terminator.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xfa\x96\x7b", -1, nullptr, 0), 3);
    // Two kanji and the terminator fill these three units exactly, the size the query before it
    // answered.
    WCHAR buffer[3];
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xfa\x96\x7b", -1, buffer, 3), 3);
    EXPECT_EQ(std::u16string(buffer), u"\u65e5\u672c");
}

TEST(MultiByteToWideChar, short_buffers_and_bad_arguments) {
    // The '#' in the fourth unit is a marker: with a capacity of 3 it must survive the failed
    // call.
    WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abcdef", 6, buffer, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer[3], u'#');                                      // never past the capacity
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", 3, buffer, 3), 3);  // exactly fits, no terminator asked for

    // A count of 0 is an invalid argument, not an empty conversion.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", 0, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(932, 0, nullptr, 3, buffer, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", 3, nullptr, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(54321, 0, "abc", 3, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WideCharToMultiByte, shift_jis_with_default_characters) {
    char buffer[32] = {};
    // Starts as TRUE so that the first call has to clear it, not merely leave it alone.
    BOOL used = TRUE;
    int n = WideCharToMultiByte(932, 0, u"\u65e5\u672c", 2, buffer, 32, nullptr, &used);
    EXPECT_EQ(std::string(buffer, n), "\x93\xfa\x96\x7b");
    EXPECT_FALSE(used);

    // U+00E9 has no Shift-JIS form; a lone surrogate neither; an emoji pair gives one default character.
    n = WideCharToMultiByte(932, 0,
                            u"a\u00e9b\xD800"
                            u"c\U0001F600",
                            7, buffer, 32, nullptr, &used);
    // Seven units give six characters, because the surrogate pair counts once. The literal is
    // split after \xD800 since the following c would otherwise be read as another hex digit.
    EXPECT_EQ(std::string(buffer, n), "a?b?c?");
    EXPECT_TRUE(used);
    n = WideCharToMultiByte(932, 0, u"\u00e9", 1, buffer, 32, "*", nullptr);
    EXPECT_EQ(std::string(buffer, n), "*");

    // One kanji takes two bytes and the terminator a third, so a capacity of 2 is one short.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65e5", -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65e5", -1, buffer, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(WideCharToMultiByte, utf8_refuses_default_characters) {
    char buffer[16];
    // Left unset on purpose: a non-null pointer alone makes the UTF-8 call fail.
    BOOL used;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buffer, 16, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    int n = WideCharToMultiByte(CP_UTF8, 0, u"\u00e9\xDC00", 2, buffer, 16, nullptr, nullptr);
    EXPECT_EQ(std::string(buffer, n), "\xc3\xa9\xef\xbf\xbd");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xDC00", 1, buffer, 16, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

// Stores the setting, then drops the remembered page; without that step GetACP would keep
// answering the old one. A failed ASSERT_EQ leaves this helper only, and the calling test goes on.
void SetDeviceCodePage(DWORD codePage) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Device", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              0);
    RegSetValueExW(key, u"CodePage", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&codePage), 4);
    RegCloseKey(key);
    SetAnsiCodePage(CP_ACP);  // as at a fresh start
}

// The registry is reset before the page is forgotten, so the first GetACP finds no setting and
// falls back to 932.
TEST(AnsiCodePage, comes_from_the_device_settings) {
    ScratchDevice device;
    ResetRegistryForTests();
    SetAnsiCodePage(CP_ACP);
    EXPECT_EQ(GetACP(), 932u);  // no setting
    char buffer[8];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u65e5", 1, buffer, 8, nullptr, nullptr), 2);

    SetDeviceCodePage(1252);
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00e9", 1, buffer, 8, nullptr, nullptr), 1);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0xE9);

    SetDeviceCodePage(54321);  // unknown: the default stays
    EXPECT_EQ(GetACP(), 932u);
    // Names the page outright, so later tests do not depend on what the registry holds.
    SetAnsiCodePage(932);
    ResetRegistryForTests();
}

}  // namespace
