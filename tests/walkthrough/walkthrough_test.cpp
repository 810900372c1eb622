// Everything a user does with Jvk, as the scripts beside this file: each runs headless on a fresh sample
// device (scripts/sample-device.sh) at each phone screen size, in a folder of its own where its dumps land,
// and is checked by those dumps, the device's events.jsonl and its registry.reg.
//
// A check names the file it reads ("events", "registry" or a dump the script wrote) and a text that
// file must hold (or, with `absent`, must not). Texts of dumps are quoted without their rectangles, so one
// check holds at every screen size.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct Check {
    const char* file;  // "events", "registry", or the name of a dump the script writes
    std::string holds;
    bool absent = false;
};
struct Walk {
    const char* script;
    std::vector<Check> checks;
    std::vector<const char*> screens = {"240x320", "320x240", "480x640"};
    const char* settings = "";  // lines added to the sample device's registry.reg first
};

// A visible text run of a dump, whatever its rectangle.
std::string Text(const std::string& text) {
    return "text \"" + text + "\" (";
}
std::string Call(const std::string& number) {
    return "{\"event\":\"call\",\"number\":\"" + number + "\"}";
}

// script             checks
const Walk kWalks[] = {
    {"start.txt",
     {{"start.dump", "window JVK \"Jvk\""},
      {"start.dump", Text("Acme Taxi")},
      {"start.dump", Text("Alice Anderson")},
      {"start.dump", Text("ABC")},
      {"start.dump", Text("Jump")},
      {"start.dump", Text("Menu")},
      {"events", "\"script-error\"", true}}},
    {"browse.txt",
     {{"browse-def.dump", Text("David Dunn")},
      {"browse-def.dump", Text("Acme Taxi"), true},
      {"browse-fav.dump", Text("Alice Anderson")},
      {"browse-fav.dump", Text("Emma Evans")},
      {"browse-fav.dump", Text("Brian Baker"), true},
      {"browse-hash.dump", Text("さくら 高橋")},
      {"browse-hash.dump", Text("Blue Harbor Ltd")},
      {"browse-hash.dump", Text("Alice Anderson"), true}}},
    {"category.txt",
     {{"category-menu.dump", Text("Golf")},
      {"category-menu.dump", Text("仕事")},
      {"category-golf.dump", Text("Acme Taxi"), true},
      {"category-golf-def.dump", Text("Frank Foster")},
      {"category-golf-def.dump", Text("David Dunn"), true},
      {"registry", "\"CATEGORY_NAME\"=\"Golf\""}}},
    {"formats.txt",
     {{"formats-last-first.dump", Text("Anderson Alice")},
      {"registry", "\"NAME_FORMAT\"=dword:00000000"},
      {"formats-simple.dump", Text("Anderson Alice / Orbit Labs")},
      {"registry", "\"LIST_FORMAT\"=dword:00000000"}}},
    {"call.txt",
     {{"call-contact.dump", "window JVK_CONTACT_MAIN"},
      {"call-contact.dump", Text("Call Work")},
      {"call-contact.dump", Text("+1 555-0100")},
      {"events", Call("+1 555-0100")},
      {"call-after.dump", "window ShellHome \"Home\""}}},
    {"text.txt",
     {{"events",
       "\"program\":\"\\\\windows\\\\tmail.exe\",\"parameters\":\"-transport \\\"SMS\\\" -to "
       "\\\"+1 555-1060-7500\\\"\""},
      {"events", "\"messaging\",\"-transport\",\"SMS\",\"-to\",\"+1 555-1060-7500\"],\"started\":true"}}},
    {"mail.txt", {{"events", "\"messaging\",\"mailto:david.dunn@example.com\"],\"started\":true"}}},
    {"mailer.txt",
     {{"events", "\"program\":\"\\\\Program Files\\\\Mailer\\\\mailer.exe\""},
      {"events",
       "\"mailer\",\"-to\",\"david.dunn@example.com\",\"-subject\",\"Hello from Jvk\"],\"started\":true"}}},
    {"copy.txt", {{"events", "{\"event\":\"clipboard\",\"text\":\"+1 555-1060-7500\"}"}}},
    {"favourite.txt",
     {{"favourite-fav.dump", Text("David Dunn")}, {"favourite-fav.dump", Text("Alice Anderson")}}},
    {"picture.txt",
     {{"picture-dialog.dump", "window FileDialog \"Select Picture\""},
      {"picture-folder.dump", Text("hills.png")},
      {"picture-folder.dump", Text("sun.png")},
      {"picture-contact.dump", "window JVK_CONTACT_MAIN \"Jvk\""},
      {"picture-contact.dump", "FileDialog", true}}},
    {"edit.txt",
     {{"edit-editor.dump", "window ContactEditor \"Contact\""},
      {"edit-contact.dump", Text("Davidson Dunn")},
      {"edit-list.dump", Text("Davidson Dunn")}}},
    {"new-contact.txt",
     {{"new-contact-editor.dump", "window ContactEditor \"Contact\""},
      {"new-contact-list.dump", "window JVK \"Jvk\""},
      {"new-contact-list.dump", Text("Aaron Abbott")}}},
    {"delete.txt",
     {{"delete-question.dump", Text("Are you sure delete?")},
      {"events", "\"message-box-answer\",\"caption\":\"Jvk\",\"text\":\"Are you sure delete?\",\"answer\":6"},
      {"delete-list.dump", Text("David Dunn"), true},
      {"delete-list.dump", Text("Emma Evans")}}},
    {"details.txt",
     {{"details.dump", "window JVK_DETAIL_MAIN \"Jvk\""},
      {"details.dump", Text("Alice Anderson")},
      {"details.dump", Text("Job title")},
      {"details.dump", Text("Designer")},
      {"details.dump", Text("営業部")}}},
    {"options-ok.txt",
     {{"options-sheet.dump", "window Dialog \"Jvk (Option)\""},
      {"options-sheet.dump", Text("Exit after Tel/Mail")},
      {"options-after.dump", "Jvk (Option)", true},
      {"registry", "\"EXIT_AFTER\"=dword:00000001"}}},
    {"options-cancel.txt",
     {{"options-after.dump", "Jvk (Option)", true}, {"registry", "\"EXIT_AFTER\"=dword:00000001", true}}},
    {"own-number.txt",
     {{"own-number.dump", Text("+819012345678")},
      {"events", "{\"event\":\"message-box\",\"caption\":\"Phone Number\",\"text\":\"+819012345678\""}}},
    {"camera.txt", {{"camera.dump", "window CameraScreen"}, {"events", "{\"event\":\"camera\""}}},
    {"exit.txt",
     {{"exit.dump", "window JVK", true},
      {"exit.dump", "window ShellHome \"Home\""},
      {"events", "{\"event\":\"exit\",\"code\":0}"}}},
    // The README's setting by hand, as written there.
    {"call.txt",
     {{"call-contact.dump", Text("184-+1 555-0100")}, {"events", Call("184-+1 555-0100")}},
     {"240x320"},
     "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n\"PHONE_184\"=dword:00000001\n"},
    // "Int'l Access" on: the sample's CountryCode.txt dials the USA's +1 from Japan as 0101.
    {"call.txt",
     {{"call-contact.dump", Text("0101 555-0100")}, {"events", Call("0101 555-0100")}},
     {"240x320", "480x640"},
     "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n\"INTL_ACCESS\"=dword:00000001\n"},
    // The README's example, as written there: taps at the points of the 240x320 screen.
    {"check.txt",
     {{"menu.dump", Text("+1 555-4478-2428 (Mobile)")},
      {"contact.dump", Text("Alice Anderson")},
      {"events", Call("+1 555-4478-2428")}},
     {"240x320"}},
};

