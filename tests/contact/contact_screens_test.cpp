// The contact window, the detail window and the communication actions as a user meets them: a fresh
// headless device per run, a contact imported with jvk-contacts, Jvk started straight into that contact's
// window (contact_screen_program), and a script; checked by dump, events.jsonl, registry.reg and 32-bit
// snapshots.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Every kind of number and address the action list has a row for, in the rows' order: mobile, work, home,
// text message (the mobile number), e-mail, work 2, home 2, e-mail 2 and 3, company, car, assistant, radio.
constexpr const char* EveryKindCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Abe;Taro;;;\r\nORG:Acme\r\n"
    "TEL;TYPE=CELL:090-1111-2222\r\nTEL;TYPE=WORK:03-1111-2222\r\nTEL;TYPE=HOME:03-3333-4444\r\n"
    "EMAIL;TYPE=INTERNET:taro@example.com\r\nEMAIL;TYPE=INTERNET:taro2@example.com\r\n"
    "EMAIL;TYPE=INTERNET:taro3@example.com\r\n"
    "TEL;TYPE=WORK,VOICE;X-JVK-SLOT=2:03-2222-0000\r\nTEL;TYPE=HOME,VOICE;X-JVK-SLOT=2:03-4444-0000\r\n"
    "TEL;TYPE=X-COMPANY:03-5555-0000\r\nTEL;TYPE=CAR:080-5555-6666\r\nTEL;TYPE=X-RADIO:080-7777-0000\r\n"
    "TEL;TYPE=X-ASSISTANT:03-7777-8888\r\nX-ASSISTANT:Hanako\r\n"
    "URL:http://example.com\r\nADR;TYPE=WORK:;;1-2-3 Chiyoda;Tokyo;;100-0001;Japan\r\nEND:VCARD\r\n"
    // Second in the "All" tab: an assistant's number without the assistant's name.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baba;Zoe;;;\r\nTEL;TYPE=X-ASSISTANT:03-9999-0000\r\nEND:VCARD\r\n";

// The stand-in for the messaging application and for the mailer: the launch event keeps the argument
// vector each program got.
constexpr const char* MailerPath = "\\\\Program Files\\\\Mailer\\\\mailer.exe";

// Rows of the action list at 240x320: the list starts at y 67, every row is 39 high.
constexpr int RowCentre(int row) {
    return 67 + 39 * row + 19;
}
// Items of the contact window's "Menu" (menu 133) at 240x320, where the dump shows them.
constexpr int MenuX = 130;
constexpr int MenuSendSms = 109, MenuSendEmail = 129, MenuViewContact = 176, MenuDeleteContact = 216,
              MenuFavorite = 236, MenuCopy = 256;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A REG_MULTI_SZ of one ASCII text, as registry.reg writes it.
std::string MultiText(const std::string& text) {
    std::string bytes = "hex(7):";
    for (char c : text)
        bytes += (std::stringstream() << std::hex << (c < 16 ? "0" : "") << int(c)).str() + ",00,";
    return bytes + "00,00,00,00";
}

