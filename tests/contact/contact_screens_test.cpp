// The contact window, the detail window and the communication actions as a user meets them: a fresh
// headless device per run, a contact imported with jvk-contacts, Jvk started straight into that contact's
// window (contact_screen_program), and a script; checked by dump, events.jsonl, registry.reg and 32-bit
// snapshots.
#include "tests/contact/contact_device.h"

namespace {

using namespace contact_test;

TEST_F(ContactScreens, rows_show_each_kind_with_its_label_and_the_number_as_it_will_be_dialled) {
    struct Case {
        // Registry lines for the device's start. With PHONE_184 at 1 the prefix is "184-"; in the
        // last case it is 186, and REPLACE_MINUS takes away the hyphen after the prefix but leaves
        // those inside the number.
        const char* settings;
        const char* mobileRow;   // what the mobile row shows
        const char* messageRow;  // the text-message row: the country rule only, never 184/186
    } cases[] = {
        {"", "090-1111-2222", "090-1111-2222"},
        {"\"PHONE_184\"=dword:00000001\n", "184-090-1111-2222", "090-1111-2222"},
        {"\"PHONE_184\"=dword:00000002\n\"REPLACE_MINUS\"=dword:00000001\n", "186090-1111-2222",
         "090-1111-2222"},
    };
    for (const Case& c : cases) {
        const fs::path device = MakeDevice("rows", c.settings);
        // The first dump is taken before any key, so it shows the list unscrolled and the fixed
        // positions below hold for it. The second needs the key Up, because the contact has more
        // rows than fit.
        ASSERT_EQ(Run(device, "settle\ndump top.txt\nkey Up\nsettle\ndump bottom.txt\n"), 0)
            << Read(root_ / "stderr.txt");
        const auto top = Dump("top.txt");
        EXPECT_THAT(
            top, Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible foreground")));
        // The header is 320 wide although its window is only 240, so the expected rectangle runs
        // past the right edge of the screen. Its height of 41 ends at 67, exactly where the list
        // begins.
        EXPECT_THAT(top,
                    Contains(StartsWith("  window JVK_CONTACT_NAME \"Jvk_CONTACt_NAMe\" (0,26)-(320,67)")));
        EXPECT_THAT(top, Contains(StartsWith("  window SysListView32 \"\" (0,67)-(240,294) visible focus")));
        EXPECT_THAT(top, Contains(StartsWith("window JVK \"Jvk\" (0,26)-(240,294)\n")).Times(0));
        for (const char* line :
             {"Taro Abe\" (50,29)", "Acme\" (50,46)", "Call Mobile\" (50,70)", "Call Work\" (50,109)",
              "Call Home\" (50,148)", "Send Text Message\" (50,187)", "Send e-mail\" (50,226)",
              "taro@example.com\" (50,242)"}) {
            EXPECT_THAT(top, Contains(StartsWith(std::string("text \"") + line))) << line;
        }
        // The number stands 16 below "Call Mobile" at 70. Together with the check of y 203 it
        // shows that one stored number appears in two forms in the same list.
        EXPECT_THAT(top, Contains(StartsWith(Text(c.mobileRow) + "(50,86)")));
        EXPECT_THAT(top, Contains(StartsWith(Text(c.messageRow) + "(50,203)")));
        // Up on no selection wraps to the last row, scrolling the list's end into view.
        const auto bottom = Dump("bottom.txt");
        // These rows lie beyond the first screen, where the list's 227 pixels hold not quite six
        // rows of 39. Only the labels are compared, as their height depends on how far the list
        // scrolled.
        for (const char* label : {"Call car", "Call Hanako", "Call radio"})
            EXPECT_THAT(bottom, Contains(StartsWith(Text(label))));
        fs::remove_all(device);
    }
    const fs::path device = MakeDevice("unnamed");
    // The last argument opens the contact at position 1 of the "All" tab. Its only expected rows
    // begin with the assistant's, which therefore takes the first row's place at y 70 and 86.
    ASSERT_EQ(Run(device, "settle\ndump unnamed.txt\n", "240x320", 1), 0);
    EXPECT_THAT(Dump("unnamed.txt"), Contains(StartsWith(Text("Call Assistant") + "(50,70)")));
    EXPECT_THAT(Dump("unnamed.txt"), Contains(StartsWith(Text("03-9999-0000") + "(50,86)")));
}

// Each case starts on a fresh device, taps one row and then reads the outcome twice: from the
// event log, which tells what was called or launched and who ended the run, and from the dump,
// which tells what windows are left.
TEST_F(ContactScreens, a_tap_on_a_row_calls_or_launches_and_then_closes_or_exits_by_exit_after) {
    struct Case {
        const char* name;
        const char* settings;
        // Counted from 0 in list order: mobile, work, home, text message, e-mail. The "sms" case
        // sets PHONE_184 too, to show that a message goes to the plain number while the call in
        // "call-184" gets the prefix.
        int row;
        const char* event;  // the call or launch event's start
        // True where EXIT_AFTER is set. Both a call and a launch are tried with it, since either
        // kind of action has to end the program.
        bool exits;
    } cases[] = {
        {"call", "", 0, "{\"event\":\"call\",\"number\":\"090-1111-2222\"}", false},
        {"call-184", "\"PHONE_184\"=dword:00000001\n", 1,
         "{\"event\":\"call\",\"number\":\"184-03-1111-2222\"}", false},
        {"call-exit", "\"EXIT_AFTER\"=dword:00000001\n", 2,
         "{\"event\":\"call\",\"number\":\"03-3333-4444\"}", true},
        {"sms", "\"PHONE_184\"=dword:00000001\n", 3,
         "{\"event\":\"launch\",\"program\":\"\\\\windows\\\\tmail.exe\",\"parameters\":\"-transport "
         "\\\"SMS\\\" -to "
         "\\\"090-1111-2222\\\"\",\"argv\":[\"/bin/true\",\"-transport\",\"SMS\",\"-to\",\"090-1111-2222\"]",
         false},
        {"mailto", "\"EXIT_AFTER\"=dword:00000001\n", 4,
         "{\"event\":\"launch\",\"program\":\"\\\\windows\\\\tmail.exe\",\"parameters\":\"mailto:taro@"
         "example.com\","
         "\"argv\":[\"/bin/true\",\"mailto:taro@example.com\"]",
         true},
    };
    for (const Case& c : cases) {
        const fs::path device = MakeDevice(c.name, c.settings);
        ASSERT_EQ(Run(device, "settle\n" + Tap(120, RowCentre(c.row)) + "settle\ndump after.txt\n"), 0)
            << c.name;
        const auto events = Events(device);
        EXPECT_THAT(events, Contains(StartsWith(c.event))) << c.name;
        const auto after = Dump("after.txt");
        // Holds for both outcomes: the contact window is gone after an action whether the program
        // ended or only went back to waiting.
        EXPECT_THAT(after, Not(Contains(StartsWith("window JVK_CONTACT_MAIN")))) << c.name;
        // Jvk ends at once after the action, or only when the script powers the device off.
        ASSERT_GE(events.size(), 3u) << c.name;
        // The order of the last two events tells who ended the run. If Jvk stays, they are the
        // power-off and then its exit, so the next to last is the power-off; if it ended by
        // itself, its exit already stands there. The size check above keeps this index valid and
        // leaves room for the action before it.
        const std::string& next = events[events.size() - 2];
        if (c.exits) {
            EXPECT_THAT(next, StartsWith("{\"event\":\"exit\"")) << c.name;
            // The space after JVK matters: it restricts the match to the main window's class and
            // leaves out JVK_CONTACT_MAIN and the like.
            EXPECT_THAT(after, Not(Contains(StartsWith("window JVK ")))) << c.name;
        } else {
            EXPECT_EQ(next, "{\"event\":\"power-off\"}") << c.name;
            // This compares the whole line, not its start. A shown window has "visible" after its
            // rectangle, so a line that ends at the rectangle belongs to a window that exists but
            // is hidden.
            EXPECT_THAT(after, Contains("window JVK \"Jvk\" (0,26)-(240,294)")) << c.name;  // hidden
        }
    }
}

TEST_F(ContactScreens, send_email_starts_the_mailer_with_the_address_inside_its_argument) {
    struct Case {
        const char* name;
        // A quote needs two layers of escaping here: the C++ literal \\\" puts \" into the
        // registry file, which stands for a single quote in the value. "two words" in quotes must
        // then reach the mailer as one argument.
        const char* mailParam;  // as registry.reg spells it
        // Each text ends with the bracket that closes the JSON array, so an extra argument at the
        // end would make the comparison fail.
        const char* argv;       // what the mailer gets after the program
    } cases[] = {
        {"both", "-to [$TARGET$] -cc $$TARGET$$",
         "\"-to\",\"taro@example.com\",\"-cc\",\"taro@example.com\"]"},
        {"none", "-new \\\"two words\\\"", "\"-new\",\"two words\"]"},
        {"quoted", "-to \\\"[$TARGET$]\\\" -s x", "\"-to\",\"taro@example.com\",\"-s\",\"x\"]"},
        {"empty", "", "]"},
    };
    for (const Case& c : cases) {
        for (const char* onlyUse : {"00000000", "00000001"}) {
            const std::string settings = std::string("\"MAIL_PATH\"=\"") + MailerPath +
                                         "\"\n\"MAIL_PARAM\"=\"" + c.mailParam +
                                         "\"\n\"MAIL_ONLY_USE\"=dword:" + onlyUse + "\n";
            const fs::path device = MakeDevice(c.name, settings);
            // Index 7 is the last of the eight hex digits, the only one in which the two values
            // differ.
            const bool byTap = onlyUse[7] == '1';  // the row's tap mails through the mailer only then
            // The menu acts on the selected row, so that route first presses Down five times: the
            // first press selects row 0 and the fifth reaches row 4, the e-mail. The tap needs no
            // selection beforehand.
            const std::string script =
                byTap ? "settle\n" + Tap(120, RowCentre(4)) + "settle\n"
                      : "settle\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nsoftkey 2\nsettle\n" +
                            Tap(MenuX, MenuSendEmail) + "settle\n";
            ASSERT_EQ(Run(device, script), 0) << c.name;
            const auto launches = EventsOf(device, "launch");
            // Exactly one launch, so neither route may start the mailer twice or start a second
            // program beside it.
            ASSERT_EQ(launches.size(), 1u) << c.name << " " << onlyUse;
            EXPECT_THAT(launches[0], HasSubstr("\"program\":\"\\\\Program Files\\\\Mailer\\\\mailer.exe\""));
            // The comma belongs only between arguments. For "both" the text goes on with ,"-to"
            // after "/bin/true"; for "empty" the argument text is just the bracket, and the array
            // must hold the program alone.
            EXPECT_THAT(launches[0], HasSubstr(std::string("\"argv\":[\"/bin/true\"") +
                                               (c.argv[0] == ']' ? "" : ",") + c.argv))
                << c.name;
            fs::remove_all(device);
        }
    }
}

// MAIL_ONLY_USE sends the tap to the configured mailer, but no MAIL_PATH is set. The message box
// must come in place of a launch, not before one.
TEST_F(ContactScreens, an_empty_mailer_path_asks_to_check_the_option_and_keeps_the_window) {
    const fs::path device = MakeDevice("nomailer", "\"MAIL_ONLY_USE\"=dword:00000001\n");
    // Return answers the message box; the dump comes after it, so it shows the state the user is
    // left in.
    ASSERT_EQ(
        Run(device, "settle\n" + Tap(120, RowCentre(4)) + "settle\nkey Return\nsettle\ndump after.txt\n"), 0);
    const auto boxes = EventsOf(device, "message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], HasSubstr("\"caption\":\"Jvk\""));
    EXPECT_THAT(boxes[0], HasSubstr("\"text\":\"Please check 'Mail' Option!\""));
    EXPECT_TRUE(EventsOf(device, "launch").empty());
    EXPECT_THAT(Dump("after.txt"),
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")));
}

// One run covers all three steps, and each relies on the selection left by the one before: Down
// selects row 0 for the copy, four more reach row 4, and three Ups lead back to row 1.
TEST_F(ContactScreens, send_sms_only_on_phone_rows_and_copy_puts_the_stored_text) {
    const fs::path device = MakeDevice("menu", "\"PHONE_184\"=dword:00000001\n");
    // Down selects the mobile row; then the e-mail row (Down four times more) ignores "Send SMS".
    const std::string menu = "softkey 2\nsettle\n";
    ASSERT_EQ(Run(device, "settle\nkey Down\n" + menu + Tap(MenuX, MenuCopy) +
                              "settle\nkey Down\nkey Down\nkey Down\nkey Down\n" + menu +
                              Tap(MenuX, MenuSendSms) + "settle\ndump email.txt\nkey Up\nkey Up\nkey Up\n" +
                              menu + Tap(MenuX, MenuSendSms) + "settle\ndump after.txt\n"),
              0);
    const auto clipboard = EventsOf(device, "clipboard");
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard[0], "{\"event\":\"clipboard\",\"text\":\"090-1111-2222\"}");  // as stored: no 184
    EXPECT_THAT(Dump("email.txt"),
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")));
    // "Send SMS" is chosen twice but only one launch is expected. The count shows that the choice
    // on the e-mail row did nothing, and the arguments below show that the single launch came from
    // the work row.
    const auto launches = EventsOf(device, "launch");
    ASSERT_EQ(launches.size(), 1u);
    // Up three times reaches the work row: its number without 184, although PHONE_184 is set.
    EXPECT_THAT(launches[0],
                HasSubstr("\"argv\":[\"/bin/true\",\"-transport\",\"SMS\",\"-to\",\"03-1111-2222\"]"));
    // Sending from the menu closes the window just as a tap on the message row does, whereas the
    // ignored choice on the e-mail row left it open.
    EXPECT_THAT(Dump("after.txt"), Not(Contains(StartsWith("window JVK_CONTACT_MAIN"))));
}

// Both answers get their own device, so the deletion in one run can't affect the other. The
// question must appear once in each, before the outcomes part.
TEST_F(ContactScreens, delete_asks_first_and_only_yes_deletes) {
    for (const char* answer : {"no", "yes"}) {
        const fs::path device = MakeDevice(answer);
        // The box's buttons: Yes on the left, No on the right; Return presses the first.
        const std::string reply = std::string(answer) == "yes" ? "key Return\n" : "key Escape\n";
        ASSERT_EQ(Run(device, "settle\nsoftkey 2\nsettle\n" + Tap(MenuX, MenuDeleteContact) + "settle\n" +
                                  reply + "settle\ndump after.txt\n"),
                  0);
        const auto boxes = EventsOf(device, "message-box");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_THAT(boxes[0], HasSubstr("\"text\":\"Are you sure delete?\""));
        const fs::path list = root_ / "list.txt";
        Execute({Built("tools/contacts/jvk-contacts"), "--device", device.string(), "count"}, {}, list);
        const auto after = Dump("after.txt");
        // After "yes" the contact window closes, the main list is shown again, and the name must
        // be gone from it: a list that was not refreshed would still show "Taro Abe".
        if (std::string(answer) == "yes") {
            EXPECT_THAT(after, Not(Contains(StartsWith("window JVK_CONTACT_MAIN"))));
            EXPECT_THAT(after, Contains(StartsWith("window JVK \"Jvk\" (0,26)-(240,294) visible")));
            EXPECT_THAT(after, Not(Contains(StartsWith(Text("Taro Abe")))));
        } else {
            EXPECT_THAT(after,
                        Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")));
        }
    }
}

// Left always serves as the way back here, while Backspace counts only on a wide screen. The
// portrait run therefore presses Back once in each window and expects both to stay; the landscape
// run presses it twice and expects both to close.
TEST_F(ContactScreens, detail_window_opens_over_the_contact_window_and_backspace_closes_only_in_landscape) {
    const fs::path device = MakeDevice("detail");
    // In order: Right opens the details, Back is ignored, Left returns to the contact window, and
    // Back is ignored there too. A dump after each key keeps the steps apart.
    ASSERT_EQ(
        Run(device,
            "settle\nkey Right\nsettle\ndump detail.txt\nsnapshot detail.png\nkey Back\nsettle\ndump "
            "portrait.txt\nkey Left\nsettle\ndump back.txt\nkey Back\nsettle\ndump contact-portrait.txt\n"),
        0);
    const auto detail = Dump("detail.txt");
    EXPECT_THAT(detail,
                Contains(StartsWith("window JVK_DETAIL_MAIN \"Jvk\" (0,26)-(240,294) visible foreground")));
    EXPECT_THAT(detail, Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294)\n")).Times(0));
    // The web page line has its icon and starts at 50; a plain line starts at 5. Rows: 38 + 1 for a label
    // and one value line, one line of text more for each further line feed.
    EXPECT_THAT(detail, Contains(StartsWith(Text("Web page") + "(50,70)")));
    // The second row begins at 67 + 39 = 106, and its label stands 3 pixels lower. The x of 5
    // shows that a row without an icon doesn't keep the icon's space free.
    EXPECT_THAT(detail, Contains(StartsWith(Text("Work address") + "(5,109)")));
    EXPECT_THAT(detail, Contains(StartsWith(Text("100-0001 Japan") + "(5,137)")));
    // The first row covers y 67 to 105, and its last pixel line is the separator.
    EXPECT_EQ(Pixel("detail.png", 100, 105), (Rgb{141, 164, 178}));  // first row's separator
    EXPECT_EQ(Pixel("detail.png", 100, 40), (Rgb{240, 240, 240}));   // its header
    EXPECT_THAT(Dump("portrait.txt"),
                Contains(StartsWith("window JVK_DETAIL_MAIN \"Jvk\" (0,26)-(240,294) visible")));
    const auto back = Dump("back.txt");
    EXPECT_THAT(back, Not(Contains(StartsWith("window JVK_DETAIL_MAIN"))));
    EXPECT_THAT(back, Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")));
    // The label is back at y 70, so the contact list returns unscrolled, with its first row at the
    // top.
    EXPECT_THAT(back, Contains(StartsWith(Text("Call Mobile") + "(50,70)")));
    EXPECT_THAT(Dump("contact-portrait.txt"),
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")));

    const fs::path landscape = MakeDevice("landscape");
    // At 320x240 the window's lower edge is 214, since the menu bar takes the last 26 pixels. The
    // first Back closes the details and uncovers the contact window; the second closes that one
    // and leads to the main list.
    ASSERT_EQ(Run(landscape,
                  "settle\nkey Right\nsettle\nkey Back\nsettle\ndump l-contact.txt\nkey Back\nsettle\ndump "
                  "l-main.txt\n",
                  "320x240"),
              0);
    EXPECT_THAT(Dump("l-contact.txt"),
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(320,214) visible")));
    EXPECT_THAT(Dump("l-main.txt"), Not(Contains(StartsWith("window JVK_CONTACT_MAIN"))));
    EXPECT_THAT(Dump("l-main.txt"), Contains(StartsWith("window JVK \"Jvk\"")));
}

// The menu has six slots, and one without a name reads "None". With only slot 2 named there are
// five of these; on the second device, with no names at all, there are six.
TEST_F(ContactScreens, the_header_offers_the_country_slots_and_a_choice_is_saved_and_dialled) {
    const fs::path device = MakeDevice("country", "\"COUNTRY_NAME2\"=\"Japan\"\n\"COUNTRY_NUM2\"=\"81\"\n");
    // The menu's third item is slot 2; the mobile row then shows, and dials, the country rule's number.
    ASSERT_EQ(Run(device, "settle\n" + Tap(100, 45) +
                              "settle\ndump menu.txt\nkey Down\nkey Down\nkey Down\nkey "
                              "Return\nsettle\ndump after.txt\n" +
                              Tap(120, RowCentre(0)) + "settle\n"),
              0);
    const auto menu = Dump("menu.txt");
    int nones = 0;
    for (const std::string& line : menu) nones += line.rfind(Text("None"), 0) == 0;
    EXPECT_EQ(nones, 5);
    EXPECT_THAT(menu, Contains(StartsWith(Text("Japan"))));
    EXPECT_THAT(Read(device / "registry.reg"), HasSubstr("\"COUNTRY_NO\"=dword:00000002"));
    std::string shown;
    // Takes the text out of the run at (50,86), the mobile row's number. The prefix text " is six
    // characters long, so the text starts at index 6 and ends before the next quote. If no run
    // stands there, the string stays empty and the check for "81" fails.
    for (const std::string& line : Dump("after.txt")) {
        if (line.find("\" (50,86)") != std::string::npos) shown = line.substr(6, line.find('"', 6) - 6);
    }
    EXPECT_THAT(shown, HasSubstr("81"));
    EXPECT_NE(shown, "090-1111-2222");
    // Compares the call with the text read from the screen rather than with a fixed number, so the
    // row and the dialler must agree whatever form the country rule gives.
    EXPECT_THAT(EventsOf(device, "call"), Contains("{\"event\":\"call\",\"number\":\"" + shown + "\"}"));

    const fs::path empty = MakeDevice("no-names");
    ASSERT_EQ(Run(empty, "settle\n" + Tap(100, 45) + "settle\ndump empty-menu.txt\nkey Escape\nsettle\n"), 0);
    int emptyNones = 0;
    for (const std::string& line : Dump("empty-menu.txt")) emptyNones += line.rfind(Text("None"), 0) == 0;
    EXPECT_EQ(emptyNones, 6);
}

// Text and icon sizes double on the larger screen, but separators stay one pixel thick. Each
// height is therefore a scaled part plus 1, not a scaled total.
TEST_F(ContactScreens, snapshots_keep_the_header_and_row_geometry_at_both_scales) {
    struct Case {
        const char* screen;
        int scale;
    } cases[] = {{"240x320", 1}, {"480x640", 2}};
    for (const Case& c : cases) {
        const fs::path device = MakeDevice(c.screen);
        ASSERT_EQ(Run(device, "settle\nsnapshot rows.png\n", c.screen), 0);
        const int s = c.scale;
        const int top = 26 * s;  // below the shell's top bar
        // 41 at scale 1 and 81 at scale 2. The last line is the separator, at y 66 and 132, and
        // the first row starts right below it.
        const int header = 40 * s + 1;
        EXPECT_EQ(Pixel("rows.png", 100 * s, top + 2), (Rgb{240, 240, 240})) << c.screen;
        EXPECT_EQ(Pixel("rows.png", 100 * s, top + header - 1), (Rgb{141, 164, 178})) << c.screen;
        // The placeholder stands where the picture would, without the white outline.
        EXPECT_NE(Pixel("rows.png", 5 * s, top + 3 * s), (Rgb{255, 255, 255})) << c.screen;
        const int rows = top + header;
        // 39 at scale 1 and 77 at scale 2. Doubling 39 would give 78 and put the checks one pixel
        // further off with each row.
        const int row = 38 * s + 1;
        for (int i = 0; i < 3; ++i) {
            // For row 0 this is y 67 + 39 - 1 = 105 at scale 1 and 133 + 77 - 1 = 209 at scale 2.
            EXPECT_EQ(Pixel("rows.png", 120 * s, rows + row * (i + 1) - 1), (Rgb{141, 164, 178}))
                << c.screen << " row " << i;
            // x 45 lies between the icon and the text, which starts at 50, so this pixel shows the
            // row's bare background. It is white because no key was pressed and no row is
            // selected.
            EXPECT_EQ(Pixel("rows.png", 45 * s, rows + row * i + 2 * s), (Rgb{255, 255, 255}))
                << c.screen << " row " << i;
        }
        // Each row's icon starts at (14, 11) scaled.
        EXPECT_NE(Pixel("rows.png", 14 * s + 8 * s, rows + 11 * s + 8 * s), (Rgb{255, 255, 255})) << c.screen;
        // The counterpart of the check above: just left of the icon, at x 12 or 25, the background
        // must still be white, so an icon drawn too far left would be noticed.
        EXPECT_EQ(Pixel("rows.png", 13 * s - 1, rows + 11 * s + 8 * s), (Rgb{255, 255, 255})) << c.screen;
    }
}

}  // namespace