using test_support::Read;

// Runs a program in `folder` with its standard error kept in `errors`; its exit code.
int RunIn(const fs::path& folder, const std::vector<std::string>& arguments, const fs::path& errors) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        FILE* redirected = std::freopen(errors.c_str(), "w", stderr);
        (void)redirected;
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Walkthrough : public ::testing::TestWithParam<Walk> {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("jvk-walk-" + std::to_string(::getpid()));
        fs::create_directories(root_);
    }
    void TearDown() override {
        if (!HasFailure()) RemoveOnceQuiet(root_);
    }
    // The dialler, messaging and mailer programs a walk starts outlive the device, as on the phone, and may
    // still be adding to host/given.txt: the folder goes once they have ended, or is left after two seconds.
    static void RemoveOnceQuiet(const fs::path& folder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::error_code error;
            fs::remove_all(folder, error);
            if (!error) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    fs::path root_;
};

TEST_P(Walkthrough, runs_on_a_fresh_sample_device_and_leaves_what_the_user_asked_for) {
    const Walk& walk = GetParam();
    const std::string source = std::getenv("JVK_SOURCE_DIR");
    const std::string build = std::getenv("JVK_BUILD_DIR");
    for (const char* screen : walk.screens) {
        const fs::path folder = root_ / (std::string(walk.script) + "-" + screen);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path device = folder / "device";
        ASSERT_EQ(RunIn(folder, {"/bin/bash", source + "/scripts/sample-device.sh", device.string(), build},
                        folder / "sample.stderr"),
                  0)
            << Read(folder / "sample.stderr");
        std::ofstream(device / "registry.reg", std::ios::app) << "\n" << walk.settings;
        const int exitCode =
            RunIn(folder,
                  {JVK_PROGRAM, "--headless", "--screen", screen, "--device", device.string(), "--script",
                   source + "/tests/walkthrough/" + walk.script},
                  folder / "jvk.stderr");
        EXPECT_EQ(exitCode, 0) << walk.script << " at " << screen << ": " << Read(folder / "jvk.stderr");
        // Every walk ends by powering off without a script error, and Jvk's saves keep the device's own keys.
        std::vector<Check> checks = walk.checks;
        checks.push_back({"events", "{\"event\":\"power-off\"}"});
        checks.push_back({"events", "\"script-error\"", true});
        checks.push_back({"registry", "[HKEY_LOCAL_MACHINE\\Software\\Device\\Telephony\\Lines\\0]"});
        checks.push_back({"registry", "\"Name\"=\"Cellular Line\""});
        checks.push_back({"registry", "\"MAIL_PATH\"=\"\\\\Program Files\\\\Mailer\\\\mailer.exe\""});
        for (const Check& check : checks) {
            const std::string file = check.file;
            const fs::path path = file == "events"     ? device / "events.jsonl"
                                  : file == "registry" ? device / "registry.reg"
                                                       : folder / file;
            const std::string text = Read(path);
            if (check.absent) {
                EXPECT_THAT(text, Not(HasSubstr(check.holds)))
                    << walk.script << " at " << screen << ", " << file;
            } else {
                EXPECT_THAT(text, HasSubstr(check.holds)) << walk.script << " at " << screen << ", " << file;
            }
        }
    }
}

