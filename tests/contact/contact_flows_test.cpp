// The contact window's longer flows as a user meets them: reaching it from the main list by tap, hold and
// Return; the input panel's relayout of both windows; the contact editor, the picture picker, the
// favourite mark, "Int'l Access", and the paste that follows "Copy to Clipboard".
#include "tests/contact/contact_device.h"

namespace {

using namespace contact_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The input panel's button on the menu bar at 240x320, and the panel's top edge when it is open.
constexpr int InputPanelButtonX = 120, InputPanelButtonY = 307, InputPanelTop = 214;
// The first row of Jvk's main list at 240x320, and the "All" and "Fav" tabs above it.
constexpr int ListRowX = 120, ListRowY = 79;
const std::string AllTab = "tap 209 50\nsettle\n";
const std::string FavTab = "tap 229 50\nsettle\n";

std::string Hold(int x, int y) {
    return "hold " + std::to_string(x) + " " + std::to_string(y) + "\nwait 500\n";
}

// The lines of a dump that start with `start`.
int CountStarting(const std::vector<std::string>& dump, const std::string& start) {
    int count = 0;
    for (const std::string& line : dump) count += line.rfind(start, 0) == 0;
    return count;
}

// The lower edge of the first text run `text` in a dump, or -1.
int TextBottom(const std::vector<std::string>& dump, const std::string& text) {
    for (const std::string& line : dump) {
        if (line.rfind(Text(text), 0) != 0) continue;
        const std::size_t comma = line.rfind(',');
        return std::stoi(line.substr(comma + 1));
    }
    return -1;
}

TEST_F(ContactScreens, the_list_opens_the_contact_by_tap_hold_and_return_and_its_actions_work_from_there) {
    struct Case {
        const char* name;
        const char* directDial;
        std::string gesture;  // on the list's first row
        std::string again;    // the same, once that row is selected
    } cases[] = {
        {"tap", "00000000", Tap(ListRowX, ListRowY), Tap(ListRowX, ListRowY)},
        {"hold", "00000001", Hold(ListRowX, ListRowY), Hold(ListRowX, ListRowY)},
        {"return", "00000000", "key Down\nkey Return\n", "key Return\n"},
    };
    for (const Case& c : cases) {
        const fs::path device =
            MakeDevice(c.name, std::string("\"PHONE_184\"=dword:00000001\n\"DIRECT_DIAL\"=dword:") +
                                   c.directDial + "\n");
        // On the "All" tab: open, the details and back twice to the list; open again, tap the work number.
        ASSERT_EQ(RunJvk(device, "settle\n" + AllTab + c.gesture +
                                     "settle\ndump open.txt\nkey Right\nsettle\ndump detail.txt\n" +
                                     "key Left\nkey Left\nsettle\ndump back.txt\n" + AllTab + c.again +
                                     "settle\n" + Tap(120, RowCentre(1)) + "settle\ndump after.txt\n"),
                  0)
            << c.name << Read(root_ / "stderr.txt");
        const auto open = Dump("open.txt");
        EXPECT_THAT(
            open, Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible foreground")))
            << c.name;
        EXPECT_THAT(open, Contains(StartsWith(Text("Taro Abe") + "(50,29)"))) << c.name;
        EXPECT_THAT(open, Contains(StartsWith(Text("184-090-1111-2222") + "(50,86)"))) << c.name;
        EXPECT_THAT(open, Not(Contains(StartsWith("window PopupMenu")))) << c.name;
        EXPECT_THAT(Dump("detail.txt"),
                    Contains(StartsWith("window JVK_DETAIL_MAIN \"Jvk\" (0,26)-(240,294) visible")))
            << c.name;
        const auto back = Dump("back.txt");
        EXPECT_THAT(back, Contains(StartsWith("window JVK \"Jvk\" (0,26)-(240,294) visible foreground")))
            << c.name;
        EXPECT_THAT(back, Not(Contains(StartsWith("window JVK_CONTACT_MAIN")))) << c.name;
        EXPECT_THAT(EventsOf(device, "call"),
                    ElementsAre("{\"event\":\"call\",\"number\":\"184-03-1111-2222\"}"))
            << c.name;
        const auto after = Dump("after.txt");
        EXPECT_THAT(after, Not(Contains(StartsWith("window JVK_CONTACT_MAIN")))) << c.name;
        EXPECT_THAT(after, Contains("window JVK \"Jvk\" (0,26)-(240,294)")) << c.name;  // hidden
        fs::remove_all(device);
    }
}

TEST_F(ContactScreens, the_input_panel_shortens_both_windows_and_keeps_the_selected_row_in_view) {
    const fs::path device = MakeDevice("panel");
    const std::string panel = Tap(InputPanelButtonX, InputPanelButtonY) + "settle\n";
    // Up selects the last row (radio); the panel then covers the list's lower part.
    ASSERT_EQ(Run(device, "settle\nkey Up\nsettle\n" + panel + "dump open.txt\n" + panel +
                              "dump closed.txt\n" + "key Right\nsettle\nkey Down\nkey Down\n" + panel +
                              "dump detail-open.txt\n" + panel + "dump detail-closed.txt\n"),
              0)
        << Read(root_ / "stderr.txt");
    const auto open = Dump("open.txt");
    EXPECT_THAT(open,
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,214) visible foreground")));
    EXPECT_THAT(open, Contains(StartsWith("  window SysListView32 \"\" (0,67)-(240,214) visible focus")));
    EXPECT_THAT(open, Contains(StartsWith("  window JVK_CONTACT_NAME \"Jvk_CONTACt_NAMe\" (0,26)-(320,67)")));
    // The selected row stands whole above the panel.
    EXPECT_GT(TextBottom(open, "080-7777-0000"), InputPanelTop - 39);
    EXPECT_LE(TextBottom(open, "080-7777-0000"), InputPanelTop);
    EXPECT_GE(TextBottom(open, "Call radio"), 0);
    const auto closed = Dump("closed.txt");
    EXPECT_THAT(closed,
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible foreground")));
    EXPECT_THAT(closed, Contains(StartsWith("  window SysListView32 \"\" (0,67)-(240,294) visible focus")));

    const auto detailOpen = Dump("detail-open.txt");
    EXPECT_THAT(detailOpen,
                Contains(StartsWith("window JVK_DETAIL_MAIN \"Jvk\" (0,26)-(240,214) visible foreground")));
    EXPECT_THAT(detailOpen, Contains(StartsWith("  window LISTBOX \"\" (0,67)-(240,214) visible focus")));
    EXPECT_THAT(detailOpen,
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,214)\n")).Times(0));
    const auto detailClosed = Dump("detail-closed.txt");
    EXPECT_THAT(detailClosed,
                Contains(StartsWith("window JVK_DETAIL_MAIN \"Jvk\" (0,26)-(240,294) visible foreground")));
    EXPECT_THAT(detailClosed, Contains(StartsWith("  window LISTBOX \"\" (0,67)-(240,294) visible focus")));
    // The hidden contact window followed both changes.
    EXPECT_THAT(detailClosed, Contains("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294)"));
}

TEST_F(ContactScreens, edit_contact_runs_the_editor_and_the_contact_stays_listed_once_whatever_happens) {
    // A store whose contacts fill the table: the two cards first, then others on the "YZ" tab.
    std::string fillers;
    for (int i = 0; i < 4100; ++i)
        fillers += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Yy" + std::to_string(i) + ";Yy;;;\r\nEND:VCARD\r\n";
    struct Case {
        const char* name;
        const char* editing;  // in the editor, after it opened
        const char* mobile;   // what the mobile row shows afterwards
    } cases[] = {
        {"saved", "key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey End\ntype 9\nsoftkey 1\n",
         "090-1111-22229"},
        {"cancelled", "key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey End\ntype 9\nsoftkey 2\n",
         "090-1111-2222"},
        {"full", "key Return\n", "090-1111-2222"},  // only the message box: the table is full
        {"no-editor", "", "090-1111-2222"},         // the edit fails and reads nothing back
    };
    for (const Case& c : cases) {
        const bool full = std::string(c.name) == "full";
        const bool noEditor = std::string(c.name) == "no-editor";
        const fs::path device = MakeDevice(c.name);
        if (full) {
            const fs::path cards = root_ / "full.vcf";
            std::ofstream(cards, std::ios::binary) << fillers;
            ASSERT_EQ(Execute({Built("tools/contacts/jvk-contacts"), "--device", device.string(), "import",
                               cards.string()}),
                      0);
        }
        ASSERT_EQ(
            Run(device,
                "settle\nsoftkey 2\nsettle\n" + Tap(MenuX, MenuEditContact) + "settle\ndump editor.txt\n" +
                    c.editing + "settle\ndump edited.txt\nkey Left\nsettle\n" + AllTab + "dump list.txt\n",
                "240x320", 0,
                noEditor ? std::vector<std::string>{"JVK_NO_CONTACT_EDITOR=1"} : std::vector<std::string>{}),
            0)
            << c.name << Read(root_ / "stderr.txt");
        EXPECT_EQ(CountStarting(Dump("editor.txt"), "window ContactEditor \"Contact\""),
                  full || noEditor ? 0 : 1)
            << c.name;
        const auto boxes = EventsOf(device, "message-box");
        if (full) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_THAT(boxes[0], HasSubstr("\"text\":\"Maximum contact list. [4100]\""));
        } else {
            EXPECT_THAT(boxes, IsEmpty()) << c.name;
        }
        const auto edited = Dump("edited.txt");
        EXPECT_THAT(
            edited,
            Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible foreground")))
            << c.name;
        EXPECT_THAT(edited, Contains(StartsWith(Text("Taro Abe") + "(50,29)"))) << c.name;
        EXPECT_THAT(edited, Contains(StartsWith(Text(c.mobile) + "(50,86)"))) << c.name;
        const auto list = Dump("list.txt");
        EXPECT_THAT(list, Contains(StartsWith("window JVK \"Jvk\" (0,26)-(240,294) visible foreground")))
            << c.name;
        EXPECT_EQ(CountStarting(list, Text("Taro Abe")), 1) << c.name;
        EXPECT_THAT(StoredCards(device), HasSubstr(std::string(c.mobile) + "\r\n")) << c.name;
        fs::remove_all(device);
    }
}

bool IsRed(const Rgb& pixel) {
    return pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60;
}

TEST_F(ContactScreens, select_picture_stores_the_picked_file_and_the_header_shows_it_framed) {
    const fs::path device = MakeDevice("picture");
    // 34 x 20 fits the box as it is: centred 7 pixels down, framed in white.
    fs::create_directories(device / "files" / "My Documents");
    ASSERT_TRUE(WriteSolidPng(device / "files" / "My Documents" / "red.png", 34, 20, Rgb{255, 0, 0}));
    ASSERT_EQ(Run(device, "settle\nsnapshot before.png\nsoftkey 2\nsettle\n" + Tap(MenuX, MenuSelectPicture) +
                              "settle\ndump dialog.txt\nkey Right\nsoftkey 1\nsettle\nkey Right\nsoftkey 1\n"
                              "settle\ndump after.txt\nsnapshot after.png\n"),
              0)
        << Read(root_ / "stderr.txt");
    EXPECT_THAT(Dump("dialog.txt"), Contains(StartsWith("window FileDialog \"Select Picture\"")));
    const auto after = Dump("after.txt");
    EXPECT_THAT(after, Not(Contains(StartsWith("window FileDialog"))));
    EXPECT_THAT(after,
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible foreground")));
    const int top = 26;
    EXPECT_FALSE(IsRed(PixelOf(root_ / "before.png", 20, top + 20)));
    const Snapshot shown(root_ / "after.png");
    EXPECT_TRUE(IsRed(shown.At(20, top + 20)));
    EXPECT_TRUE(IsRed(shown.At(6, top + 11)));
    EXPECT_EQ(shown.At(5, top + 10), (Rgb{255, 255, 255}));  // the frame's corners
    EXPECT_EQ(shown.At(38, top + 29), (Rgb{255, 255, 255}));
    EXPECT_EQ(shown.At(20, top + 8), (Rgb{240, 240, 240}));  // the box above the picture
    // The store holds the picture: the next start shows it too.
    ASSERT_EQ(Run(device, "settle\nsnapshot again.png\n"), 0);
    EXPECT_TRUE(IsRed(PixelOf(root_ / "again.png", 20, top + 20)));
}

TEST_F(ContactScreens, the_favourite_command_marks_the_header_and_the_store_and_the_fav_tab_follows) {
    const fs::path device = MakeDevice("favourite");
    const std::string favourite = "softkey 2\nsettle\n" + Tap(MenuX, MenuFavorite) + "settle\n";
    // Mark, back to the list's "Fav" tab, open the contact from there, unmark, back.
    ASSERT_EQ(
        Run(device, "settle\nsnapshot plain.png\n" + favourite + "snapshot marked.png\nkey Left\nsettle\n" +
                        FavTab + "dump fav.txt\n" + Tap(ListRowX, ListRowY) + "settle\ndump reopened.txt\n" +
                        favourite +
                        "snapshot unmarked.png\ndump unmarked.txt\nkey Left\nsettle\ndump fav-after.txt\n"),
        0)
        << Read(root_ / "stderr.txt");
    // The mark stands at (screen width - 18, 3) of the header.
    const auto markPixels = [&](const char* snapshot) {
        return Snapshot(root_ / snapshot).Unlike(222, 29, 238, 45, Rgb{240, 240, 240});
    };
    EXPECT_EQ(markPixels("plain.png"), 0);
    EXPECT_GT(markPixels("marked.png"), 20);
    EXPECT_EQ(markPixels("unmarked.png"), 0);
    // Unmarked on the "Fav" tab it has left, the window still shows (and acts on) the same contact.
    EXPECT_THAT(Dump("unmarked.txt"), Contains(StartsWith(Text("Taro Abe") + "(50,29)")));
    EXPECT_THAT(Dump("fav.txt"), Contains(StartsWith(Text("Taro Abe"))));
    EXPECT_THAT(Dump("reopened.txt"), Contains(StartsWith(Text("Taro Abe") + "(50,29)")));
    EXPECT_THAT(Dump("fav-after.txt"), Contains(StartsWith("window JVK \"Jvk\" (0,26)-(240,294) visible")));
    EXPECT_THAT(Dump("fav-after.txt"), Not(Contains(StartsWith(Text("Taro Abe")))));
    EXPECT_THAT(StoredCards(device), Not(HasSubstr("Favorites")));
    // Marked once more, the store keeps the category.
    ASSERT_EQ(Run(device, "settle\n" + favourite), 0);
    EXPECT_THAT(StoredCards(device), HasSubstr("CATEGORIES:Favorites\r\n"));
}

TEST_F(ContactScreens, intl_access_is_offered_with_a_country_list_and_toggles_the_dialled_form) {
    struct Case {
        const char* name;
        bool countryList;    // CountryCode.txt beside Jvk
        const char* stored;  // INTL_ACCESS before
        const char* saved;   // after the choice, as registry.reg writes it
        const char* shown;   // the mobile row afterwards
    } cases[] = {
        {"unset", true, "", "\"INTL_ACCESS\"=dword:00000001", "0 90-1234-5678"},
        {"odd", true, "\"INTL_ACCESS\"=dword:00000007\n", "\"INTL_ACCESS\"=dword:00000001", "0 90-1234-5678"},
        {"on", true, "\"INTL_ACCESS\"=dword:00000001\n", "\"INTL_ACCESS\"=dword:00000000",
         "+81 90-1234-5678"},
        {"no-list", false, "", nullptr, "+81 90-1234-5678"},
    };
    for (const Case& c : cases) {
        const fs::path device = MakeDevice(c.name, c.stored);
        if (c.countryList) WriteDeviceFile(device, "Program Files/Jvk/CountryCode.txt", "Japan,+81,0\r\n");
        // The menu's last item, when there is a country list.
        ASSERT_EQ(
            Run(device,
                "settle\nsoftkey 2\nsettle\ndump menu.txt\nkey Up\nkey Return\nsettle\ndump after.txt\n",
                "240x320", 2),
            0)
            << c.name << Read(root_ / "stderr.txt");
        EXPECT_EQ(CountStarting(Dump("menu.txt"), Text("Int'l Access")), c.countryList ? 1 : 0) << c.name;
        EXPECT_EQ(CountStarting(Dump("menu.txt"), Text("Int'l Calling")), 1) << c.name;
        if (c.saved != nullptr) {
            EXPECT_THAT(Read(device / "registry.reg"), HasSubstr(c.saved)) << c.name;
        }
        if (c.countryList) {
            EXPECT_THAT(Dump("after.txt"), Contains(StartsWith(Text(c.shown) + "(50,86)"))) << c.name;
        }
        fs::remove_all(device);
    }
}

TEST_F(ContactScreens, copy_to_clipboard_is_pasted_into_the_window_with_the_focus) {
    const fs::path device = MakeDevice("paste", "\"PHONE_184\"=dword:00000001\n");
    const fs::path pasted = root_ / "pasted.txt";
    ASSERT_EQ(Run(device,
                  "settle\nkey Down\nsoftkey 2\nsettle\n" + Tap(MenuX, MenuCopy) + "settle\ndump after.txt\n",
                  "240x320", 0, {"JVK_PASTE_LOG=" + pasted.string()}),
              0)
        << Read(root_ / "stderr.txt");
    EXPECT_THAT(EventsOf(device, "clipboard"),
                ElementsAre("{\"event\":\"clipboard\",\"text\":\"090-1111-2222\"}"));
    // Control+V reached the action list, which has the focus, once the clipboard held the number.
    EXPECT_EQ(Read(pasted), "SysListView32 090-1111-2222\n");
    EXPECT_THAT(Dump("after.txt"),
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")));
}

// Up and Down wrap around only in a list of two rows or more; a contact without rows ignores the keys, a
// tap and Return.
TEST_F(ContactScreens, up_and_down_wrap_around_only_with_two_rows_or_more) {
    struct Case {
        const char* name;
        int position;  // in the "All" tab
        const char* keys;
        const char* label;   // the row that ends up selected, or null for none
        const char* hidden;  // a row scrolled out of sight, or null
    } cases[] = {
        {"down-wraps", 0, "key Up\nkey Down\n", "Call Mobile", "Call radio"},
        {"up-wraps", 0, "key Down\nkey Up\n", "Call radio", "Call Mobile"},
        {"one-down", 1, "key Down\nkey Down\n", "Call Assistant", nullptr},
        {"one-up", 1, "key Down\nkey Up\n", "Call Assistant", nullptr},
        {"no-rows", 3, "key Up\nkey Down\nkey Return\ntap 120 86\n", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const fs::path device = MakeDevice(c.name);
        ASSERT_EQ(Run(device, "settle\n" + std::string(c.keys) + "settle\ndump keys.txt\nsnapshot keys.png\n",
                      "240x320", c.position),
                  0)
            << c.name << Read(root_ / "stderr.txt");
        const auto dump = Dump("keys.txt");
        const Snapshot shown(root_ / "keys.png");
        EXPECT_THAT(dump, Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")))
            << c.name;
        // A row's fill shows between its icon and its text, just below the label's top.
        int highlighted = 0;
        for (int y = 67; y < 294; ++y) highlighted += shown.At(45, y) == Highlight;
        if (c.label == nullptr) {
            EXPECT_EQ(highlighted, 0) << c.name;
            EXPECT_THAT(dump, Not(Contains(StartsWith("window PopupMenu")))) << c.name;
            EXPECT_THAT(Events(device),
                        ElementsAre("{\"event\":\"power-off\"}", StartsWith("{\"event\":\"exit\"")))
                << c.name;
        } else {
            const int bottom = TextBottom(dump, c.label);
            ASSERT_GT(bottom, 0) << c.name;
            EXPECT_EQ(shown.At(45, bottom - 12), Highlight) << c.name;
            EXPECT_EQ(highlighted, 38) << c.name;  // one row, less its separator
        }
        if (c.hidden != nullptr) {
            EXPECT_EQ(TextBottom(dump, c.hidden), -1) << c.name;
        }
        fs::remove_all(device);
    }
}

}  // namespace
