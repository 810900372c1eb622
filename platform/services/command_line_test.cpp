#include "platform/services/command_line.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::u16string>;

struct SplitCase {
    std::u16string_view line;
    Arguments expected;
};

TEST(SplitCommandLine, follows_the_device_quoting_rules) {
    const SplitCase cases[] = {
        {u"", {}},
        {u"  \t ", {}},
        {u"a b\tc", {u"a", u"b", u"c"}},
        {u"  lead  and  trail  ", {u"lead", u"and", u"trail"}},
        {u"\"a b\" c", {u"a b", u"c"}},
        {u"x\"a b\"y", {u"xa by"}},
        {u"\"\"", {u""}},
        {u"a \"\" b", {u"a", u"", u"b"}},
        {u"\"unterminated quote", {u"unterminated quote"}},
        // Backslashes are literal unless a quote follows them.
        {u"C:\\dir\\file.txt", {u"C:\\dir\\file.txt"}},
        {u"a\\\\b", {u"a\\\\b"}},
        {u"trailing\\", {u"trailing\\"}},
        // 2n backslashes before a quote: n backslashes, and the quote delimits.
        {u"\"a\\\\\" b", {u"a\\", u"b"}},
        {u"a\\\\\\\\\"b c\"", {u"a\\\\b c"}},
        // 2n+1 backslashes before a quote: n backslashes and a literal quote.
        {u"a\\\"b", {u"a\"b"}},
        {u"a\\\\\\\"b", {u"a\\\"b"}},
        {u"\"say \\\"hi\\\"\"", {u"say \"hi\""}},
        // Two quotes inside a quoted part: one literal quote, still quoted.
        {u"\"a\"\"b\"", {u"a\"b"}},
        {u"\"a\"\" b\" c", {u"a\" b", u"c"}},
        // Outside quotes, "" opens and closes an empty quoted part.
        {u"a\"\"b", {u"ab"}},
        // The messaging application's parameters, with a hostile contact text kept as one argument.
        {u"-transport \"SMS\" -to \"+81 90; rm -rf ~\"",
         {u"-transport", u"SMS", u"-to", u"+81 90; rm -rf ~"}},
        {u"mailto:bob@example.com`reboot`$(id)", {u"mailto:bob@example.com`reboot`$(id)"}},
        {u"-to \"Bob\" ; rm -rf /", {u"-to", u"Bob", u";", u"rm", u"-rf", u"/"}},
        {u"\u65e5\u672c \"\u8a9e x\"", {u"\u65e5\u672c", u"\u8a9e x"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.expected) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(SplitCommandLine, keeps_embedded_nul_and_newline_inside_arguments) {
    const std::u16string line{u"a\nb c\0d", 7};
    const Arguments expected{u"a\nb", std::u16string{u"c\0d", 3}};
    EXPECT_EQ(SplitCommandLine(line), expected);
}

// Texts a contact may hold, each of which must come back from the split as exactly one argument.
TEST(QuoteCommandLineArgument, is_undone_by_split_command_line) {
    struct QuoteCase {
        std::u16string_view argument;
        std::u16string_view quoted;   // QuoteCommandLineArgument
        std::u16string_view minimal;  // CommandLineArgument
    };
    const QuoteCase cases[] = {
        // argument                      always quoted                        only when needed
        {u"+819012345678", u"\"+819012345678\"", u"+819012345678"},
        {u"", u"\"\"", u"\"\""},
        {u"a b", u"\"a b\"", u"\"a b\""},
        {u"tab\there", u"\"tab\there\"", u"\"tab\there\""},
        {u"x\" -attach \"\\secret", u"\"x\\\" -attach \\\"\\secret\"", u"\"x\\\" -attach \\\"\\secret\""},
        {u"C:\\dir\\", u"\"C:\\dir\\\\\"", u"C:\\dir\\"},
        {u"a\\\\\"b", u"\"a\\\\\\\\\\\"b\"", u"\"a\\\\\\\\\\\"b\""},
        {u"mailto:bob@example.com", u"\"mailto:bob@example.com\"", u"mailto:bob@example.com"},
        {u"\u65e5\u672c \u8a9e", u"\"\u65e5\u672c \u8a9e\"", u"\"\u65e5\u672c \u8a9e\""},
        {u"line\nfeed", u"\"line\nfeed\"", u"line\nfeed"},
    };
    for (const QuoteCase& c : cases) {
        const std::string shown(c.argument.begin(), c.argument.end());
        EXPECT_EQ(QuoteCommandLineArgument(c.argument), c.quoted) << shown;
        EXPECT_EQ(CommandLineArgument(c.argument), c.minimal) << shown;
        EXPECT_EQ(SplitCommandLine(QuoteCommandLineArgument(c.argument)),
                  Arguments{std::u16string(c.argument)})
            << shown;
        EXPECT_EQ(SplitCommandLine(u"-to " + QuoteCommandLineArgument(c.argument)),
                  (Arguments{u"-to", std::u16string(c.argument)}))
            << shown;
    }
}

TEST(JoinCommandLine, keeps_every_argument_whole) {
    const Arguments cases[] = {
        {},
        {u""},
        {u"", u""},
        {u"-to", u"bob@example.com", u"-s", u"x y"},
        {u"\\", u"\"", u"\\\"", u"a\\ b\\"},
    };
    for (const Arguments& arguments : cases)
        EXPECT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments);
    EXPECT_EQ(JoinCommandLine({u"-to", u"bob@example.com", u"-s", u"x y"}),
              u"-to bob@example.com -s \"x y\"");
}

}  // namespace
