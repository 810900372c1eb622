// Jvk in the device's real SDL window on a private X server: after Exit the home screen offers Jvk again,
// and a tap on it starts Jvk anew, showing the same first screen as before; a second Jvk on the same
// device ends at once. Skipped where there is no Xvfb.
#include <gmock/gmock.h>

#include "tests/app/jvk_run.h"
#include "tests/window/x_session.h"

namespace {

using namespace jvk_test;

constexpr std::uint32_t White = 0xFFFFFF;
// The home screen's first entry (the ended program) and the middle of the left soft key, on 240x320.
constexpr int HomeEntryX = 60, HomeEntryY = 73;
constexpr int SoftKeyX = 60, SoftKeyY = 307;

bool SameScreen(const xtest::Image& window, const Snapshot& screen) {
    return window.width == screen.width && window.height == screen.height && window.pixels == screen.pixels;
}

int ExitEvents(const fs::path& device) {
    const std::string events = Read(device / "events.jsonl");
    int count = 0;
    for (std::size_t at = 0; (at = events.find("{\"event\":\"exit\"", at)) != std::string::npos; ++at)
        ++count;
    return count;
}

TEST_F(JvkRun, after_exit_a_tap_on_jvk_in_the_home_screen_starts_it_again) {
    xtest::XServer server(480, 640);
    if (!server.Running()) GTEST_SKIP() << server.Problem();
    xtest::XClient client(server.Name());
    ASSERT_TRUE(client.Connected() && client.HasTestExtension());

    // The first screen and where the menu's Exit is, from a headless run of a device like it.
    Import("reference", 3);
    Import("phone", 3);
    const fs::path first = File("first.png");
    const std::string menu = File("menu.txt");
    ASSERT_EQ(
        RunScript("reference", "settle\nsnapshot " + first.string() + "\nsoftkey 2\ndump " + menu + "\n")
            .exitCode,
        0);
    const Snapshot firstScreen = ReadSnapshot(first);
    const std::optional<Rect> exitItem = TextRect(Read(menu), "Exit (Ver0.0.7-003)");
    const std::optional<Rect> menuKey = TextRect(Read(menu), "Menu");
    ASSERT_TRUE(exitItem && menuKey && !firstScreen.pixels.empty());

    xtest::HostProcess jvk(server.Name(), {Program("app/jvk"), "--device", Device("phone").string()});
    ASSERT_TRUE(jvk.Started());
    Window window = 0;
    auto showsFirstScreen = [&] {
        window = client.FindWindow("Jvk");
        return window != 0 && SameScreen(client.Read(window), firstScreen);
    };
    ASSERT_TRUE(xtest::WaitUntil(showsFirstScreen)) << "Jvk's first screen never showed";

    client.Click(window, menuKey->CentreX(), menuKey->CentreY());
    xtest::WaitUntil([&] { return !SameScreen(client.Read(window), firstScreen); });  // the menu is open
    client.Click(window, exitItem->CentreX(), exitItem->CentreY());
    // Ended: its exit event, and the home screen where the menu bar was.
    ASSERT_TRUE(xtest::WaitUntil([&] {
        const xtest::Image shown = client.Read(window);
        return ExitEvents(Device("phone")) == 1 && shown.width > SoftKeyX &&
               shown.At(SoftKeyX, SoftKeyY) == White;
    })) << "Exit did not end Jvk";
    EXPECT_EQ(jvk.ExitCode(), -1);  // the device runs on

    client.Click(window, HomeEntryX, HomeEntryY);
    EXPECT_TRUE(xtest::WaitUntil(showsFirstScreen)) << "Jvk did not start again";
    EXPECT_EQ(ExitEvents(Device("phone")), 1);
    EXPECT_EQ(jvk.ExitCode(), -1);
}

// A second Jvk started in a window on the same device brings the first forward and ends with 0, without
// a device window of its own staying open.
TEST_F(JvkRun, a_second_jvk_in_a_window_brings_the_first_forward_and_ends) {
    xtest::XServer server(480, 640);
    if (!server.Running()) GTEST_SKIP() << server.Problem();
    xtest::XClient client(server.Name());
    ASSERT_TRUE(client.Connected());
    Import("phone", 3);
    const std::vector<std::string> start = {Program("app/jvk"), "--device", Device("phone").string()};
    // SDL's X and D-Bus libraries leave allocations behind at exit; under a leak checker they would
    // change the exit code of the process that ends.
    ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    xtest::HostProcess first(server.Name(), start);
    ASSERT_TRUE(xtest::WaitUntil([&] { return client.FindWindow("Jvk") != 0; }));
    const fs::path run = Device("phone") / "run";
    // The first shares its windows once its socket is there.
    ASSERT_TRUE(xtest::WaitUntil([&] { return fs::exists(run) && !fs::is_empty(run); }));

    xtest::HostProcess second(server.Name(), start);
    EXPECT_TRUE(xtest::WaitUntil([&] { return second.ExitCode() >= 0; })) << "the second Jvk stayed";
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(first.ExitCode(), -1);
    EXPECT_EQ(Read(Device("phone") / "events.jsonl"), "{\"event\":\"exit\",\"code\":0}\n");  // the second's
}

}  // namespace
