// The headless device driven by scripts, end to end: a real device process per run.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// What one finished run leaves to check: the exit code, or -1 when a signal ended the process, and
// all it wrote to stderr.
struct Outcome {
    int exitCode;
    std::string errors;
};

// Gives each test a folder of its own. The device name keys a run's files in it: NAME.script,
// NAME.stderr and the device's own folder NAME, so two runs in one test need different names.
class Script : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("jvk-script-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut short may have left files under this name.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the test program (or another device executable of this folder) on a fresh device named `device`
    // with the script text (and, when given, the program's one argument).
    Outcome RunScript(const std::string& device, const std::string& text,
                      const char* programArgument = nullptr,
                      const std::string& executable = "script_test_program") {
        fs::path script = root_ / (device + ".script");
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before the device starts.
        std::ofstream(script, std::ios::binary) << text;
        return RunScriptAt(device, script, programArgument, executable);
    }

    // The same with the script file at `script`, which need not exist.
    Outcome RunScriptAt(const std::string& device, const fs::path& script,
                        const char* programArgument = nullptr,
                        const std::string& executable = "script_test_program") {
        fs::path errors = root_ / (device + ".stderr");
        // JVK_BUILD_DIR must be set, because a std::string cannot be built from a null pointer.
        std::string program = std::string(std::getenv("JVK_BUILD_DIR")) + "/platform/device/" + executable;
        pid_t child = ::fork();
        // The child sends its stderr to the file, then becomes the device. execl stops at the
        // first null, so without a program argument the list ends where "--" would stand. Exit
        // code 127 is reached only when execl fails.
        if (child == 0) {
            FILE* redirected = std::freopen(errors.c_str(), "w", stderr);
            (void)redirected;
            ::execl(program.c_str(), program.c_str(), "--headless", "--device", (root_ / device).c_str(),
                    "--script", script.c_str(), programArgument ? "--" : nullptr, programArgument,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The errors are read only after waitpid, when the child can write no more. A crash gives
        // -1, so it cannot pass for the 0 of a good run.
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(errors)};
    }

    static std::string Read(const fs::path& path) {
        // A file that cannot be opened reads as empty text.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::stringstream in(text);
        // The newline that ends the text adds no empty line: "a\nb\n" gives two lines, so back()
        // is the last line written.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The 8-bit red, green and blue at (x, y) of a PNG file.
    static std::array<int, 3> PixelOf(const fs::path& path, int x, int y) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        // No real channel is negative, so an unreadable picture matches no expected colour.
        if (!png_image_begin_read_from_file(&image, path.c_str())) return {-1, -1, -1};
        // The format must be set before the size is taken: PNG_IMAGE_SIZE depends on it, and
        // libpng converts the pixels to these three bytes each.
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        // Rows are packed without padding, since the stride passed is 0. In a picture 240 wide,
        // (200, 40) starts at (40 * 240 + 200) * 3 = 29400.
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    fs::path root_;
};

TEST_F(Script, tap_type_dump_and_snapshot_are_the_same_on_every_run) {
    // The tap lands in the entry field and gives it the focus. "Taro Yx" loses its x to the back
    // key, then "amada" makes it "Taro Yamada". Only the output paths differ between runs.
    auto script = [&](const std::string& name) {
        return "# type into the entry field\n"
               "settle\n"
               "tap 50 50\n"
               "type Taro Yx\n"
               "key back\n"
               "type amada\n"
               "wait 100\n"
               "settle\n"
               "dump " +
               (root_ / (name + ".txt")).string() + "\n" + "snapshot " + (root_ / (name + ".png")).string() +
               "\n";
    };
    Outcome first = RunScript("one", script("one"));
    Outcome second = RunScript("two", script("two"));
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    std::vector<std::string> dump = Lines(Read(root_ / "one.txt"));
    EXPECT_THAT(dump, testing::Contains("window TypingTest \"Typing\" (0,26)-(240,320) visible foreground"));
    // The field is made at (10,10), sized 200 by 30, in a frame whose top is at 26: hence 36 to 66
    // down and 10 to 210 across.
    EXPECT_THAT(dump, testing::Contains("  window TypingEntry \"\" (10,36)-(210,66) visible focus"));
    EXPECT_THAT(dump, testing::Contains(testing::StartsWith("text \"Taro Yamada\" (10,")));
    EXPECT_THAT(dump, testing::Contains(testing::StartsWith("text \"Typing\" (")));  // the top bar's title
    EXPECT_EQ(dump.back(), "cursor arrow");
    EXPECT_EQ(Read(root_ / "one.png"), Read(root_ / "two.png"));
    EXPECT_EQ(Read(root_ / "one.txt"), Read(root_ / "two.txt"));
    // This point is inside the field but far right of the short text, so it shows the plain fill.
    EXPECT_EQ(PixelOf(root_ / "one.png", 200, 40), (std::array<int, 3>{255, 255, 0}));  // the entry's face
    // The script never asks for power-off; it comes from reaching the script's end.
    EXPECT_THAT(Read(root_ / "one" / "events.jsonl"), HasSubstr("\"power-off\""));
}

TEST_F(Script, the_top_bar_button_closes_a_window_or_confirms_one_that_asks_for_ok) {
    struct Case {
        const char* name;
        const char* argument;
        const char* button;    // what the top bar shows at its right
        const char* afterTap;  // a dump line after tapping it ("" when the window must be gone)
    } cases[] = {
        {"close", nullptr, "X", ""},
        {"ok", "ok", "ok", "window TypingTest \"command 1,0\" (0,26)-(240,320) visible focus foreground"},
    };
    for (const Case& c : cases) {
        const std::string before = (root_ / (std::string(c.name) + "-before.txt")).string();
        const std::string after = (root_ / (std::string(c.name) + "-after.txt")).string();
        // The tap at (230, 13) is above the window's top edge at 26 and near the right edge at
        // 240, where the button is. The second settle lets the program act on it before the dump.
        Outcome run = RunScript(
            c.name, "settle\ndump " + before + "\ntap 230 13\nsettle\ndump " + after + "\n", c.argument);
        ASSERT_EQ(run.exitCode, 0) << c.name << run.errors;
        std::vector<std::string> shown = Lines(Read(before));
        EXPECT_THAT(shown, testing::Contains(testing::StartsWith("text \"" + std::string(c.button) + "\" (")))
            << c.name;
        // Each case also rules out the other case's button, so showing both would fail.
        const char* other = std::string(c.button) == "X" ? "ok" : "X";
        EXPECT_THAT(
            shown,
            testing::Not(testing::Contains(testing::StartsWith("text \"" + std::string(other) + "\" ("))))
            << c.name;
        std::vector<std::string> later = Lines(Read(after));
        if (*c.afterTap) {
            EXPECT_THAT(later, testing::Contains(c.afterTap)) << c.name;
        } else {
            EXPECT_THAT(later, testing::Not(testing::Contains(testing::HasSubstr("window TypingTest"))))
                << c.name;
        }
    }
}

TEST_F(Script, a_bad_line_stops_the_script_with_its_line_number) {
    struct Case {
        const char* name;
        std::string text;
        int line;
    } cases[] = {
        {"unknown", "settle\n# fine\nfly 1 2\nsettle\n", 3},
        {"missing", "tap 10\n", 1},
        {"offscreen", "settle\nsettle\ntap 240 10\n", 3},
        {"huge", "wait 123456789012345678901234567890\n", 1},
        {"binary", std::string("settle\n\x01\x02\xff\n", 11), 2},
    };
    for (const Case& c : cases) {
        Outcome run = RunScript(c.name, c.text);
        EXPECT_NE(run.exitCode, 0) << c.name;
        EXPECT_THAT(run.errors, HasSubstr("line " + std::to_string(c.line) + ":")) << c.name;
        EXPECT_THAT(Read(root_ / c.name / "events.jsonl"), HasSubstr("\"script-error\"")) << c.name;
        EXPECT_THAT(Read(root_ / c.name / "events.jsonl"), HasSubstr("\"line\":" + std::to_string(c.line)))
            << c.name;
    }
}

TEST_F(Script, a_script_that_cannot_be_read_is_named_with_the_reason) {
    const fs::path missing = root_ / "no-such-script.txt";
    // RunScript would create the file, so the path is given directly.
    Outcome run = RunScriptAt("missing", missing);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.errors, HasSubstr(missing.string() + ": cannot be read: No such file or directory"));
    EXPECT_THAT(run.errors, testing::Not(HasSubstr("line 0")));
    EXPECT_THAT(Read(root_ / "missing" / "events.jsonl"), HasSubstr("\"script-error\""));
}

TEST_F(Script, the_full_device_starts_every_service_and_dumps_the_input_method) {
    struct Case {
        const char* executable;
        const char* shows;  // a dump line
    } cases[] = {
        {"jvk-device", "window ShellHome \"Home\" (0,26)-(240,320) visible"},
        {"standard_services_test_program",
         "window STATIC \"store ok imaging ok\" (0,26)-(240,320) visible focus foreground"},
    };
    // The executable's name also names the device and the dump, which keeps the two runs apart.
    for (const Case& c : cases) {
        const std::string dump = (root_ / (std::string(c.executable) + ".txt")).string();
        Outcome run = RunScript(c.executable, "settle\ndump " + dump + "\n", nullptr, c.executable);
        ASSERT_EQ(run.exitCode, 0) << c.executable << run.errors;
        std::vector<std::string> lines = Lines(Read(dump));
        EXPECT_THAT(lines, testing::Contains(c.shows)) << c.executable;
        // The next check reads the second line from the end, so a shorter dump must stop the test
        // here.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "ime open") << c.executable;
        EXPECT_EQ(lines.back(), "cursor arrow") << c.executable;
    }
}

TEST_F(Script, a_thread_asleep_on_the_device_clock_wakes_when_the_clock_reaches_its_time) {
    // The program's thread sleeps 1000 ms three times. At 1500 only the first sleep is over; at
    // 2000 the second is due exactly, which counts as reached; settle runs through all three.
    struct Case {
        const char* name;
        const char* command;
        const char* title;  // the window's title after the command
    } cases[] = {
        {"settle", "settle", "slept 3"},
        {"wait", "wait 1500", "slept 1"},
        {"waits", "wait 2000", "slept 2"},
    };
    for (const Case& c : cases) {
        const std::string dump = (root_ / (std::string(c.name) + ".txt")).string();
        // The dump directly follows the command, before the closing settle can let further sleeps
        // end and change the title.
        Outcome run = RunScript(c.name, std::string(c.command) + "\ndump " + dump + "\nsettle\n", "sleeper");
        ASSERT_EQ(run.exitCode, 0) << c.name << run.errors;
        EXPECT_THAT(Lines(Read(dump)), testing::Contains(testing::StartsWith("window TypingTest \"" +
                                                                             std::string(c.title) + "\"")))
            << c.name;
    }
}

// Under the thread sanitizer this shows that dumps and snapshots read the screen safely while it is drawn on.
TEST_F(Script, dumps_and_snapshots_may_be_taken_while_a_program_draws) {
    // No settle stands between these commands, as it would wait for the painting to finish and
    // nothing would overlap.
    std::string script;
    for (int i = 0; i < 20; ++i) {
        script += "dump " + (root_ / ("d" + std::to_string(i) + ".txt")).string() + "\n";
        script += "snapshot " + (root_ / ("s" + std::to_string(i) + ".png")).string() + "\n";
    }
    Outcome run = RunScript("painter", script + "settle\n", "painter");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (int i = 0; i < 20; ++i) {
        const std::string dump = Read(root_ / ("d" + std::to_string(i) + ".txt"));
        // The cursor line comes last, so finding it shows that the dump was written to its end.
        // What was painted by then depends on timing and is not compared.
        EXPECT_EQ(Lines(dump).back(), "cursor arrow") << i;
        EXPECT_TRUE(fs::exists(root_ / ("s" + std::to_string(i) + ".png"))) << i;
    }
}

}  // namespace
