// The main window's "Menu" pop-up on a fresh device: every item, opened by the soft key and by the stylus,
// the three format switches with what they save, and the check marks that follow the settings.
#include <algorithm>
#include <cctype>
#include <map>

#include "tests/app/jvk_run.h"

namespace {

using namespace jvk_test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::map<std::string, std::vector<std::string>> SubItems = {
    {"Browse Mode", {"ABC", "Category", "Picture", "Simple"}},
    {"Name Format", {"Name->Company", "Company->Name", "First Last", "Last First"}},
};

// A name for files and devices: no blanks or signs a script line would split at.
std::string Slug(const std::string& text) {
    std::string slug = text;
    for (char& c : slug) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    }
    return slug;
}

class Menu : public JvkRun {
protected:
    // Where each item of the pop-up and of its two sub-menus is, read from the menus as the device shows
    // them.
    void SetUp() override {
        JvkRun::SetUp();
        const std::string main = File("menu.txt");
        ASSERT_EQ(RunScript("reference", "settle\nsoftkey 2\ndump " + main + "\n").exitCode, 0);
        Remember(Read(main), {"Dial", "Contact Detail", "New Contact", "Select Category", "Browse Mode",
                              "Name Format", "Camera", "Option", "Phone Number", "Exit (Ver0.0.7-003)"});
        menuKey_ = *TextRect(Read(main), "Menu");
        for (const char* sub : {"Browse Mode", "Name Format"}) {
            const std::string dump = File(Slug(sub) + ".txt");
            ASSERT_EQ(
                RunScript("reference-" + Slug(sub), "settle\nsoftkey 2\n" + Tap(sub) + "dump " + dump + "\n")
                    .exitCode,
                0);
            Remember(Read(dump), SubItems.at(sub));
        }
    }

    // Items are looked for in the pop-up on top, the one opened last.
    void Remember(const std::string& dump, const std::vector<std::string>& items) {
        const std::optional<Rect> popup = WindowRect(dump, "PopupMenu");
        for (const std::string& item : items) {
            if (auto at = TextRect(dump, item, popup)) places_[item] = *at;
        }
    }

    std::string Tap(const std::string& item) {
        EXPECT_TRUE(places_.count(item)) << item;
        const Rect at = places_[item];
        return "tap " + std::to_string(at.CentreX()) + " " + std::to_string(at.CentreY()) + "\n";
    }
    // The pop-up opened by the right soft key or by a tap on it, then the items in turn.
    std::string Choose(bool stylus, const std::vector<std::string>& path) {
        std::string lines = stylus ? "tap " + std::to_string(menuKey_.CentreX()) + " " +
                                         std::to_string(menuKey_.CentreY()) + "\n"
                                   : "softkey 2\n";
        for (const std::string& item : path) lines += Tap(item);
        return lines + "settle\n";
    }

    // Whether the sub-menu item shows a check mark in its gutter, in a snapshot with the menu open.
    bool Checked(const fs::path& snapshot, const std::string& item) {
        const Rect text = places_[item];
        return DarkPixels(snapshot, Rect{text.left - 14, text.top, text.left - 2, text.bottom}) > 0;
    }

    std::map<std::string, Rect> places_;
    Rect menuKey_{};
};

