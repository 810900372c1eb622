/*
 * Feeds template texts to ParseDialogTemplate and compares either the parsed dialog or the exact
 * error message. The accepted texts cover both forms of the grammar, with and without the DIALOG
 * frame and with and without commas. The refused ones pin the wording and the line number, so a
 * changed message in the parser has to be changed here too.
 */
#include "platform/controls/dialog_template.h"

#include <gtest/gtest.h>

#include <array>

namespace controls {
namespace {

constexpr std::string_view kLoading = R"(DIALOG 129 {
    SIZE 113, 45
    STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_BORDER
    FONT 9, "Tahoma"
    // the label and the bar
    CONTROL "Loading...", -1, "STATIC", SS_LEFT, 6, 9, 99, 8
    CONTROL "", 1000, "msctls_progress32", WS_BORDER, 6, 25, 102, 11
})";

TEST(DialogTemplate, parses_the_framed_loading_dialog) {
    std::string error;
    const auto dialog = ParseDialogTemplate(kLoading, &error);
    // Stops the test here on failure, since the lines below dereference the optional.
    ASSERT_TRUE(dialog) << error;
    EXPECT_EQ(dialog->cx, 113);
    EXPECT_EQ(dialog->cy, 45);
    // The dialog's own style is just the four named bits; the child and visible bits are added to
    // controls only.
    EXPECT_EQ(dialog->style, 0x80u | 0x800u | 0x80000000u | 0x00800000u);
    EXPECT_EQ(dialog->pointSize, 9);
    EXPECT_EQ(dialog->faceName, u"Tahoma");
    ASSERT_EQ(dialog->items.size(), 2u);
    const DialogItemTemplate& label = dialog->items[0];
    EXPECT_EQ(label.text, u"Loading...");
    EXPECT_EQ(label.id, -1);
    EXPECT_EQ(label.className, u"STATIC");
    EXPECT_EQ(label.style, 0x50000000u);  // child and visible are implied
    EXPECT_EQ((std::array{label.x, label.y, label.cx, label.cy}), (std::array<SHORT, 4>{6, 9, 99, 8}));
    const DialogItemTemplate& bar = dialog->items[1];
    EXPECT_EQ(bar.id, 1000);
    EXPECT_EQ(bar.className, u"msctls_progress32");
    EXPECT_EQ(bar.style, 0x50000000u | 0x00800000u);
}

TEST(DialogTemplate, body_without_frame_texts_and_extended_style) {
    const auto dialog = ParseDialogTemplate(
        "SIZE 138 90 CAPTION \"Say \"\"hi\"\"\"\n"
        "CONTROL \"Convert '+' to Int'l prefix\" 1022 \"BUTTON\" BS_AUTOCHECKBOX | WS_TABSTOP 5 75 127 10\n"
        "CONTROL \"\" 1001 \"EDIT\" ES_AUTOHSCROLL | 0x800000 5 11 130 12 WS_EX_CLIENTEDGE\n"
        "CONTROL \"\xE6\x97\xA5\" 7 \"STATIC\" 0 0 0 1 1\n");
    ASSERT_TRUE(dialog);
    // A doubled quote inside a quoted text stands for one quote character.
    EXPECT_EQ(dialog->caption, u"Say \"hi\"");
    EXPECT_EQ(dialog->faceName, u"Tahoma");  // the default font
    ASSERT_EQ(dialog->items.size(), 3u);
    EXPECT_EQ(dialog->items[0].text, u"Convert '+' to Int'l prefix");
    EXPECT_EQ(dialog->items[0].style, 0x50000000u | 0x3u | 0x10000u);
    // Names and plain hex numbers may be mixed in one style: ES_AUTOHSCROLL is 0x80 and the number
    // adds 0x800000.
    EXPECT_EQ(dialog->items[1].style, 0x50000000u | 0x80u | 0x800000u);
    // The extended style is an optional last field after the height; the other two controls leave
    // it out.
    EXPECT_EQ(dialog->items[1].exStyle, 0x200u);
    // Three UTF-8 bytes become one UTF-16 unit.
    EXPECT_EQ(dialog->items[2].text, u"\u65E5");
}

TEST(DialogTemplate, malformed_templates_name_their_line) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    const Case cases[] = {
        {"", "line 1: the dialog has no SIZE"},
        {"SIZE 10 10\nSTYLE WS_FOO", "line 2: unknown style name WS_FOO"},
        {"SIZE 10 10\n\nBUTTON", "line 3: unknown keyword BUTTON"},
        {"SIZE 10 99999", "line 1: coordinate out of range"},
        {"SIZE 10 10 CONTROL \"a\" 1 \"STATIC\" 0 1 2 3", "line 1: expected a number"},
        {"SIZE 10 10 CAPTION \"open", "line 1: bad token unterminated text"},
        {"DIALOG 5 { SIZE 1 1", "line 1: expected keyword or }"},
        {"SIZE 10 10 }", "line 1: expected keyword"},
        {"SIZE 12ab 1", "line 1: bad token 12ab"},
        {"SIZE 0x1FFFFFFFF 1", "line 1: bad token 0x1FFFFFFFF"},
        {"SIZE 1 1 CONTROL \"a\" 70000 \"STATIC\" 0 1 2 3 4", "line 1: control id out of range"},
        {"SIZE 1 1 CONTROL \"a\" 1 \"\" 0 1 2 3 4", "line 1: empty control class"},
        {"SIZE 1 1 FONT 0 \"Tahoma\"", "line 1: font size out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseDialogTemplate(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(DialogTemplate, refuses_more_controls_than_the_limit) {
    std::string text = "SIZE 10 10\n";
    // The bound is inclusive, so 257 controls are written, one more than the limit of 256.
    for (std::size_t i = 0; i <= kMaxDialogItems; ++i) text += "CONTROL \"\" 1 \"STATIC\" 0 0 0 1 1\n";
    std::string error;
    EXPECT_FALSE(ParseDialogTemplate(text, &error));
    EXPECT_EQ(error, "line " + std::to_string(kMaxDialogItems + 2) + ": too many controls");
}

}  // namespace
}  // namespace controls