std::string WalkName(const ::testing::TestParamInfo<Walk>& info) {
    std::string name = info.param.script;
    name = name.substr(0, name.find('.'));
    // A walk run again with settings is named by the first setting it adds.
    const std::string settings = info.param.settings;
    if (const auto quote = settings.find('"'); quote != std::string::npos) {
        name += "_with_" + settings.substr(quote + 1, settings.find('"', quote + 1) - quote - 1);
    }
    for (char& c : name) c = (c == '-') ? '_' : c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(User, Walkthrough, ::testing::ValuesIn(kWalks), WalkName);

// The sample device's maker: what it makes, what it refuses, and the stand-in that shows what it was given.
TEST(SampleDevice, holds_its_files_refuses_a_used_folder_and_shows_what_programs_were_given) {
    const std::string source = std::getenv("JVK_SOURCE_DIR");
    const std::string build = std::getenv("JVK_BUILD_DIR");
    const fs::path folder = fs::temp_directory_path() / ("jvk-sample-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path device = folder / "device";
    const std::string maker = source + "/scripts/sample-device.sh";
    ASSERT_EQ(RunIn(folder, {"/bin/bash", maker, device.string(), build}, folder / "made.stderr"), 0);
    // "日本,+81,0" in Shift-JIS, the device's 8-bit code page.
    EXPECT_THAT(Read(device / "files/Program Files/Jvk/CountryCode.txt"),
                HasSubstr("\x93\xfa\x96\x7b,+81,0"));
    EXPECT_TRUE(fs::exists(device / "files/My Documents/hills.png"));
    EXPECT_TRUE(fs::exists(device / "contacts.db"));

    // A folder that holds anything is never touched.
    const std::string registry = Read(device / "registry.reg");
    EXPECT_NE(RunIn(folder, {"/bin/bash", maker, device.string(), build}, folder / "again.stderr"), 0);
    EXPECT_THAT(Read(folder / "again.stderr"), HasSubstr("already holds a device"));
    EXPECT_EQ(Read(device / "registry.reg"), registry);

    ASSERT_EQ(RunIn(folder, {(device / "host/show-given").string(), "dialler", "+1 555-0100"},
                    folder / "given.stderr"),
              0);
    EXPECT_THAT(Read(folder / "given.stderr"), HasSubstr("the dialler was given: +1\\ 555-0100"));
    EXPECT_EQ(Read(device / "host/given.txt"), "dialler +1\\ 555-0100\n");
    fs::remove_all(folder);
}

// scripts/run.sh without a display says so before it installs or builds anything, and how to run headless.
TEST(RunCommand, without_a_display_says_so_at_once_and_shows_the_headless_way) {
    const std::string source = std::getenv("JVK_SOURCE_DIR");
    const fs::path folder = fs::temp_directory_path() / ("jvk-run-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> environment;  // null: unset
        const char* reason;
    } cases[] = {
        {"none", {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}}, "neither DISPLAY nor WAYLAND_DISPLAY"},
        {"offscreen", {{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "offscreen"}}, "SDL_VIDEODRIVER=offscreen"},
        {"dummy", {{"WAYLAND_DISPLAY", "wayland-0"}, {"SDL_VIDEODRIVER", "dummy"}}, "SDL_VIDEODRIVER=dummy"},
        {"no server",
         {{"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
         "no X server listens on DISPLAY=:97"},
    };
    for (const Case& c : cases) {
        const fs::path errors = folder / "run.stderr";
        pid_t child = ::fork();
        if (child == 0) {
            for (const auto& [name, value] : c.environment) {
                if (value) {
                    ::setenv(name, value, 1);
                } else {
                    ::unsetenv(name);
                }
            }
            ::setenv("DEVICE_DIR", (folder / "never-made").c_str(), 1);
            FILE* redirected = std::freopen(errors.c_str(), "w", stderr);
            (void)redirected;
            const std::string run = source + "/scripts/run.sh";
            ::execl("/bin/bash", "bash", run.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.name;
        const std::string said = Read(errors);
        EXPECT_THAT(said, HasSubstr("there is no display to show Jvk's window on: " + std::string(c.reason)))
            << c.name;
        EXPECT_THAT(said, HasSubstr("--headless --script " + source + "/tests/walkthrough/start.txt"))
            << c.name;
        EXPECT_FALSE(fs::exists(folder / "never-made")) << c.name;
    }
    fs::remove_all(folder);
}

// The README shows the example script and the setting by hand that the walks above run.
TEST(Readme, shows_the_example_script_and_the_setting_as_the_walks_run_them) {
    const std::string source = std::getenv("JVK_SOURCE_DIR");
    const std::string readme = Read(source + "/README.md");
    EXPECT_THAT(readme, HasSubstr(Read(source + "/tests/walkthrough/check.txt")));
    for (const Walk& walk : kWalks) {
        if (*walk.settings) {
            EXPECT_THAT(readme, HasSubstr(walk.settings));
        }
    }
}

}  // namespace