std::array<int, 3> PixelOf(const fs::path& path, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {-1, -1, -1};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

using Rgb = std::array<int, 3>;

class ContactScreens : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("jvk-contact-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string Built(const std::string& relative) {
        return std::string(std::getenv("JVK_BUILD_DIR")) + "/" + relative;
    }

    // Runs `program` with `arguments` and the extra environment; answers the exit code.
    static int Execute(const std::vector<std::string>& arguments, const std::string& environment = "",
                       const fs::path& errors = "/dev/null") {
        pid_t child = ::fork();
        if (child == 0) {
            if (!environment.empty()) ::putenv(const_cast<char*>(environment.c_str()));
            FILE* redirected = std::freopen(errors.c_str(), "w", stderr);
            (void)redirected;
            std::vector<char*> argv;
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A fresh device `name` holding the two contacts, with the messaging application and the mailer
    // mapped to a host program, and these values under Jvk's settings key.
    fs::path MakeDevice(const std::string& name, const std::string& settings = "") {
        const fs::path device = root_ / name;
        const fs::path card = root_ / (name + ".vcf");
        std::ofstream(card, std::ios::binary) << EveryKindCard;
        EXPECT_EQ(Execute({Built("tools/contacts/jvk-contacts"), "--device", device.string(), "import",
                           card.string()}),
                  0);
        std::ofstream(device / "registry.reg", std::ios::binary)
            << "Jvk Registry 1\n\n[HKEY_LOCAL_MACHINE\\Software\\Device\\Programs]\n"
            << "\"\\\\windows\\\\tmail.exe\"=" << MultiText("/bin/true") << "\n"
            << "\"" << MailerPath << "\"=" << MultiText("/bin/true") << "\n\n"
            << "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n"
            << settings;
        return device;
    }

    // Runs the script on the device with the contact at `position` of the "All" tab open; the script's
    // `dump NAME` and `snapshot NAME` lines may name files in the test's folder by a bare name.
    int Run(const fs::path& device, const std::string& script, const std::string& screen = "240x320",
            int position = 0) {
        std::string text;
        for (const std::string& line : Lines(script)) {
            if (line.rfind("dump ", 0) == 0 || line.rfind("snapshot ", 0) == 0) {
                const std::size_t blank = line.find(' ');
                text += line.substr(0, blank + 1) + (root_ / line.substr(blank + 1)).string() + "\n";
            } else {
                text += line + "\n";
            }
        }
        const fs::path file = root_ / "run.script";
        std::ofstream(file, std::ios::binary) << text;
        return Execute({Built("tests/contact/contact_screen_program"), "--headless", "--bpp", "32",
                        "--screen", screen, "--device", device.string(), "--script", file.string()},
                       "JVK_OPEN_POSITION=" + std::to_string(position), root_ / "stderr.txt");
    }

    std::vector<std::string> Dump(const std::string& name) const { return Lines(Read(root_ / name)); }
    static std::vector<std::string> Events(const fs::path& device) {
        return Lines(Read(device / "events.jsonl"));
    }
    static std::vector<std::string> EventsOf(const fs::path& device, const std::string& kind) {
        std::vector<std::string> found;
        for (const std::string& line : Events(device))
            if (line.find("{\"event\":\"" + kind + "\"") == 0) found.push_back(line);
        return found;
    }
    Rgb Pixel(const std::string& snapshot, int x, int y) const { return PixelOf(root_ / snapshot, x, y); }
    static std::string Tap(int x, int y) {
        return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }

    fs::path root_;
};

// The window's text runs, as dump lines start.
std::string Text(const std::string& text) {
    return "text \"" + text + "\" ";
}

TEST_F(ContactScreens, RowsShowEachKindWithItsLabelAndTheNumberAsItWillBeDialled) {
    struct Case {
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
        ASSERT_EQ(Run(device, "settle\ndump top.txt\nkey Up\nsettle\ndump bottom.txt\n"), 0)
            << Read(root_ / "stderr.txt");
        const auto top = Dump("top.txt");
        EXPECT_THAT(
            top, Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible foreground")));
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
        EXPECT_THAT(top, Contains(StartsWith(Text(c.mobileRow) + "(50,86)")));
        EXPECT_THAT(top, Contains(StartsWith(Text(c.messageRow) + "(50,203)")));
        // Up on no selection wraps to the last row, scrolling the list's end into view.
        const auto bottom = Dump("bottom.txt");
        for (const char* label : {"Call car", "Call Hanako", "Call radio"})
            EXPECT_THAT(bottom, Contains(StartsWith(Text(label))));
        fs::remove_all(device);
    }
    const fs::path device = MakeDevice("unnamed");
    ASSERT_EQ(Run(device, "settle\ndump unnamed.txt\n", "240x320", 1), 0);
    EXPECT_THAT(Dump("unnamed.txt"), Contains(StartsWith(Text("Call Assistant") + "(50,70)")));
    EXPECT_THAT(Dump("unnamed.txt"), Contains(StartsWith(Text("03-9999-0000") + "(50,86)")));
}

TEST_F(ContactScreens, ATapOnARowCallsOrLaunchesAndThenClosesOrExitsByExitAfter) {
    struct Case {
        const char* name;
        const char* settings;
        int row;
        const char* event;  // the call or launch event's start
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
        EXPECT_THAT(after, Not(Contains(StartsWith("window JVK_CONTACT_MAIN")))) << c.name;
        // Jvk ends at once after the action, or only when the script powers the device off.
        ASSERT_GE(events.size(), 3u) << c.name;
        const std::string& next = events[events.size() - 2];
        if (c.exits) {
            EXPECT_THAT(next, StartsWith("{\"event\":\"exit\"")) << c.name;
            EXPECT_THAT(after, Not(Contains(StartsWith("window JVK ")))) << c.name;
        } else {
            EXPECT_EQ(next, "{\"event\":\"power-off\"}") << c.name;
            EXPECT_THAT(after, Contains("window JVK \"Jvk\" (0,26)-(240,294)")) << c.name;  // hidden
        }
    }
}

TEST_F(ContactScreens, SendEmailStartsTheMailerWithTheAddressInsideItsArgument) {
    struct Case {
        const char* name;
        const char* mailParam;  // as registry.reg spells it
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
            const bool byTap = onlyUse[7] == '1';  // the row's tap mails through the mailer only then
            const std::string script =
                byTap ? "settle\n" + Tap(120, RowCentre(4)) + "settle\n"
                      : "settle\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nsoftkey 2\nsettle\n" +
                            Tap(MenuX, MenuSendEmail) + "settle\n";
            ASSERT_EQ(Run(device, script), 0) << c.name;
            const auto launches = EventsOf(device, "launch");
            ASSERT_EQ(launches.size(), 1u) << c.name << " " << onlyUse;
            EXPECT_THAT(launches[0], HasSubstr("\"program\":\"\\\\Program Files\\\\Mailer\\\\mailer.exe\""));
            EXPECT_THAT(launches[0], HasSubstr(std::string("\"argv\":[\"/bin/true\"") +
                                               (c.argv[0] == ']' ? "" : ",") + c.argv))
                << c.name;
            fs::remove_all(device);
        }
    }
}

TEST_F(ContactScreens, AnEmptyMailerPathAsksToCheckTheOptionAndKeepsTheWindow) {
    const fs::path device = MakeDevice("nomailer", "\"MAIL_ONLY_USE\"=dword:00000001\n");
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

TEST_F(ContactScreens, SendSmsOnlyOnPhoneRowsAndCopyPutsTheStoredText) {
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
    const auto launches = EventsOf(device, "launch");
    ASSERT_EQ(launches.size(), 1u);
    // Up three times reaches the work row: its number without 184, although PHONE_184 is set.
    EXPECT_THAT(launches[0],
                HasSubstr("\"argv\":[\"/bin/true\",\"-transport\",\"SMS\",\"-to\",\"03-1111-2222\"]"));
    EXPECT_THAT(Dump("after.txt"), Not(Contains(StartsWith("window JVK_CONTACT_MAIN"))));
}

TEST_F(ContactScreens, DeleteAsksFirstAndOnlyYesDeletes) {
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
        Execute({Built("tools/contacts/jvk-contacts"), "--device", device.string(), "count"}, "", list);
        const auto after = Dump("after.txt");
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

TEST_F(ContactScreens, DetailWindowOpensOverTheContactWindowAndBackspaceClosesOnlyInLandscape) {
    const fs::path device = MakeDevice("detail");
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
    EXPECT_THAT(detail, Contains(StartsWith(Text("Work address") + "(5,109)")));
    EXPECT_THAT(detail, Contains(StartsWith(Text("100-0001 Japan") + "(5,137)")));
    EXPECT_EQ(Pixel("detail.png", 100, 105), (Rgb{141, 164, 178}));  // first row's separator
    EXPECT_EQ(Pixel("detail.png", 100, 40), (Rgb{240, 240, 240}));   // its header
    EXPECT_THAT(Dump("portrait.txt"),
                Contains(StartsWith("window JVK_DETAIL_MAIN \"Jvk\" (0,26)-(240,294) visible")));
    const auto back = Dump("back.txt");
    EXPECT_THAT(back, Not(Contains(StartsWith("window JVK_DETAIL_MAIN"))));
    EXPECT_THAT(back, Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")));
    EXPECT_THAT(back, Contains(StartsWith(Text("Call Mobile") + "(50,70)")));
    EXPECT_THAT(Dump("contact-portrait.txt"),
                Contains(StartsWith("window JVK_CONTACT_MAIN \"Jvk\" (0,26)-(240,294) visible")));

    const fs::path landscape = MakeDevice("landscape");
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

TEST_F(ContactScreens, TheHeaderOffersTheCountrySlotsAndAChoiceIsSavedAndDialled) {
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
    for (const std::string& line : Dump("after.txt")) {
        if (line.find("\" (50,86)") != std::string::npos) shown = line.substr(6, line.find('"', 6) - 6);
    }
    EXPECT_THAT(shown, HasSubstr("81"));
    EXPECT_NE(shown, "090-1111-2222");
    EXPECT_THAT(EventsOf(device, "call"), Contains("{\"event\":\"call\",\"number\":\"" + shown + "\"}"));

    const fs::path empty = MakeDevice("no-names");
    ASSERT_EQ(Run(empty, "settle\n" + Tap(100, 45) + "settle\ndump empty-menu.txt\nkey Escape\nsettle\n"), 0);
    int emptyNones = 0;
    for (const std::string& line : Dump("empty-menu.txt")) emptyNones += line.rfind(Text("None"), 0) == 0;
    EXPECT_EQ(emptyNones, 6);
}

TEST_F(ContactScreens, SnapshotsKeepTheHeaderAndRowGeometryAtBothScales) {
    struct Case {
        const char* screen;
        int scale;
    } cases[] = {{"240x320", 1}, {"480x640", 2}};
    for (const Case& c : cases) {
        const fs::path device = MakeDevice(c.screen);
        ASSERT_EQ(Run(device, "settle\nsnapshot rows.png\n", c.screen), 0);
        const int s = c.scale;
        const int top = 26 * s;  // below the shell's top bar
        const int header = 40 * s + 1;
        EXPECT_EQ(Pixel("rows.png", 100 * s, top + 2), (Rgb{240, 240, 240})) << c.screen;
        EXPECT_EQ(Pixel("rows.png", 100 * s, top + header - 1), (Rgb{141, 164, 178})) << c.screen;
        // The placeholder stands where the picture would, without the white outline.
        EXPECT_NE(Pixel("rows.png", 5 * s, top + 3 * s), (Rgb{255, 255, 255})) << c.screen;
        const int rows = top + header;
        const int row = 38 * s + 1;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Pixel("rows.png", 120 * s, rows + row * (i + 1) - 1), (Rgb{141, 164, 178}))
                << c.screen << " row " << i;
            EXPECT_EQ(Pixel("rows.png", 45 * s, rows + row * i + 2 * s), (Rgb{255, 255, 255}))
                << c.screen << " row " << i;
        }
        // Each row's icon starts at (14, 11) scaled.
        EXPECT_NE(Pixel("rows.png", 14 * s + 8 * s, rows + 11 * s + 8 * s), (Rgb{255, 255, 255})) << c.screen;
        EXPECT_EQ(Pixel("rows.png", 13 * s - 1, rows + 11 * s + 8 * s), (Rgb{255, 255, 255})) << c.screen;
    }
}

}  // namespace
