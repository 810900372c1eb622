/*
 * Checks ParseScriptLine from both sides: lines that must yield a certain command with certain
 * fields, and lines that must yield an error. The cases are plain tables run through loops, and
 * most checks print the line so that a failure can be traced to its case. Where a result is
 * unpacked with std::get and no check before it, a wrong alternative throws and fails the test.
 */
#include "platform/device/script_line.h"

#include <gtest/gtest.h>

#include "platform/window/window.h"

namespace {

using script::Command;
using script::Error;

TEST(ScriptLine, commands_parse_to_what_they_say) {
    auto tap = script::ParseScriptLine("  tap 12 34  ", 1);
    ASSERT_TRUE(std::holds_alternative<Command>(tap));
    auto& point = std::get<script::Tap>(std::get<Command>(tap));
    EXPECT_EQ(point.x, 12);
    EXPECT_EQ(point.y, 34);

    // The table covers each way ParseKey can resolve a word: names in either case, which type no
    // character, single characters, which keep theirs, and a plain code. "key 9" expects the
    // digit's key and not code 9, since a single character is tried before a number.
    struct KeyCase {
        const char* line;
        BYTE key;
        WCHAR character;
        bool shift;
    } keys[] = {{"key up", VK_UP, 0, false},         {"key ENTER", VK_RETURN, 0, false},
                {"key action", VK_ACTION, 0, false}, {"key backspace", VK_BACK, 0, false},
                {"key pagedown", VK_NEXT, 0, false}, {"key a", 'A', u'a', false},
                {"key Q", 'Q', u'Q', true},          {"key #", 35, u'#', false},
                {"key 9", '9', u'9', false},         {"key 134", 134, 0, false}};
    for (const KeyCase& c : keys) {
        auto parsed = script::ParseScriptLine(c.line, 1);
        ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << c.line;
        auto& key = std::get<script::Key>(std::get<Command>(parsed));
        EXPECT_EQ(key.virtualKey, c.key) << c.line;
        EXPECT_EQ(key.character, c.character) << c.line;
        EXPECT_EQ(key.shift, c.shift) << c.line;
    }

    // The two blanks between the names must survive, while the carriage return at the end must
    // not.
    auto type = script::ParseScriptLine("type Taro  Yamada 山田\r", 1);
    EXPECT_EQ(std::get<script::Type>(std::get<Command>(type)).text, u"Taro  Yamada 山田");
    EXPECT_EQ(std::get<script::Wait>(std::get<Command>(script::ParseScriptLine("wait 250", 1))).milliseconds,
              250u);
    EXPECT_EQ(std::get<script::SoftKey>(std::get<Command>(script::ParseScriptLine("softkey 2", 1))).number,
              2);
    EXPECT_EQ(std::get<script::Dump>(std::get<Command>(script::ParseScriptLine("dump out.txt", 1))).path,
              "out.txt");
    // The blank lines and comments here also cover leading blanks and a tab, which are trimmed
    // before the # is looked for.
    for (const char* nothing : {"", "   ", "# tap 1 2", "\t# note", "#"}) {
        EXPECT_TRUE(
            std::holds_alternative<script::Nothing>(std::get<Command>(script::ParseScriptLine(nothing, 1))));
    }
}

TEST(ScriptLine, a_hash_word_after_the_command_starts_a_comment) {
    // EXPECT_TRUE does not stop the lambda, and ASSERT_TRUE cannot be used where a value is
    // returned. An error line therefore gives an empty text after its failure is recorded, and the
    // caller's comparison goes on.
    auto typed = [](const char* line) {
        auto parsed = script::ParseScriptLine(line, 1);
        EXPECT_TRUE(std::holds_alternative<Command>(parsed)) << line;
        return std::holds_alternative<Command>(parsed)
                   ? std::get<script::Type>(std::get<Command>(parsed)).text
                   : std::u16string();
    };
    EXPECT_EQ(typed("type Taro  # hi"), u"Taro");
    EXPECT_EQ(typed("type Taro\t#hi"), u"Taro");
    // Neither the # after 1 nor the blank behind it starts a comment; only a # that follows a
    // blank does.
    EXPECT_EQ(typed("type *31# 0312345"), u"*31# 0312345");
    EXPECT_EQ(typed("type a#b # c"), u"a#b");

    auto tap =
        std::get<script::Tap>(std::get<Command>(script::ParseScriptLine("tap 12 34 # the first row", 1)));
    EXPECT_EQ(tap.x, 12);
    EXPECT_EQ(tap.y, 34);
    auto key = [](const char* line) {
        return std::get<script::Key>(std::get<Command>(script::ParseScriptLine(line, 1))).virtualKey;
    };
    // The first # after the verb is the key itself; in the next line the second one starts the
    // comment.
    EXPECT_EQ(key("key #"), 35);
    EXPECT_EQ(key("key # # the hash key"), 35);
    EXPECT_EQ(key("key down #next row"), VK_DOWN);
    EXPECT_TRUE(
        std::holds_alternative<script::Settle>(std::get<Command>(script::ParseScriptLine("settle # x", 1))));
    EXPECT_EQ(std::get<script::Dump>(std::get<Command>(script::ParseScriptLine("dump a.txt # b", 1))).path,
              "a.txt");
}

// The messages are compared in full, so rewording one in the parser means changing it here too.
// The last two cases lack an argument instead: the comment takes away what would have filled it.
TEST(ScriptLine, an_extra_argument_is_named) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"tap 1 2 3", "extra argument to tap: 3"},     {"settle now", "extra argument to settle: now"},
        {"dump a b # c", "extra argument to dump: b"}, {"key up down", "extra argument to key: down"},
        {"wait 5 ms", "extra argument to wait: ms"},   {"tap 1 # 2", "tap needs X and Y"},
        {"type # nothing typed", "type needs text"},
    };
    for (const Case& c : cases) {
        auto parsed = script::ParseScriptLine(c.line, 3);
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << c.line;
        EXPECT_EQ(std::get<Error>(parsed).message, c.message);
    }
}

TEST(ScriptLine, bad_lines_are_errors_naming_their_line) {
    // Longer than kMaxLineLength (4096), so the length check refuses it before its words are
    // looked at.
    const std::string overlong(5000, 'a');
    // The string with the NUL is given its length of 8, since a plain literal would end at the NUL
    // and be tested as "tap 1". The number of 23 digits fails on its length, and 86400001 is one
    // above the longest wait.
    const std::string cases[] = {
        "tap 10",       "tap 1 2 3",  "tap -1 5",      "tap 1x 5", "tap 99999999999999999999999 1",
        "hold 5",       "jump 1 2",   "key nosuchkey", "key",      "key 256",
        "softkey 3",    "type",       "type \xff\xfe", "wait",     "wait 86400001",
        "wait 1.5",     "settle now", "snapshot",      "dump a b", std::string("tap 1\0 2", 8),
        "\x01\x02\x03", overlong};
    for (const std::string& line : cases) {
        auto parsed = script::ParseScriptLine(line, 17);
        // Cut to 40 bytes so that a failure of the overlong case does not flood the output.
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << line.substr(0, 40);
        // No case contains 17, so the number can only have come from the argument.
        EXPECT_EQ(std::get<Error>(parsed).line, 17);
        EXPECT_FALSE(std::get<Error>(parsed).message.empty());
    }
}

}  // namespace
