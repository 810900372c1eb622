// The options sheet as a user meets it: opened from the "Menu" soft key, edited with the stylus and keys,
// closed with the top bar's "ok" or with Escape; what it saved read back from registry.reg.
#include <gmock/gmock.h>

#include "tests/options/options_fixture.h"

namespace options_test {
namespace {

using ::testing::Contains;
using ::testing::Not;

// The trailing newline lets value lines be appended directly. This constant has to stay above
// EarlierValues, which is built from it during static initialisation, in order of definition.
const std::string JvkKey = "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n";
// A few values set by an earlier run; every other one is missing.
const std::string EarlierValues = JvkKey +
                                  "\"TAB_SCROLL\"=dword:00000005\n"
                                  "\"EXIT_AFTER\"=dword:00000000\n"
                                  "\"MAIL_PARAM\"=\"old\"\n"
                                  "\"COUNTRY_NAME1\"=\"Japan\"\n"
                                  "\"REPLACE_PLUS\"=dword:00000003\n";

// Builds the text registry.reg uses for a number, so values are compared as strings: eight
// lower-case hex digits with leading zeros, as in Dword(5) giving "dword:00000005". The result is
// 14 characters, well within the buffer.
std::string Dword(int value) {
    char text[24];
    std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(value));
    return text;
}

// Holds the edits shared by the "ok" and the Escape tests, so that the two differ in how the sheet
// is closed and not in what was changed on it.
class OptionsSheet : public OptionsTest {
protected:
    // Ticks "Exit after Tel/Mail", types 300 characters after the mail parameter "old" and ticks "Use only
    // this mailer"; the Country Code page is never shown.
    static std::string EditContactAndMail() {
        // The script is put together before jvk starts, so its tap positions come from the layout
        // dumps made earlier, not from the run that is being tested.
        const Dump& contact = Screen().pages.at("Contact");
        const Dump& mail = Screen().pages.at("Mail");
        // Contact is tapped without a ShowPage because the sheet opens on that page. PageControls
        // sorts top to bottom, so at(1) is the parameter box and at(0) the mailer's path. The
        // typed text lands after "old" because a tap leaves the caret at the end of the box's
        // text.
        return OpenSheet() + Tap(contact.PageControl("Contact", "Exit after Tel/Mail")) + ShowPage("Mail") +
               Tap(mail.PageControls("Mail", "EDIT").at(1)) + "type " + std::string(300, 'x') + "\nsettle\n" +
               Tap(mail.PageControl("Mail", "Use only this mailer"));
    }
};

TEST_F(OptionsSheet, ok_saves_every_value_once_from_the_pages_shown_and_leaves_a_page_never_shown) {
    const fs::path device = MakeDevice("ok", EarlierValues);
    const Outcome run =
        Run(device, EditContactAndMail() + TapOk() + "dump " + (root_ / "after.txt").string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(ReadDump(root_ / "after.txt").HasWindow("Dialog", "Jvk (Option)"));

    const std::map<std::string, std::string> values = JvkValues(device);
    // EarlierValues holds five values, so a count of 27 shows that "ok" also writes the ones that
    // were missing.
    EXPECT_EQ(values.size(), 27u);
    // REPLACE_PLUS is the proof that an unseen page is left alone: had its tick box been read
    // back, the 3 would have become 1, as the 5 of TAB_SCROLL does. NAME_FORMAT, LIST_FORMAT and
    // ABC_TAB were not in the registry and appear with their defaults.
    const std::map<std::string, std::string> expected = {
        {"TAB_SCROLL", Dword(1)},  // 5 showed as a ticked box and reads back as 1
        {"EXIT_AFTER", Dword(1)},
        {"DIRECT_DIAL", Dword(0)},
        {"ICON_PATH", "\"\""},
        {"MAIL_ONLY_USE", Dword(1)},
        {"MAIL_PATH", "\"\""},
        {"MAIL_PARAM", Quoted("old" + std::string(252, 'x'))},  // cut to 255 characters
        {"COUNTRY_NAME1", "\"Japan\""},                         // the Country Code page was never made
        {"REPLACE_PLUS", Dword(3)},
        {"REPLACE_MINUS", Dword(0)},
        {"NAME_FORMAT", Dword(1)},
        {"LIST_FORMAT", Dword(1)},
        {"ABC_TAB", Dword(1)},
    };
    // A missing name is compared as an empty string, which differs from a stored empty text (two
    // quote characters), so it is reported as a mismatch instead of making at() throw.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(values.count(name) ? values.at(name) : "", value) << name;
}

TEST_F(OptionsSheet, escape_cancels_the_sheet_and_nothing_it_showed_is_saved_later) {
    // Cancel alone leaves the registry as it was.
    const fs::path cancelled = MakeDevice("cancelled", EarlierValues);
    // Taken before the run and compared as whole file text afterwards, so even a rewrite that
    // merely added the missing defaults would fail the test.
    const std::string before = ReadFile(cancelled / "registry.reg");
    Outcome run = Run(cancelled, EditContactAndMail() + "key escape\nsettle\ndump " +
                                     (root_ / "after.txt").string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(ReadDump(root_ / "after.txt").HasWindow("Dialog", "Jvk (Option)"));
    EXPECT_EQ(ReadFile(cancelled / "registry.reg"), before);

    // The next save of any kind (a row style switch) writes the values as they were before the sheet.
    const fs::path later = MakeDevice("later", EarlierValues);
    // Uses a second device because the first must stay untouched for the file comparison. The
    // edits are the same; after Escape the tap on "Simple" triggers a save of its own, which would
    // carry along any edit the sheet had left in the settings.
    run = Run(later, EditContactAndMail() + "key escape\nsettle\n" + OpenMenuItem("Browse Mode") +
                         Tap(Screen().browseMode.at("Simple")));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::map<std::string, std::string> values = JvkValues(later);
    // The full count proves that a save really took place; without it, the old values below could
    // match simply because nothing was written.
    EXPECT_EQ(values.size(), 27u);
    EXPECT_EQ(values.at("LIST_FORMAT"), Dword(0));
    // Still 5, not the 1 that the tick box gives when the sheet is confirmed.
    EXPECT_EQ(values.at("TAB_SCROLL"), Dword(5));
    EXPECT_EQ(values.at("EXIT_AFTER"), Dword(0));
    // This value was not in the registry before, so the 0 is the default and the tick made on the
    // sheet left no trace.
    EXPECT_EQ(values.at("MAIL_ONLY_USE"), Dword(0));
    EXPECT_EQ(values.at("MAIL_PARAM"), "\"old\"");
}

// Checks geometry alone, on the page dumps of the shared layout, and starts no run of its own.
TEST_F(OptionsSheet, every_page_shows_its_controls_inside_the_page_and_none_over_another) {
    for (const char* name : {"Contact", "Mail", "Country Code"}) {
        const Dump& dump = Screen().pages.at(name);
        // Stays all zeros if no visible dialog has the page's title, and then the containment
        // check below fails for controls that have a real position.
        Box page;
        for (const DumpWindow& window : dump.windows)
            if (window.className == "Dialog" && window.title == name && window.visible) page = window.box;
        // The class name is kept beside each box for the failure messages; the checks use the box
        // alone.
        std::vector<std::pair<std::string, Box>> controls;
        for (const char* kind : {"EDIT", "BUTTON", "STATIC"})
            for (const Box& box : dump.PageControls(name, kind)) controls.emplace_back(kind, box);
        // Guards against an empty or nearly empty list, with which the loops below would pass
        // without checking much.
        ASSERT_GE(controls.size(), 6u) << name;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Box& a = controls[i].second;
            EXPECT_TRUE(a.left >= page.left && a.top >= page.top && a.right <= page.right &&
                        a.bottom <= page.bottom)
                << name << " " << controls[i].first << " " << a.Centre();
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                // Two boxes collide when they overlap on both axes by more than one pixel. With
                // a.right = 100, b.left = 99 gives 100 < 100 and passes, while b.left = 98 gives
                // 99 < 100 and counts as an overlap on that axis.
                const Box& b = controls[j].second;
                // Controls that share an edge in dialog units may meet on one pixel after rounding.
                EXPECT_FALSE(a.left + 1 < b.right && b.left + 1 < a.right && a.top + 1 < b.bottom &&
                             b.top + 1 < a.bottom)
                    << name << ": " << controls[i].first << " at " << a.Centre() << " and "
                    << controls[j].first << " at " << b.Centre();
            }
        }
    }
}

TEST_F(OptionsSheet, return_presses_the_focused_file_button_and_confirms_the_sheet_anywhere_else) {
    // Return on "File" (Tab from the mailer's path) opens the picker; cancelled, the focus is back on the
    // button, so what is typed next lands in no field, not even one of a page that is not shown.
    const fs::path file = MakeDevice("file");
    const std::string picker = (root_ / "picker.txt").string();
    const std::string back = (root_ / "back.txt").string();
    // The Mail page opens with the focus in the path box, so one Tab reaches "File". The Escape
    // closes the picker and not the sheet, which the second dump confirms before "abc" is typed
    // and the sheet is saved.
    Outcome run =
        Run(file, OpenSheet() + ShowPage("Mail") + "key tab\nsettle\nkey return\nsettle\ndump " + picker +
                      "\nkey escape\nsettle\ndump " + back + "\ntype abc\nsettle\n" + TapOk());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(ReadDump(picker).HasWindow("FileDialog", "Open"));
    EXPECT_TRUE(ReadDump(back).HasWindow("Dialog", "Jvk (Option)"));
    // The dump line has the window's box between its title and its state; the box contains no
    // spaces, so \S+ skips it whatever the position.
    EXPECT_THAT(ReadFile(back), ::testing::ContainsRegex("window BUTTON \"File\" \\S+ visible focus"));
    // Not const because operator[] is used below. A missing name would give an empty string, which
    // does not equal the two quote characters expected.
    std::map<std::string, std::string> values = JvkValues(file);
    EXPECT_EQ(values["MAIL_PATH"], "\"\"");
    EXPECT_EQ(values["ICON_PATH"], "\"\"");

    // Return in an edit box confirms the sheet with what it holds.
    const fs::path edit = MakeDevice("edit");
    const std::string closed = (root_ / "closed.txt").string();
    // No tap is needed before typing, since the path box already has the focus, and there is no
    // TapOk: the Return itself has to close and save the sheet.
    run = Run(edit, OpenSheet() + ShowPage("Mail") + "type m.exe\nkey return\nsettle\ndump " + closed + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(ReadDump(closed).HasWindow("Dialog", "Jvk (Option)"));
    EXPECT_EQ(JvkValues(edit)["MAIL_PATH"], "\"m.exe\"");
}

TEST_F(OptionsSheet, the_country_code_page_shows_and_saves_the_five_slots_and_the_two_rules) {
    // Slot 1 has a name and a number, slot 5 a number alone, and REPLACE_MINUS is absent, so the
    // page must cope with partly filled settings.
    const fs::path device = MakeDevice("country", JvkKey +
                                                      "\"COUNTRY_NO\"=dword:00000001\n"
                                                      "\"COUNTRY_NAME1\"=\"JP\"\n"
                                                      "\"COUNTRY_NUM1\"=\"010\"\n"
                                                      "\"COUNTRY_NUM5\"=\"0033\"\n"
                                                      "\"REPLACE_PLUS\"=dword:00000001\n");
    const Dump& page = Screen().pages.at("Country Code");
    // Slot n has its name at index 2(n - 1) and its number right after it: slot 1 is 0 and 1, slot
    // 2 is 2 and 3.
    const std::vector<Box> edits = page.PageControls("Country Code", "EDIT");
    ASSERT_EQ(edits.size(), 10u);  // name and number of each slot, row by row
    const std::string shown = (root_ / "shown.txt").string();
    // The dump comes before the edits, so it shows the stored values. Two backspaces remove "JP"
    // and three remove "010". Each tap on a rule flips it: REPLACE_PLUS goes from 1 to 0 and
    // REPLACE_MINUS from its default 0 to 1.
    const Outcome run =
        Run(device, OpenSheet() + ShowPage("Country Code") + "dump " + shown + "\n" +
                        // Empty slot 1, which COUNTRY_NO selects: the caret goes to the end of its texts.
                        Tap(edits[0]) + "key back\nkey back\n" + Tap(edits[1]) +
                        "key back\nkey back\nkey back\n" + Tap(edits[2]) + "type USA\n" + Tap(edits[3]) +
                        "type 011\n" + Tap(page.PageControl("Country Code", "Convert '+' to Int'l prefix")) +
                        Tap(page.PageControl("Country Code", "Remove '-' from Int'l prefix")) + TapOk());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // "Country1" and "Num5" are not stored values but texts of the page itself; the other three
    // come from the registry.
    const Dump before = ReadDump(shown);
    for (const char* text : {"JP", "010", "0033", "Country1", "Num5"})
        EXPECT_TRUE(before.HasText(text)) << text;

    const std::map<std::string, std::string> values = JvkValues(device);
    const std::map<std::string, std::string> expected = {
        {"COUNTRY_NO", Dword(1)},  // left as it was, now naming an empty slot
        {"COUNTRY_NAME1", "\"\""},   {"COUNTRY_NUM1", "\"\""},     {"COUNTRY_NAME2", "\"USA\""},
        {"COUNTRY_NUM2", "\"011\""}, {"COUNTRY_NUM5", "\"0033\""}, {"REPLACE_PLUS", Dword(0)},
        {"REPLACE_MINUS", Dword(1)},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(values.count(name) ? values.at(name) : "", value) << name;
}

TEST_F(OptionsSheet,
       quotes_markers_letters_and_overlong_texts_are_saved_as_typed_and_shown_again_at_the_next_start) {
    // In the file the backslash is doubled, so the box holds \m.exe, six characters, which is why
    // the script below sends six backspaces.
    const fs::path device = MakeDevice("hostile", JvkKey + "\"MAIL_PATH\"=\"\\\\m.exe\"\n");  // emptied below
    // 300 characters in all, so the saved text is the backslash and 254 letters.
    const std::string picture = "\\" + std::string(299, 'p');  // no such file, cut to 255 characters
    // Mixes quotes, backslashes, a percent sign and whole and broken target markers. It is shorter
    // than 255 characters, so it must come back complete.
    const std::string parameter = "-to \"[$TARGET$]\" -cc $$TARGET$$ \\\"%s\\\" '[$TARGET$'";
    const Dump& contact = Screen().pages.at("Contact");
    const Dump& mail = Screen().pages.at("Mail");
    const std::vector<Box> country = Screen().pages.at("Country Code").PageControls("Country Code", "EDIT");
    ASSERT_EQ(country.size(), 10u);
    Outcome run =
        Run(device, OpenSheet() + Tap(contact.PageControls("Contact", "EDIT").at(0)) + "type " + picture +
                        "\n" + ShowPage("Mail") + Tap(mail.PageControls("Mail", "EDIT").at(0)) +
                        "key back\nkey back\nkey back\nkey back\nkey back\nkey back\n" +
                        Tap(mail.PageControls("Mail", "EDIT").at(1)) + "type " + parameter + "\n" +
                        ShowPage("Country Code") + Tap(country[0]) + "type Japan1\n" + Tap(country[1]) +
                        "type 0o1x\n" + TapOk());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::map<std::string, std::string> values = JvkValues(device);
    // Expected texts with backslashes or quotes go through Quoted, because registry.reg stores
    // them in its own quoted form. The number box is expected to keep letters too.
    const std::map<std::string, std::string> expected = {
        {"ICON_PATH", Quoted(picture.substr(0, 255))},
        {"MAIL_PATH", "\"\""},
        {"MAIL_PARAM", Quoted(parameter)},
        {"COUNTRY_NAME1", "\"Japan1\""},
        {"COUNTRY_NUM1", "\"0o1x\""},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(values.count(name) ? values.at(name) : "", value) << name;

    // The next start reads them back into the same boxes.
    const std::string shown = (root_ / "shown").string();
    // Takes one dump per page while that page is showing, because the helper below reads visible
    // boxes. The sheet is not confirmed, as this run just looks at what was loaded.
    run = Run(device, OpenSheet() + "dump " + shown + "-contact.txt\n" + ShowPage("Mail") + "dump " + shown +
                          "-mail.txt\n" + ShowPage("Country Code") + "dump " + shown + "-country.txt\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // An edit box's title in the dump is its text. The visible check leaves out boxes of pages
    // that exist but are hidden.
    auto edits = [&](const std::string& file) {
        std::vector<std::string> titles;
        for (const DumpWindow& window : ReadDump(shown + file).windows)
            if (window.className == "EDIT" && window.visible) titles.push_back(window.title);
        return titles;
    };
    EXPECT_THAT(edits("-contact.txt"), ::testing::ElementsAre(picture.substr(0, 255)));
    // The empty text is the mailer's path that was erased in the first run.
    EXPECT_THAT(edits("-mail.txt"), ::testing::UnorderedElementsAre("", parameter));
    EXPECT_THAT(edits("-country.txt"), ::testing::Contains("0o1x"));
    EXPECT_THAT(edits("-country.txt"), ::testing::Contains("Japan1"));
}

TEST_F(OptionsSheet, the_soft_keys_are_off_while_the_sheet_is_open_and_the_checks_follow_the_settings_after) {
    // LIST_FORMAT 0 is the "Simple" row style, so the tick expected at the end differs from the
    // one the default of 1 would give.
    const fs::path device = MakeDevice("keys", JvkKey + "\"LIST_FORMAT\"=dword:00000000\n");
    const std::string open = (root_ / "open.txt").string();
    const std::string after = (root_ / "after.png").string();
    // Both soft keys are pressed before the dump, so a menu opened by either would show there. The
    // snapshot is taken with the "Browse Mode" sub-menu still open, since its check marks are
    // visible in pixels alone.
    const Outcome run =
        Run(device, OpenSheet() + "softkey 2\nsettle\nsoftkey 1\nsettle\ndump " + open + "\n" + TapOk() +
                        OpenMenuItem("Browse Mode") + "snapshot " + after + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Dump whileOpen = ReadDump(open);
    EXPECT_TRUE(whileOpen.HasWindow("Dialog", "Jvk (Option)"));
    for (const DumpWindow& window : whileOpen.windows) EXPECT_NE(window.className, "PopupMenu");

    // After the sheet the bar's menu has its check marks again: "Simple" is ticked, "Picture" is not.
    int width = 0;
    const std::vector<std::array<int, 3>> pixels = Pixels(after, &width);
    // Counts dark pixels in the strip left of an item's text, where the check mark is drawn. With
    // text.left = 50 it scans columns 38 to 48. A pixel is dark when its three channels add up to
    // less than 200 of 765.
    auto darkPixelsLeftOf = [&](const Box& text) {
        int dark = 0;
        for (int y = text.top; y < text.bottom; ++y) {
            for (int x = std::max(text.left - 12, 0); x < text.left - 1; ++x) {  // inside the frame
                const std::array<int, 3>& p = pixels[static_cast<std::size_t>(y * width + x)];
                if (p[0] + p[1] + p[2] < 200) ++dark;
            }
        }
        return dark;
    };
    EXPECT_GT(darkPixelsLeftOf(Screen().browseMode.at("Simple")), 4);
    // Requiring exactly zero also shows that the strip picks up no frame or text, so the count for
    // "Simple" comes from its mark.
    EXPECT_EQ(darkPixelsLeftOf(Screen().browseMode.at("Picture")), 0);
}

TEST_F(OptionsSheet, a_second_request_while_the_sheet_is_open_only_brings_it_forward) {
    const fs::path device = MakeDevice("second");
    const std::string open = (root_ / "open.txt").string();
    const std::string closed = (root_ / "closed.txt").string();
    // The script never opens the sheet: the program does so from a timer and asks again from a
    // second timer that fires while the first request is still waiting for the sheet to close.
    const Outcome run = Run(device, "settle\ndump " + open + "\n" + TapOk() + "dump " + closed + "\n",
                            "tests/options/options_second_request_program");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Dump whileOpen = ReadDump(open);
    int sheets = 0;
    // Counts the sheets instead of using HasWindow, which could not tell one from two.
    for (const DumpWindow& window : whileOpen.windows) {
        if (window.className == "Dialog" && window.title == "Jvk (Option)") {
            ++sheets;
            EXPECT_TRUE(window.visible);
        }
    }
    EXPECT_EQ(sheets, 1);
    // The program sets this title after its second call returns, so finding it while the sheet is
    // still up shows that the call did not wait for the sheet.
    EXPECT_TRUE(whileOpen.HasWindow("SecondRequest", "second request returned"));
    // The program puts its "other" window in front just before the second request, so "foreground"
    // here means that the request brought the sheet back.
    EXPECT_THAT(ReadFile(open),
                ::testing::HasSubstr("window Dialog \"Jvk (Option)\" (0,26)-(240,294) visible foreground"));
    // This title is set when the first call returns, so it shows that "ok" ended the original
    // request.
    EXPECT_TRUE(ReadDump(closed).HasWindow("SecondRequest", "sheet closed"));
}

}  // namespace
}  // namespace options_test
