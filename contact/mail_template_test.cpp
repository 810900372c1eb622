/*
 * Checks the command lines made for the mailer and the messaging program, both as text and as the
 * arguments they split into again. The template tests run under a fixture that sets the code page
 * to 932, because byte lengths and lost characters depend on it. The first tests go through
 * BuildMailerParameters as a whole, and the later ones try ToCodePage and ReplaceMarker alone at
 * the edges of their buffers. The last test covers the two builders of launch.cpp.
 */
#include "contact/mail_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "contact/launch.h"
#include "platform/base/codepage.h"
#include "platform/base/wide.h"
#include "platform/services/command_line.h"

namespace {

using Arguments = std::vector<std::u16string>;

// The code page is state shared by the whole test program, so it is set before a test and put back
// to CP_ACP after it.
class MailTemplateTest : public ::testing::Test {
protected:
    void SetUp() override { SetAnsiCodePage(932); }
    void TearDown() override { SetAnsiCodePage(CP_ACP); }
};

// One table row. The expected text and the expected arguments are both listed, since a line can
// look plausible and still split in the wrong places.
struct MailCase {
    const char16_t* templateText;
    const char16_t* address;
    const char16_t* parameters;  // the string handed to the launcher
    Arguments arguments;         // what the mailer receives
};

TEST_F(MailTemplateTest, puts_the_address_inside_the_argument_of_each_marker) {
    // In the row with an embedded quote and "-attach", the quotes inside the address are escaped
    // with backslashes and the whole is quoted, so the mailer still receives two arguments. The
    // "<[$TARGET$]>" row shows that text around a marker stays in the same argument.
    const MailCase cases[] = {
        // template                         address                 parameters / arguments
        {u"", u"bob@example.com", u"", {}},
        {u"-s \"Hello there\"", u"bob@example.com", u"-s \"Hello there\"", {u"-s", u"Hello there"}},
        {u"-to [$TARGET$] -s x",
         u"bob@example.com",
         u"-to bob@example.com -s x",
         {u"-to", u"bob@example.com", u"-s", u"x"}},
        {u"-to [$TARGET$] -cc $$TARGET$$",
         u"a@b.c",
         u"-to a@b.c -cc a@b.c",
         {u"-to", u"a@b.c", u"-cc", u"a@b.c"}},
        {u"-to \"[$TARGET$]\" -s \"two words\"",
         u"a@b.c",
         u"-to a@b.c -s \"two words\"",
         {u"-to", u"a@b.c", u"-s", u"two words"}},
        {u"--to=[$TARGET$][$TARGET$]", u"a@b.c", u"--to=a@b.ca@b.c", {u"--to=a@b.ca@b.c"}},
        // Texts from the contact store never become arguments of their own.
        {u"-to [$TARGET$]",
         u"x\" -attach \"\\secret",
         u"-to \"x\\\" -attach \\\"\\secret\"",
         {u"-to", u"x\" -attach \"\\secret"}},
        {u"-to [$TARGET$]",
         u"two words@example.com",
         u"-to \"two words@example.com\"",
         {u"-to", u"two words@example.com"}},
        {u"-to \"<[$TARGET$]>\"", u"a b", u"-to \"<a b>\"", {u"-to", u"<a b>"}},
        // An address holding the marker is not expanded again.
        {u"[$TARGET$]", u"[$TARGET$]", u"[$TARGET$]", {u"[$TARGET$]"}},
        // Japanese in the device's code page goes there and back; what it lacks does not survive.
        {u"-s \u4ef6\u540d -to [$TARGET$]",
         u"\u5c71\u7530@example.jp",
         u"-s \u4ef6\u540d -to \u5c71\u7530@example.jp",
         {u"-s", u"\u4ef6\u540d", u"-to", u"\u5c71\u7530@example.jp"}},
        {u"-s caf\u00e9", u"a@b.c", u"-s caf?", {u"-s", u"caf?"}},
    };
    for (const MailCase& c : cases) {
        WCHAR parameters[ParameterCapacity];
        // Stops the test on failure, as the comparisons below would only see an emptied string.
        ASSERT_TRUE(BuildMailerParameters(c.templateText, c.address, parameters, std::size(parameters)))
            << ToUtf8(c.templateText);
        EXPECT_EQ(std::u16string(parameters), c.parameters) << ToUtf8(c.templateText);
        // Splits the line again, the way the launcher does, to see what the mailer would receive.
        EXPECT_EQ(SplitCommandLine(parameters), c.arguments) << ToUtf8(c.templateText);
    }
}

TEST_F(MailTemplateTest, never_launches_with_a_cut_address) {
    const std::u16string longAddress = std::u16string(250, u'a') + u"@example.com";  // 262 bytes
    const std::u16string wideAddress = std::u16string(128, u'\u5c71');               // 256 bytes
    const std::u16string fits = std::u16string(40, u'a') + u"@b.c";
    // The rows fail at different steps. The first two addresses exceed the 255 bytes an address
    // may take; the second has only 128 characters, so counting characters would let it through.
    // In the third each argument fits by itself, and the refusal comes from the length of the
    // joined line.
    const struct {
        std::u16string templateText;
        std::u16string address;
    } cases[] = {
        {u"-to [$TARGET$]", longAddress},
        {u"-to [$TARGET$]", wideAddress},
        {u"[$TARGET$] [$TARGET$] [$TARGET$] [$TARGET$] [$TARGET$] [$TARGET$]", fits},  // 264 bytes
    };
    for (const auto& c : cases) {
        // Starts with text in it, so the empty string checked below must come from the call.
        WCHAR parameters[ParameterCapacity] = u"untouched";
        EXPECT_FALSE(BuildMailerParameters(c.templateText.c_str(), c.address.c_str(), parameters,
                                           std::size(parameters)));
        EXPECT_EQ(parameters[0], 0);
    }
    // Without a marker the address is not used at all.
    WCHAR parameters[ParameterCapacity];
    // The same address that was refused above does no harm here, because the function returns
    // before converting it.
    EXPECT_TRUE(BuildMailerParameters(u"-new", longAddress.c_str(), parameters, std::size(parameters)));
    EXPECT_EQ(std::u16string(parameters), u"-new");
}

TEST_F(MailTemplateTest, cuts_an_overlong_template_only_between_characters) {
    char bytes[MailTextCapacity];
    const std::u16string wide(200, u'\u65e5');  // 400 bytes in Shift-JIS
    EXPECT_FALSE(ToCodePage(wide, bytes, sizeof bytes));
    // 127 characters take 254 bytes. One byte of room is left over, since half a character is not
    // written.
    EXPECT_EQ(std::strlen(bytes), 254u);

    // The single-byte "a" shifts the rest, so 1 + 127 * 2 = 255 bytes fill the room exactly.
    const std::u16string mixed = u"a" + std::u16string(200, u'\u65e5');
    EXPECT_FALSE(ToCodePage(mixed, bytes, sizeof bytes));
    EXPECT_EQ(std::strlen(bytes), 255u);

    EXPECT_TRUE(ToCodePage(u"", bytes, sizeof bytes));
    EXPECT_EQ(bytes[0], 0);

    WCHAR parameters[ParameterCapacity];
    // Succeeds although the template was cut: only a cut address or a result that does not fit is
    // refused. The 254 bytes come back as 127 characters.
    EXPECT_TRUE(BuildMailerParameters(wide.c_str(), u"a@b.c", parameters, std::size(parameters)));
    EXPECT_EQ(std::u16string(parameters), std::u16string(127, u'\u65e5'));
}

TEST_F(MailTemplateTest, replace_marker_scans_on_after_each_replacement) {
    // The fourth row replaces a marker with itself, which would go on forever if replacements were
    // scanned again. In the last row the marker is taken at its first position and the extra "$"
    // after it stays.
    const struct {
        const char* text;
        const char* marker;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"-to [$TARGET$] -s x", "[$TARGET$]", "bob@example.com", "-to bob@example.com -s x"},
        {"[$TARGET$][$TARGET$]", "[$TARGET$]", "x", "xx"},
        {"no marker", "[$TARGET$]", "x", "no marker"},
        {"$$TARGET$$", "$$TARGET$$", "$$TARGET$$", "$$TARGET$$"},
        {"a$$TARGET$$$b", "$$TARGET$$", "", "a$b"},
    };
    for (const auto& c : cases) {
        char text[MailTextCapacity];
        std::strcpy(text, c.text);
        EXPECT_TRUE(ReplaceMarker(text, sizeof text, c.marker, c.replacement)) << c.text;
        EXPECT_STREQ(text, c.expected);
    }
    // The marker needs 11 of the 12 bytes with its terminator; the replacement of 11 characters
    // needs all 12.
    char small[12] = "[$TARGET$]";
    EXPECT_TRUE(ReplaceMarker(small, sizeof small, "[$TARGET$]", "12345678901"));
    EXPECT_STREQ(small, "12345678901");
    char full[12] = "[$TARGET$]";
    // One character more no longer fits, and the text must come out unchanged.
    EXPECT_FALSE(ReplaceMarker(full, sizeof full, "[$TARGET$]", "123456789012"));
    EXPECT_STREQ(full, "[$TARGET$]");
}