TEST_F(Menu, every_item_does_its_command_by_soft_key_and_by_stylus) {
    struct Case {
        const char* name;
        std::vector<std::string> path;
        const char* shows;  // the start of a dump line after the choice, or "" for none new
        const char* event;  // a text of events.jsonl, or ""
        const char* saves;  // a line of registry.reg, or ""
    } cases[] = {
        // With no row selected, "Dial" and "Contact Detail" do nothing.
        {"dial", {"Dial"}, "", "", ""},
        {"detail", {"Contact Detail"}, "", "", ""},
        {"new", {"New Contact"}, "window ContactEditor \"Contact\"", "", ""},
        {"category", {"Select Category"}, "window PopupMenu", "", ""},
        {"camera", {"Camera"}, "window CameraScreen", "\"camera\"", ""},
        {"option", {"Option"}, "window Dialog \"Jvk (Option)\"", "", ""},
        // No telephony line has an own number on a fresh device: nothing is shown.
        {"phone", {"Phone Number"}, "", "", ""},
        {"simple", {"Browse Mode", "Simple"}, "", "", "\"LIST_FORMAT\"=dword:00000000"},
        {"category-tabs", {"Browse Mode", "Category"}, "", "", "\"ABC_TAB\"=dword:00000002"},
        {"company", {"Name Format", "Company->Name"}, "", "", "\"SORT_FORMAT\"=dword:00000001"},
        {"last-first", {"Name Format", "Last First"}, "", "", "\"NAME_FORMAT\"=dword:00000000"},
    };
    for (bool stylus : {false, true}) {
        for (const Case& c : cases) {
            const std::string device = std::string(c.name) + (stylus ? "-stylus" : "-key");
            const std::string dump = File(device + ".txt");
            Outcome run = RunScript(device, "settle\n" + Choose(stylus, c.path) + "dump " + dump + "\n");
            ASSERT_EQ(run.exitCode, 0) << device << run.errors;
            const std::vector<std::string> lines = Lines(Read(dump));
            if (*c.shows) {
                EXPECT_THAT(lines, Contains(StartsWith(c.shows))) << device;
            } else {
                EXPECT_THAT(lines, Not(Contains(StartsWith("window PopupMenu")))) << device;
                EXPECT_THAT(lines,
                            Contains(StartsWith("window JVK \"Jvk\" (0,26)-(240,294) visible foreground")))
                    << device;
            }
            if (*c.event) {
                EXPECT_THAT(Events(device), HasSubstr(c.event)) << device;
            }
            EXPECT_THAT(Events(device), Not(HasSubstr("\"message-box\""))) << device;
            if (*c.saves) {
                EXPECT_THAT(Lines(Registry(device)), Contains(c.saves)) << device;
            }
        }
    }
}

// With a cellular line that has an address, "Phone Number" shows it under its own caption.
TEST_F(Menu, phone_number_shows_the_own_number_of_the_cellular_line) {
    fs::create_directories(Device("line"));
    std::ofstream(Device("line") / "registry.reg", std::ios::binary)
        << "[HKEY_LOCAL_MACHINE\\Software\\Device\\Telephony\\Lines\\0]\n"
           "\"Name\"=\"Cellular Line\"\n"
           "\"Addresses\"=hex(7):2b,00,38,00,31,00,39,00,30,00,31,00,32,00,00,00,00,00\n";
    ASSERT_EQ(RunScript("line", "settle\n" + Choose(false, {"Phone Number"})).exitCode, 0);
    EXPECT_THAT(Events("line"),
                HasSubstr("{\"event\":\"message-box\",\"caption\":\"Phone Number\",\"text\":\"+819012\","
                          "\"type\":0}"));
}

// While the options sheet is open both soft keys are greyed and open nothing; its "ok" brings them back.
TEST_F(Menu, the_soft_keys_are_disabled_while_the_options_sheet_is_open) {
    const fs::path open = File("open.png"), closed = File("closed.png");
    const std::string dump = File("open.txt");
    ASSERT_EQ(RunScript("options",
                        "settle\n" + Choose(false, {"Option"}) + "snapshot " + open.string() +
                            "\nsoftkey 1\nsoftkey 2\nsettle\ndump " + dump +
                            "\ntap 226 13\nsettle\nsnapshot " + closed.string() + "\n",
                        {"--bpp", "32"})
                  .exitCode,
              0);
    EXPECT_THAT(Lines(Read(dump)), Not(Contains(StartsWith("window PopupMenu"))));
    EXPECT_THAT(Lines(Read(dump)), Contains(StartsWith("window Dialog \"Jvk (Option)\"")));
    const std::optional<Rect> jump = TextRect(Read(dump), "Jump");
    ASSERT_TRUE(jump);
    for (const Rect& key : {*jump, menuKey_}) {
        EXPECT_EQ(DarkPixels(open, key), 0);  // grey text
        EXPECT_GT(DarkPixels(closed, key), 0);
    }
}

