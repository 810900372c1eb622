/*
 * Checks the registry text format through its formatting, parsing and path functions alone,
 * without a file or the registry calls. The round-trip test builds a one-key store, formats it,
 * looks for the exact expected line, then parses the text and compares whole stores, so it pins
 * both directions. The damaged and hand-edited texts go through the parser only, since the
 * formatter writes just one spelling of each value. Expected data is built as raw bytes, because
 * the model holds bytes and not texts or numbers.
 */
#include "platform/base/registry_file.h"

#include <gtest/gtest.h>

namespace {

std::vector<BYTE> Bytes(std::initializer_list<int> list) {
    std::vector<BYTE> bytes;
    for (int b : list) bytes.push_back(static_cast<BYTE>(b));
    return bytes;
}

// Gives the UTF-16 bytes low byte first, so U+65E5 becomes e5, 65, followed by two zero bytes
// unless the caller wants the terminator missing. Surrogates are not checked, which lets a case
// hold broken UTF-16.
std::vector<BYTE> Text(std::u16string_view text, bool terminated = true) {
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Both maps are filled under folded names while the records keep their spelling. The parser's
// store has the same shape, and equality compares map keys as well as records. Of two names that
// fold alike, the last is kept.
RegistryStore OneKey(std::vector<RegistryValue> values) {
    RegistryStore store;
    RegistryKeyRecord& record = store[FoldRegistryName(u"HKEY_CURRENT_USER\\Software\\Nrx\\Jvk")];
    record.path = u"HKEY_CURRENT_USER\\Software\\Nrx\\Jvk";
    for (auto& value : values) record.values[FoldRegistryName(value.name)] = value;
    return store;
}

TEST(RegistryText, every_value_round_trips_with_its_exact_type_and_bytes) {
    struct Case {
        RegistryValue value;
        std::string line;  // how it is written
    };
    const Case cases[] = {
        {{u"ICON_PATH", 1, Text(u"\\My Documents\\me.jpg")}, R"("ICON_PATH"="\\My Documents\\me.jpg")"},
        {{u"EMPTY", 1, Text(u"")}, R"("EMPTY"="")"},
        {{u"NAME_FORMAT", 4, Bytes({1, 0, 0, 0})}, R"("NAME_FORMAT"=dword:00000001)"},
        {{u"NEGATIVE", 4, Bytes({0xff, 0xff, 0xff, 0xff})}, R"("NEGATIVE"=dword:ffffffff)"},
        {{u"QUOTES", 1, Text(u"say \"\u65e5\"\n\x01")}, "\"QUOTES\"=\"say \\\"\xE6\x97\xA5\\\"\\n\\u0001\""},
        {{u"ODD", 1, Bytes({0x41, 0, 0x42})}, R"("ODD"=hex(1):41,00,42)"},
        {{u"UNTERMINATED", 1, Text(u"ab", false)}, R"("UNTERMINATED"=hex(1):61,00,62,00)"},
        {{u"EMBEDDED", 1, Text(std::u16string(u"a\0b", 3))}, R"("EMBEDDED"=hex(1):61,00,00,00,62,00,00,00)"},
        {{u"SURROGATE", 1, Text(u"\xD800")}, R"("SURROGATE"=hex(1):00,d8,00,00)"},
        {{u"NOTHING", 1, {}}, R"("NOTHING"=hex(1):)"},
        {{u"SHORT_DWORD", 4, Bytes({1, 2})}, R"("SHORT_DWORD"=hex(4):01,02)"},
        {{u"EXPAND", 2, Text(u"%x%")}, R"("EXPAND"=hex(2):25,00,78,00,25,00,00,00)"},
        {{u"MULTI", 7, Bytes({0x61, 0, 0, 0, 0, 0})}, R"("MULTI"=hex(7):61,00,00,00,00,00)"},
        {{u"BINARY", 3, {}}, R"("BINARY"=hex(3):)"},
        {{u"ODD_TYPE", 0x12345, Bytes({7})}, R"("ODD_TYPE"=hex(12345):07)"},
        {{u"", 1, Text(u"default")}, R"(@="default")"},
        {{u"we\"ird\\na\nme\xDC00", 4, Bytes({0, 0, 0, 0})}, R"("we\"ird\\na\nme\udc00"=dword:00000000)"},
    };
    for (const Case& c : cases) {
        RegistryStore store = OneKey({c.value});
        std::string text = FormatRegistryText(store);
        // The newlines on both sides make this match a whole line, so extra text before or after
        // the value fails.
        EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
        RegistryParse parsed = ParseRegistryText(text);
        EXPECT_TRUE(parsed.badLines.empty()) << text;
        EXPECT_EQ(parsed.store, store) << c.line;
    }
}

TEST(RegistryText, a_file_damaged_in_the_middle_keeps_every_sound_line) {
    const std::string text =
        "Jvk Registry 1\n"
        "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n"
        "\"A\"=dword:00000001\n"
        "\"BAD_ESCAPE\"=\"a\\qb\"\n"       // 4
        "\"BAD_HEX\"=hex(3):01,zz\n"       // 5
        "\"SHORT_DWORD\"=dword:0000001\n"  // 6
        "\"UNCLOSED\"=\"abc\n"             // 7
        "\"B\"=\"kept\"\n"
        "[HKEY_NOWHERE\\X]\n"        // 9
        "\"LOST\"=dword:00000001\n"  // 10: under a section that does not parse
        "[HKEY_LOCAL_MACHINE\\Software\\Device]\n"
        "\"NOT_UTF8\"=\"\xff\"\n"  // 12
        "\"CodePage\"=dword:000003a4\n"
        "\"TRUNCATED\"=hex(3):01,0";  // 14
    RegistryParse parsed = ParseRegistryText(text);
    EXPECT_EQ(parsed.badLines, (std::vector<std::size_t>{4, 5, 6, 7, 9, 10, 12, 14}));
    const auto& jvk = parsed.store.at(u"HKEY_CURRENT_USER\\SOFTWARE\\NRX\\JVK").values;
    EXPECT_EQ(jvk.size(), 2u);
    EXPECT_EQ(jvk.at(u"A").data, Bytes({1, 0, 0, 0}));
    EXPECT_EQ(jvk.at(u"B").data, Text(u"kept"));
    const auto& device = parsed.store.at(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\DEVICE").values;
    EXPECT_EQ(device.size(), 1u);
    // The dword's digits are a number, stored low byte first: 000003a4 becomes a4, 03, 00, 00.
    EXPECT_EQ(device.at(u"CODEPAGE").data, Bytes({0xa4, 3, 0, 0}));
}

TEST(RegistryText, hand_edited_files_are_understood) {
    const std::string text =
        "\xEF\xBB\xBF; my settings\r\n"
        "\r\n"
        "[hkcu\\Software\\Nrx\\Jvk]\r\n"
        "  \"PHONE_184\" = dword:00000001  \r\n"
        "\"RAW\"=hex:01,02,\\\r\n"
        "    03,04\r\n"
        "\"LONG\"=hex(7):61,00,\\\r\n"
        "  62,00,\\\r\n"
        "  00,00\r\n"
        "# another comment\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\nrx\\jvk]\n"
        "\"phone_184\"=dword:00000002";
    RegistryParse parsed = ParseRegistryText(text);
    EXPECT_TRUE(parsed.badLines.empty());
    // The two headers differ in case and in the short root name hkcu, yet fold to one key, so
    // their values merge into one record.
    ASSERT_EQ(parsed.store.size(), 1u);
    const RegistryKeyRecord& record = parsed.store.begin()->second;
    EXPECT_EQ(record.path, u"HKEY_CURRENT_USER\\Software\\Nrx\\Jvk");
    EXPECT_EQ(record.values.at(u"PHONE_184").data, Bytes({2, 0, 0, 0}));  // the later line wins
    // A later line replaces the whole value, its spelling included, while the key's path keeps the
    // spelling of its first header with the root written out.
    EXPECT_EQ(record.values.at(u"PHONE_184").name, u"phone_184");
    EXPECT_EQ(record.values.at(u"RAW").type, 3u);
    EXPECT_EQ(record.values.at(u"RAW").data, Bytes({1, 2, 3, 4}));
    EXPECT_EQ(record.values.at(u"LONG").data, Bytes({0x61, 0, 0x62, 0, 0, 0}));  // over three lines
}

TEST(RegistryText, key_paths) {
    EXPECT_TRUE(ValidRegistryKeyPath(u"Software\\Nrx\\Jvk"));
    EXPECT_TRUE(ValidRegistryKeyPath(u""));
    EXPECT_FALSE(ValidRegistryKeyPath(u"Soft\nware"));
    EXPECT_FALSE(ValidRegistryKeyPath(u"bad\xD800"));
    // One character over the limit of 255 for a component.
    EXPECT_FALSE(ValidRegistryKeyPath(std::u16string(256, u'k')));
    EXPECT_EQ(SplitRegistryKeyPath(u"\\a\\\\b\\"), (std::vector<std::u16string>{u"a", u"b"}));
}

}  // namespace
