// Reading resource scripts: each kind of line, blocks kept verbatim, and errors that name their line.
#include "platform/resources/rc_script.h"

#include <gtest/gtest.h>

#include "platform/resources/rc_compile.h"

namespace {

// The first line and the empty line make no items but still count as lines, so seven items come
// from twelve lines of script, in the order they are written.
TEST(ResourceScript, reads_every_kind_of_resource) {
    const rc::Script script = rc::ParseScript(
        "# comment\n"
        "ICON 101 \"icons/101-16.png\" \"icons/101-32.png\"\n"
        "\n"
        "BITMAP Strip \"bitmaps/145.png\"\n"
        "STRING 105 \"Jump \\\"now\\\"\\n\"\n"
        "CEUX HI_RES_AWARE 1\n"
        "DIALOG 129 {\n  CONTROL \"}\" 1000\n  { nested }\n}\n"
        "MENUBAR 103 { BUTTON 49998 }\n"
        "RCDATA 7 \"data.bin\"\n");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.items.size(), 7u);
    const auto& items = script.items;
    EXPECT_EQ(items[0].keyword, "ICON");
    // The inner parentheses keep the commas of the braced value from being read as separate macro
    // arguments.
    EXPECT_EQ(items[0].name, (rc::ResourceName{true, 101, ""}));
    EXPECT_EQ(items[0].files, (std::vector<std::string>{"icons/101-16.png", "icons/101-32.png"}));
    EXPECT_EQ(items[1].name, (rc::ResourceName{false, 0, "Strip"}));
    EXPECT_EQ(items[2].text, "Jump \"now\"\n");
    EXPECT_TRUE(items[3].hasValue);
    EXPECT_EQ(items[3].keyword, "CEUX");
    EXPECT_EQ(items[3].value, 1u);
    // The block's text starts right after its opening brace. The quoted brace does not close it
    // and the nested pair is balanced, so only the last brace ends it.
    EXPECT_EQ(items[4].text, "\n  CONTROL \"}\" 1000\n  { nested }\n");
    EXPECT_EQ(items[4].line, 7);
    EXPECT_EQ(items[5].text, " BUTTON 49998 ");
    EXPECT_EQ(items[5].line, 11);
    EXPECT_EQ(items[6].line, 12);
}

TEST(ResourceScript, errors_name_the_line) {
    struct Case {
        const char* script;
        const char* error;
    };
    // A block left open is reported at the line where it starts, not where the input ends. In the
    // case with three resources named 3, MENU and MENUBAR may share the number, but RCDATA clashes
    // because menu bars are stored as RCDATA too.
    const Case cases[] = {
        {"STRING 105 \"open", "line 1: unterminated text"},
        {"\nSTRING Name \"x\"", "line 2: STRING takes a number and one quoted text"},
        {"ICON 70000 \"a.png\"", "line 1: bad resource name '70000'"},
        {"ICON 1", "line 1: ICON needs a name and a value"},
        {"BITMAP 1 2", "line 1: expected a quoted file name or a number from 0 to 65535"},
        {"CEUX X 65536", "line 1: expected a quoted file name or a number from 0 to 65535"},
        {"MENU 1 {\n ITEM", "line 1: no closing brace for this block"},
        {"MENU 1 { } extra", "line 1: text after a block's closing brace"},
        {"MENU 1", "line 1: MENU takes a name and an opening brace"},
        {"STRING 1 \"a\"\nSTRING 1 \"b\"", "line 2: a second STRING of the same name"},
        {"MENU 3 { }\nMENUBAR 3 { }\nRCDATA 3 \"x\"", "line 3: a second RCDATA of the same name"},
        {"\"quoted\" 1 2", "line 1: expected a resource keyword"},
        {"STRING 1 \"bad \\q\"", "line 1: unknown escape \\q"},
    };
    for (const Case& c : cases) EXPECT_EQ(rc::ParseScript(c.script).error, c.error) << c.script;
}

// A string goes to block id / 16 + 1: 105 and 106 both give 7, and 16 gives 2. The blocks come out
// in ascending order although the script names 105 first.
TEST(ResourceCompiler, gathers_strings_into_tables_of_sixteen) {
    const rc::Script script = rc::ParseScript("STRING 105 \"Jump\"\nSTRING 106 \"Menu\"\nSTRING 16 \"x\"\n");
    const rc::Compiled compiled = rc::CompileScript(script, ".");
    ASSERT_EQ(compiled.error, "");
    ASSERT_EQ(compiled.resources.size(), 2u);
    const rc::CompiledResource& first = compiled.resources[0];  // block 2: ids 16..31
    EXPECT_EQ(first.type, (rc::ResourceName{true, 6, ""}));
    EXPECT_EQ(first.name, (rc::ResourceName{true, 2, ""}));
    // Sixteen length words, one for each id even when it has no string, plus the single unit of
    // "x": 34 bytes.
    EXPECT_EQ(first.bytes.size(), 2u * 16 + 2);
    const rc::CompiledResource& second = compiled.resources[1];  // block 7: ids 96..111
    EXPECT_EQ(second.name.number, 7u);
    // Ids 96..104 are empty, then "Jump" (4 units), then "Menu".
    const std::size_t jump = 9 * 2;
    // 105 % 16 is 9, so nine empty length words of two bytes come first and the length of "Jump"
    // is at byte 18. Its text fills bytes 20 to 27, which puts the next length at 28.
    EXPECT_EQ(second.bytes[jump], 4);
    EXPECT_EQ(second.bytes[jump + 2], 'J');
    EXPECT_EQ(second.bytes[jump + 2 + 8], 4);
}

TEST(ResourceCompiler, missing_or_foreign_files_fail) {
    const rc::Compiled missing = rc::CompileScript(rc::ParseScript("ICON 1 \"no-such.png\""), "/nonexistent");
    EXPECT_EQ(missing.error, "line 1: cannot read /nonexistent/no-such.png");
    const std::string source =
        std::string(std::getenv("JVK_SOURCE_DIR") ? std::getenv("JVK_SOURCE_DIR") : ".") +
        "/platform/resources/testdata";
    // The script itself serves as a file that exists but holds no picture, so reading succeeds and
    // the PNG check is what fails. Without JVK_SOURCE_DIR the test must run from the source root.
    const rc::Compiled foreign = rc::CompileScript(rc::ParseScript("BITMAP 1 \"test.rc\""), source);
    EXPECT_EQ(foreign.error, "line 1: " + source + "/test.rc is not a PNG file");
}

}  // namespace