TEST_F(Menu, exit_ends_jvk_with_an_exit_event_and_leaves_the_home_screen) {
    const std::string dump = File("after.txt");
    Outcome run =
        RunScript("exit", "settle\n" + Choose(false, {"Exit (Ver0.0.7-003)"}) + "dump " + dump + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> lines = Lines(Read(dump));
    EXPECT_THAT(lines, Not(Contains(StartsWith("window JVK"))));
    EXPECT_THAT(lines, Not(Contains(StartsWith("window MenuBar"))));
    EXPECT_THAT(lines,
                Contains(StartsWith("window ShellHome \"Home\" (0,26)-(240,320) visible focus foreground")));
    // The program ended when it chose to, before the script's end powered the device off.
    EXPECT_THAT(Events("exit"), StartsWith("{\"event\":\"exit\",\"code\":0}\n{\"event\":\"power-off\"}"));
}

TEST_F(Menu, choosing_the_format_in_force_saves_nothing) {
    ASSERT_EQ(RunScript("untouched", "settle\n").exitCode, 0);
    for (const std::vector<std::string>& path :
         std::vector<std::vector<std::string>>{{"Browse Mode", "Picture"},
                                               {"Browse Mode", "ABC"},
                                               {"Name Format", "Name->Company"},
                                               {"Name Format", "First Last"}}) {
        const std::string device = "in-force-" + Slug(path[1]);
        ASSERT_EQ(RunScript(device, "settle\n" + Choose(false, path)).exitCode, 0) << path[1];
        EXPECT_EQ(Registry(device), Registry("untouched")) << path[1];
    }
}

// The check marks of the sub-menus follow the settings: the defaults, then each group switched, and again
// after the options sheet has replaced the menu bar twice.
TEST_F(Menu, check_marks_follow_the_settings) {
    const std::string switchAll =
        Choose(false, {"Browse Mode", "Simple"}) + Choose(false, {"Browse Mode", "Category"}) +
        Choose(false, {"Name Format", "Company->Name"}) + Choose(false, {"Name Format", "Last First"});
    const std::string throughOptions = Choose(false, {"Option"}) + "tap 226 13\nsettle\n";  // its "ok"
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::string> checked, unchecked;
    } cases[] = {
        {"defaults",
         "",
         {"Picture", "ABC", "Name->Company", "First Last"},
         {"Simple", "Category", "Company->Name", "Last First"}},
        {"switched",
         switchAll,
         {"Simple", "Category", "Company->Name", "Last First"},
         {"Picture", "ABC", "Name->Company", "First Last"}},
        {"after-options",
         switchAll + throughOptions,
         {"Simple", "Category", "Company->Name", "Last First"},
         {"Picture", "ABC", "Name->Company", "First Last"}},
    };
    for (const Case& c : cases) {
        for (const char* sub : {"Browse Mode", "Name Format"}) {
            const std::string device = std::string(c.name) + "-" + Slug(sub);
            const fs::path snapshot = File(device + ".png");
            Outcome run = RunScript(
                device,
                "settle\n" + c.before + "softkey 2\n" + Tap(sub) + "snapshot " + snapshot.string() + "\n",
                {"--bpp", "32"});
            ASSERT_EQ(run.exitCode, 0) << device << run.errors;
            const std::vector<std::string>& shown = SubItems.at(sub);
            for (const std::string& item : shown) {
                const bool wanted = std::find(c.checked.begin(), c.checked.end(), item) != c.checked.end();
                EXPECT_EQ(Checked(snapshot, item), wanted) << device << " " << item;
            }
        }
    }
}

}  // namespace