// Needs no code page fixture: launch.cpp does no conversion to 8-bit text. The recipient is quoted
// in each row, while the mailto argument is quoted only where it holds a blank or a quote.
TEST(LaunchParameters, keep_the_recipient_one_argument) {
    const struct {
        const char16_t* text;
        const char16_t* message;  // BuildTextMessageParameters
        const char16_t* mailto;   // BuildMailtoParameters
    } cases[] = {
        {u"+819012345678", u"-transport \"SMS\" -to \"+819012345678\"", u"mailto:+819012345678"},
        {u"bob@example.com", u"-transport \"SMS\" -to \"bob@example.com\"", u"mailto:bob@example.com"},
        {u"x\" -attach \"\\secret", u"-transport \"SMS\" -to \"x\\\" -attach \\\"\\secret\"",
         u"\"mailto:x\\\" -attach \\\"\\secret\""},
        {u"090 1234", u"-transport \"SMS\" -to \"090 1234\"", u"\"mailto:090 1234\""},
    };
    for (const auto& c : cases) {
        WCHAR parameters[ParameterCapacity];
        ASSERT_TRUE(BuildTextMessageParameters(c.text, parameters, std::size(parameters)));
        EXPECT_EQ(std::u16string(parameters), c.message);
        // Whatever the recipient holds, splitting must give four arguments, with the recipient
        // unchanged as the last one.
        EXPECT_EQ(SplitCommandLine(parameters), (Arguments{u"-transport", u"SMS", u"-to", c.text}));
        ASSERT_TRUE(BuildMailtoParameters(c.text, parameters, std::size(parameters)));
        EXPECT_EQ(std::u16string(parameters), c.mailto);
        EXPECT_EQ(SplitCommandLine(parameters), (Arguments{u"mailto:" + std::u16string(c.text)}));
    }
    // 255 characters would fit the buffer alone, but the text around them does not: "mailto:"
    // brings the line to 262 characters.
    const std::u16string longest(ParameterCapacity - 1, u'1');
    WCHAR parameters[ParameterCapacity] = u"untouched";
    EXPECT_FALSE(BuildTextMessageParameters(longest.c_str(), parameters, std::size(parameters)));
    EXPECT_EQ(parameters[0], 0);
    EXPECT_FALSE(BuildMailtoParameters(longest.c_str(), parameters, std::size(parameters)));
    EXPECT_EQ(parameters[0], 0);
}

}  // namespace
