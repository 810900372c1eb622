/*
 * Drives the list loader through real files: a test writes bytes as the list file in a temporary
 * device folder, runs the load, and compares the filled part of the global table with the expected
 * pairs. Two tests skip the file and call the line splitter and the line length function directly,
 * which allows another code page or exact byte counts. The table and its count are shared by all
 * tests, so the cases rely on a load clearing them first.
 */
#include "settings/country_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/device_folder.h"
#include "platform/base/wide.h"

namespace {

using namespace std::string_literals;
using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

class CountryCodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern is a writable array
        // and is copied to the member only after the call.
        char pattern[] = "/tmp/jvk-country-codes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        SetDeviceFolder(folder_);
        // LoadCountryCodes names no code page, so both splitting and conversion follow this
        // setting. Under 932 the Shift-JIS bytes in the cases below form two-byte characters.
        SetAnsiCodePage(932);
        // The stream in WriteList creates a file but no folders, so the folder must exist before
        // the first write.
        std::filesystem::create_directories(DeviceFilesRoot() + "/Program Files/Jvk");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static void WriteList(const std::string& bytes) {
        // Binary mode keeps carriage returns, line feeds and zero bytes exactly as given. The
        // unnamed stream closes at the end of the statement, so the bytes are in the file before a
        // load opens it, and each call replaces the previous list.
        std::ofstream(DeviceFilesRoot() + "/Program Files/Jvk/CountryCode.txt", std::ios::binary) << bytes;
    }

    static Entries Load(const std::string& bytes) {
        WriteList(bytes);
        return LoadedEntries();
    }

    // Kept apart from Load so that a test can load without writing the file first. Only the first
    // CountryCodeCount rows are read.
    static Entries LoadedEntries() {
        LoadCountryCodes(nullptr);
        Entries entries;
        for (UINT i = 0; i < CountryCodeCount; ++i) {
            entries.emplace_back(CountryCodeTable.Prefix[i], CountryCodeTable.Replacement[i]);
        }
        return entries;
    }

    std::string folder_;
};

