// Jvk's start on a fresh device: the loading dialog until the load is complete, one instance per device,
// closing that only hides, and the exit that ends the program.
#include <chrono>
#include <thread>

#include "tests/app/jvk_run.h"

namespace {

using namespace jvk_test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST_F(JvkRun, the_loading_dialog_shows_until_the_load_is_complete_then_the_first_tab) {
    struct Case {
        const char* device;
        int contacts;
    } cases[] = {{"empty", 0}, {"three-hundred", 300}};
    for (const Case& c : cases) {
        if (c.contacts > 0) Import(c.device, c.contacts);
        const std::string loading = File(std::string(c.device) + "-loading.txt");
        const std::string loaded = File(std::string(c.device) + "-loaded.txt");
        // The first poll comes 50 ms after the dialog opened; the load has ended by then.
        const std::string guarded = File(std::string(c.device) + "-guarded.txt");
        Outcome run = RunScript(c.device, "dump " + loading + "\nwait 50\ndump " + loaded +
                                              "\nwait 1000\ndump " + guarded + "\n");
        ASSERT_EQ(run.exitCode, 0) << c.device << run.errors;

        const std::string during = Read(loading);
        ASSERT_TRUE(WindowLine(during, "Dialog")) << c.device << during;
        EXPECT_THAT(*WindowLine(during, "Dialog"), HasSubstr("visible focus foreground")) << c.device;
        EXPECT_TRUE(TextRect(during, "Loading...")) << c.device;
        EXPECT_THAT(*WindowLine(during, "JVK"), HasSubstr("disabled")) << c.device;  // the dialog is modal

        const std::string after = Read(loaded);
        EXPECT_FALSE(WindowLine(after, "Dialog")) << c.device << after;
        EXPECT_THAT(Lines(after), Contains("window JVK \"Jvk\" (0,26)-(240,294) visible foreground"))
            << c.device;
        EXPECT_THAT(Lines(after), Contains("  window SysListView32 \"\" (0,59)-(240,294) visible focus"))
            << c.device;
        EXPECT_EQ(TextRect(after, "Aoi A000").has_value(), c.contacts > 0) << c.device;
        // Within a second in front, Jvk has switched the input method off.
        EXPECT_THAT(Lines(after), Contains("ime open")) << c.device;
        EXPECT_THAT(Lines(Read(guarded)), Contains("ime closed")) << c.device;
    }
}

// Waits for a dump the other process is writing: it is whole once its last line, the cursor, is there.
std::string AwaitDump(const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        std::string text = Read(path);
        if (text.find("\ncursor ") != std::string::npos || std::chrono::steady_clock::now() > deadline)
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The first Jvk reads its script from a pipe, so the test decides when it goes on: after its X has hidden
// it, a second start on the same device must bring it forward and end at once with 0.
TEST_F(JvkRun, closing_only_hides_jvk_and_a_second_start_brings_it_forward_and_exits_0) {
    Import("phone", 3);
    const fs::path pipe = root_ / "first.script";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    pid_t first = Start("phone", {"--script", pipe.string()});
    const int script = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(script, 0);
    auto send = [&](const std::string& lines) {
        ASSERT_EQ(::write(script, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    };
    send("settle\ntap 226 13\nsettle\ndump " + File("hidden.txt") + "\n");  // the top bar's X
    const std::string hidden = AwaitDump(File("hidden.txt"));
    ASSERT_TRUE(WindowLine(hidden, "JVK")) << hidden;
    EXPECT_THAT(*WindowLine(hidden, "JVK"), Not(HasSubstr("visible")));
    EXPECT_THAT(Lines(hidden), Contains(StartsWith("window ShellHome \"Home\" (0,26)-(240,320) visible")));

    Outcome second = Finish("phone", Start("phone", {}));
    EXPECT_EQ(second.exitCode, 0) << second.errors;

    send("settle\ndump " + File("shown.txt") + "\n");
    ::close(script);
    Outcome firstRun = Finish("phone", first);
    ASSERT_EQ(firstRun.exitCode, 0) << firstRun.errors;
    EXPECT_THAT(Lines(Read(File("shown.txt"))),
                Contains("window JVK \"Jvk\" (0,26)-(240,294) visible foreground"));
    // The second start ended at once, the first when its script did; both with 0.
    std::vector<std::string> events = Lines(Events("phone"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "{\"event\":\"exit\",\"code\":0}"), 2);
}

// Both programs name themselves in what they say about a bad command line.
TEST_F(JvkRun, a_bad_option_is_named_with_the_program_and_its_usage) {
    for (const std::string program : {"jvk", "jvk-device"}) {
        const std::string path = Program(program == "jvk" ? "app/jvk" : "platform/device/jvk-device");
        const std::string errors = File(program + ".stderr");
        const int status = std::system((path + " --bogus 2> " + errors).c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << program;
        EXPECT_EQ(Read(errors), program + ": unknown option: --bogus\nusage: " + program +
                                    " [OPTIONS] [-- PROGRAM ARGUMENTS...]\n" +
                                    Read(errors).substr(Read(errors).find("  --device")))
            << program;
    }
}

}  // namespace