// Each line is a whole file without a line feed, and only exactly three fields make an entry.
// "Japan,,+81" has two, because neighbouring separators yield no field between them, while a
// quoted empty text does count as a field: it is accepted as a replacement but refused as a
// prefix. A zero byte ends the line, so "x,+8" followed by one has two fields.
TEST_F(CountryCodesTest, lines_split_into_label_prefix_and_replacement) {
    const struct {
        std::string line;
        Entries expected;
    } cases[] = {
        {"Japan,+81,0", {{u"+81", u"0"}}},
        {"Japan +81 0 ; comment", {{u"+81", u"0"}}},
        {"Japan=+81<0>", {{u"+81", u"0"}}},
        {"Japan\t+81#0\r", {{u"+81", u"0"}}},
        {"\"Japan\",\"+81\",\"0\"", {{u"+81", u"0"}}},
        {"\"Japan\",\"+81\",\"\"", {{u"+81", u""}}},
        {"\"Ja, pan\" \"+81\" \"0 1\"", {{u"+81", u"0 1"}}},
        {"Japan,+81,0 ; comment", {{u"+81", u"0"}}},
        {"Japan,+81,0;x,y", {{u"+81", u"0"}}},
        {"  \x01Japan, +81 ,0", {{u"+81", u"0"}}},
        {"x,+81,\"a\\\"b\"", {{u"+81", u"a\"b"}}},
        {"x,+81,\"a\\\\b\"", {{u"+81", u"a\\b"}}},
        {"x,+81,\"a\\nb\"", {{u"+81", u"a\\nb"}}},
        {"\"ab\"cd,\"+81\"99,0", {{u"+81", u"0"}}},
        {"x,+81,\"0", {{u"+81", u"0"}}},
        {"x,+12345678901234,0", {{u"+12345678901234", u"0"}}},
        {"\x93\xfa\x96\x7b,+81,\x82\xa0", {{u"+81", u"\u3042"}}},  // Shift-JIS label and replacement
        // Shift-JIS characters whose second byte is a backslash: 表, ソ, 能.
        {"\"\x95\x5c\",+81,0", {{u"+81", u"0"}}},
        {"x,+81,\"\x83\x5c\"", {{u"+81", u"\u30bd"}}},
        {"x,+81,\"\x94\x5c\\\"a\"", {{u"+81", u"\u80fd\"a"}}},
        {"x,+81,\"\x94\x5c\\\\\"", {{u"+81", u"\u80fd\\"}}},
        {"x,+81,\"\x81\"", {{u"+81", u"\u30fb"}}},  // a stray first byte still lets the quote close
        {"x,+81,0\0ignored"s, {{u"+81", u"0"}}},
        {"Japan,,+81", {}},
        {"Japan,+81,0,extra", {}},
        {"Japan,\"\",0", {}},
        {"Japan,+81", {}},
        {"; Japan,+81,0", {}},
        {"   ;Japan,+81,0", {}},
        {"x,+123456789012345,0", {}},  // 16 characters do not fit a prefix
        {"x,+81,1234567890123456", {}},
        {"x,+81,\x82\xa0" + std::string(14, '1'),
         {{u"+81", u"\u3042" + std::u16string(14, u'1')}}},  // 15 characters from 16 bytes fit

        {"x,+8\0 1,0"s, {}},
        {"", {}},
        {"   \r", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Load(c.line), c.expected) << c.line;
}

// The quoted bytes are 0x95 0x5C. Under 932 they are copied as a pair, so the next quote closes
// the field and three fields result. The code page is passed explicitly, which overrides the one
// set by the fixture.
TEST_F(CountryCodesTest, only_double_byte_code_pages_take_a_backslash_as_a_second_byte) {
    const std::string line = "\"\x95\x5c\",+81,0";  // 表 in Shift-JIS
    CountryCodeField fields[CountryCodeFieldsRead];
    EXPECT_EQ(SplitCountryCodeLine(line.data(), line.size(), fields, 932), 3);
    EXPECT_EQ(std::string(fields[0].Bytes, fields[0].Length), "\x95\x5c");
    // In a single-byte code page the backslash escapes the quote, and the field runs to the line end.
    EXPECT_EQ(SplitCountryCodeLine(line.data(), line.size(), fields, 1252), 1);
    EXPECT_EQ(std::string(fields[0].Bytes, fields[0].Length), "\x95\",+81,0");
}

TEST_F(CountryCodesTest, line_ends_are_optional_at_the_end_of_the_file) {
    const Entries both{{u"+81", u"0"}, {u"+1", u"1"}};
    EXPECT_EQ(Load("Japan,+81,0\r\nUSA,+1,1\r\n"), both);
    EXPECT_EQ(Load("Japan,+81,0\r\nUSA,+1,1"), both);
    EXPECT_EQ(Load("Japan,+81,0\nUSA,+1,1\n"), both);
    // Empty and comment lines add no entry and do not end the load.
    EXPECT_EQ(Load("\n\nJapan,+81,0\n\r\n;c\nUSA,+1,1"), both);
}

// The first part is padded to exactly 255 bytes, so the second begins at "x" and is split as a
// line of its own, though no line feed stands between them.
TEST_F(CountryCodesTest, long_lines_are_read_in_255_byte_parts) {
    std::string first = "L,+44,1";
    first.resize(255, ' ');
    std::string rest = "x,+81,0";
    rest.resize(45, ' ');
    EXPECT_EQ(Load(first + rest + "\n"), (Entries{{u"+44", u"1"}, {u"+81", u"0"}}));

    // A line feed right after 255 bytes starts an empty line of its own.
    std::string exact = "L,+44,\"" + std::string(247, '1');
    ASSERT_EQ(exact.size(), 254u);
    // With the "2" the line has 255 bytes, and its line feed becomes a separate one-byte line. The
    // unclosed quoted field holds 248 characters, more than the 15 that fit, so this entry is
    // skipped and only +81 is left.
    EXPECT_EQ(Load(exact + "2\nx,+81,0"), (Entries{{u"+81", u"0"}}));
}

TEST_F(CountryCodesTest, the_table_holds_250_entries_from_the_first_1024_lines) {
    std::string many;
    for (int i = 0; i < 260; ++i) many += "c,+" + std::to_string(i) + ",0\n";
    // Numbering starts at 0, so the 250th and last entry kept is +249.
    const Entries loaded = Load(many);
    ASSERT_EQ(loaded.size(), CountryCodeCapacity);
    EXPECT_EQ(loaded.back().first, u"+249");

    std::string late(1023, '\n');  // blank lines count
    EXPECT_EQ(Load(late + "a,+1,0\nb,+2,0\n"), (Entries{{u"+1", u"0"}}));
    std::string comments;
    for (int i = 0; i < 1024; ++i) comments += ";\r\n";
    EXPECT_EQ(Load(comments + "a,+1,0\n"), Entries{});
    // 1023 lines of 255 bytes then one entry: all within what is read.
    std::string full;
    for (int i = 0; i < 1023; ++i) full += std::string(254, ' ') + "\n";
    // The padding takes 1023 * 255 = 260865 bytes of the 261120 that may be read. Both entries fit
    // in the remaining 255, so it is the line count that excludes +2.
    EXPECT_EQ(Load(full + "a,+1,0\nb,+2,0\n"), (Entries{{u"+1", u"0"}}));
}

TEST_F(CountryCodesTest, huge_empty_missing_and_binary_files_are_harmless) {
    // The run of x is cut into parts that each give a single field, so none becomes an entry.
    EXPECT_EQ(Load("a,+1,0\n" + std::string(8 << 20, 'x')), (Entries{{u"+1", u"0"}}));
    EXPECT_EQ(Load(std::string(8 << 20, ',')), Entries{});
    EXPECT_EQ(Load(""), Entries{});

    // A fixed seed gives the same bytes on every run. What they decode to is not predicted; only
    // the limits of the table and its slots are checked.
    std::mt19937 random(1234);
    std::string binary(64 << 10, 0);
    for (char& byte : binary) byte = static_cast<char>(random());
    const Entries noise = Load(binary);
    EXPECT_LE(noise.size(), CountryCodeCapacity);
    for (const auto& [prefix, replacement] : noise) {
        EXPECT_FALSE(prefix.empty());
        EXPECT_LT(prefix.size(), CountryCodeFieldCapacity);
        EXPECT_LT(replacement.size(), CountryCodeFieldCapacity);
    }

    // Fills the table first, so an entry surviving the failed load would show.
    Load("a,+1,0\n");
    std::filesystem::remove(DeviceFilesRoot() + "/Program Files/Jvk/CountryCode.txt");
    EXPECT_EQ(LoadedEntries(), Entries{});  // every load starts from an empty table
}

// A line feed counts towards the 255 bytes: after 254 letters it is included, after 255 it is left
// for the next line.
TEST_F(CountryCodesTest, line_length_stops_after_a_line_feed_or_255_bytes) {
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {{"ab\ncd", 3},
                 {"ab", 2},
                 {"\n", 1},
                 {"a\r\n", 3},
                 {std::string(300, 'a'), 255},
                 {std::string(254, 'a') + "\n", 255},
                 {std::string(255, 'a') + "\n", 255}};
    for (const auto& c : cases)
        EXPECT_EQ(CountryCodeLineLength(c.text.data(), c.text.size()), c.length) << c.text;
}

}  // namespace
