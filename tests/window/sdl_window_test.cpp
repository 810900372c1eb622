// The device's SDL window on a private X server, met as a user meets it: the window opens at its zoom and
// shows the screen pixel for pixel, clicks and keys that go through the X server reach the device, and in
// Jvk a tapped row opens its contact and a tapped number is called; closing the window or losing the X
// server powers the device off, and a device with no display to show its window on says so and ends.
// The tests that need Xvfb are skipped without it.
#include <X11/keysym.h>
#include <png.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/support/files.h"
#include "tests/window/x_session.h"

namespace {

namespace fs = std::filesystem;
using xtest::Image;

constexpr int kZoom = 2;
constexpr std::uint32_t kYellow = 0xFFFF00;  // the test program's entry field
constexpr std::uint32_t kWhite = 0xFFFFFF;   // the home screen

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Short: the device's socket lies in it, and a socket's path has little room.
        static int tests = 0;
        root_ = fs::temp_directory_path() /
                ("jvk-window-" + std::to_string(::getpid()) + "-" + std::to_string(++tests));
        fs::remove_all(root_);
        fs::create_directories(root_);
        if (!server_.Running()) GTEST_SKIP() << server_.Problem();
        client_.emplace(server_.Name());
    }
    void TearDown() override { fs::remove_all(root_); }

    // The device's screen after a headless run of `program` on a fresh device, from its snapshot.
    Image HeadlessScreen(const std::string& program) {
        return HeadlessScreens(program, root_ / "headless", {""}).front();
    }

    // The screens after each step of a headless run of `program` on `device`: each step is script lines
    // followed by a settle and a snapshot.
    std::vector<Image> HeadlessScreens(const std::string& program, const fs::path& device,
                                       const std::vector<std::string>& steps) {
        const fs::path script = root_ / "snapshots.txt";
        std::ofstream lines(script);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            lines << steps[i] << "settle\nsnapshot " << (root_ / (std::to_string(i) + ".png")).string()
                  << "\n";
        }
        lines.close();
        xtest::HostProcess run(server_.Name(), {program, "--headless", "--device", device.string(),
                                                "--script", script.string()});
        EXPECT_TRUE(xtest::WaitUntil([&] { return run.ExitCode() >= 0; }));
        EXPECT_EQ(run.ExitCode(), 0);
        std::vector<Image> screens;
        for (std::size_t i = 0; i < steps.size(); ++i)
            screens.push_back(ReadPng(root_ / (std::to_string(i) + ".png")));
        return screens;
    }

    // A new sample device (scripts/sample-device.sh) in `device`.
    void MakeSampleDevice(const fs::path& device) {
        const char* source = std::getenv("JVK_SOURCE_DIR");
        const char* build = std::getenv("JVK_BUILD_DIR");
        ASSERT_TRUE(source != nullptr && build != nullptr)
            << "run by ctest, which names the source and build";
        xtest::HostProcess run(
            server_.Name(),
            {"/bin/bash", std::string(source) + "/scripts/sample-device.sh", device.string(), build});
        ASSERT_TRUE(xtest::WaitUntil([&] { return run.ExitCode() >= 0; }));
        ASSERT_EQ(run.ExitCode(), 0);
    }

    static Image ReadPng(const fs::path& path) {
        Image image;
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
        png.format = PNG_FORMAT_RGB;
        std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
        if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return image;
        image.width = static_cast<int>(png.width);
        image.height = static_cast<int>(png.height);
        for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
            image.pixels.push_back(
                static_cast<std::uint32_t>(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]));
        }
        return image;
    }

    // Whether the window shows the screen pixel for pixel at its zoom; when not, mismatch_ says how.
    bool Shows(Window window, const Image& screen) {
        const Image shown = client_->Read(window);
        if (shown.width != screen.width * kZoom || shown.height != screen.height * kZoom) {
            mismatch_ = "the window is " + std::to_string(shown.width) + "x" + std::to_string(shown.height) +
                        ", the screen at its zoom " + std::to_string(screen.width * kZoom) + "x" +
                        std::to_string(screen.height * kZoom);
            return false;
        }
        int different = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x)
                different += shown.At(x, y) != screen.At(x / kZoom, y / kZoom);
        }
        mismatch_ = std::to_string(different) + " pixels differ";
        return different == 0;
    }

    // The device window's pixel showing screen point (x, y).
    std::uint32_t ScreenPixel(Window window, int x, int y) {
        Image image = client_->Read(window);
        if (image.width <= x * kZoom || image.height <= y * kZoom) return 0xFFFFFFFF;
        return image.At(x * kZoom + kZoom / 2, y * kZoom + kZoom / 2);
    }

    // Waits for the device's window to show; 0 when it never does.
    Window DeviceWindow() {
        Window window = 0;
        xtest::WaitUntil([&] { return (window = client_->FindWindow("Jvk")) != 0; });
        return window;
    }

    fs::path root_;
    std::string mismatch_;
    xtest::XServer server_{1024, 1400};
    std::optional<xtest::XClient> client_;  // ended before the server is, which it would not survive
};

using test_support::Read;

TEST_F(SdlWindow, the_window_opens_at_its_zoom_and_shows_the_screen_pixel_for_pixel) {
    const Image screen = HeadlessScreen(JVK_TEST_PROGRAM);
    ASSERT_EQ(screen.width, 240);
    ASSERT_EQ(screen.height, 320);
    xtest::HostProcess device(server_.Name(), {JVK_TEST_PROGRAM, "--device", (root_ / "device").string(),
                                               "--zoom", std::to_string(kZoom)});
    ASSERT_TRUE(client_->Connected());
    const Window window = DeviceWindow();
    ASSERT_NE(window, 0u) << "no window titled Jvk on " << server_.Name();
    EXPECT_TRUE(xtest::WaitUntil([&] { return Shows(window, screen); })) << mismatch_;
}

TEST_F(SdlWindow, clicks_and_keys_through_the_x_server_reach_the_device) {
    ASSERT_TRUE(client_->HasTestExtension());
    xtest::HostProcess device(server_.Name(), {JVK_TEST_PROGRAM, "--device", (root_ / "device").string(),
                                               "--zoom", std::to_string(kZoom)});
    const Window window = DeviceWindow();
    ASSERT_NE(window, 0u);
    // The entry field spans (10,36)-(210,66) of the screen; the text it is given starts at its left.
    ASSERT_TRUE(xtest::WaitUntil([&] { return ScreenPixel(window, 100, 50) == kYellow; }));
    auto entryHasText = [&] {
        Image image = client_->Read(window);
        for (int y = 40 * kZoom; y < 62 * kZoom; ++y) {
            for (int x = 12 * kZoom; x < 60 * kZoom; ++x) {
                if (image.width > x && image.height > y && image.At(x, y) != kYellow) return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(entryHasText());

    client_->Click(window, 100 * kZoom, 50 * kZoom);  // the tap gives the entry the focus
    // A key pressed before the tap has been handled goes elsewhere, so the key is pressed again now and then.
    int polls = 0;
    EXPECT_TRUE(xtest::WaitUntil([&] {
        if (polls++ % 20 == 0) client_->PressKey(XK_W);
        return entryHasText();
    })) << "typed keys never reached the entry";

    // The top bar's X closes the program's window, and the home screen shows.
    client_->Click(window, (240 - 13) * kZoom, 13 * kZoom);
    EXPECT_TRUE(xtest::WaitUntil([&] { return ScreenPixel(window, 200, 60) == kWhite; }));
    EXPECT_EQ(device.ExitCode(), -1) << "the device ended instead of showing its home screen";
}

TEST_F(SdlWindow, a_row_tapped_through_the_x_server_opens_its_contact_and_a_tapped_number_is_called) {
    ASSERT_TRUE(client_->HasTestExtension());
    const fs::path headless = root_ / "headless", device = root_ / "device";
    MakeSampleDevice(headless);
    MakeSampleDevice(device);
    // Alice Anderson's row is the second of the first tab; her contact's first row is her mobile.
    const std::vector<Image> screens = HeadlessScreens(JVK_PROGRAM, headless, {"", "tap 120 120\n"});
    ASSERT_EQ(screens.size(), 2u);
    xtest::HostProcess jvk(server_.Name(),
                           {JVK_PROGRAM, "--device", device.string(), "--zoom", std::to_string(kZoom)});
    const Window window = DeviceWindow();
    ASSERT_NE(window, 0u);
    // The first frame waits for the whole load, which a sanitizer build on a busy machine makes slow.
    ASSERT_TRUE(xtest::WaitUntil([&] { return Shows(window, screens[0]); }, std::chrono::seconds(60)))
        << "the list: " << mismatch_;

    client_->Click(window, 120 * kZoom, 120 * kZoom);
    EXPECT_TRUE(xtest::WaitUntil([&] { return Shows(window, screens[1]); }))
        << "Alice Anderson's contact: " << mismatch_;

    client_->Click(window, 120 * kZoom, 85 * kZoom);
    const std::string call = "{\"event\":\"call\",\"number\":\"+1 555-4478-2428\"}";
    EXPECT_TRUE(xtest::WaitUntil([&] {
        return Read(device / "events.jsonl").find(call) != std::string::npos;
    })) << "no "
        << call;
    EXPECT_EQ(jvk.ExitCode(), -1);
}

// The ways a window ends from outside the device: each powers it off as the user's Exit would, and
// the process ends by itself.
struct Ending {
    const char* name;
    void (*end)(std::optional<xtest::XClient>& client, xtest::XServer& server, Window window);
};
const Ending kEndings[] = {
    {"the_window_manager_closes_the_window",
     [](std::optional<xtest::XClient>& client, xtest::XServer&, Window window) { client->Close(window); }},
    {"the_x_server_goes_away",
     [](std::optional<xtest::XClient>& client, xtest::XServer& server, Window) {
         client.reset();
         server.Stop();
     }},
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class SdlWindowEnding : public SdlWindow, public ::testing::WithParamInterface<Ending> {};

TEST_P(SdlWindowEnding, powers_the_device_off_and_ends_the_process_cleanly) {
    const Image first = HeadlessScreen(JVK_PROGRAM);
    const fs::path device = root_ / "device", errors = root_ / "errors.txt";
    // SDL, D-Bus and the Xlib that SDL unloads leave blocks behind at the end, which a leak check would
    // count against the device; its own leaks are checked in its headless runs.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck =
        std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
    xtest::HostProcess jvk(server_.Name(),
                           {JVK_PROGRAM, "--device", device.string(), "--zoom", std::to_string(kZoom)},
                           {noLeakCheck}, errors.string());
    const Window window = DeviceWindow();
    ASSERT_NE(window, 0u);
    // Ended while Jvk shows its first screen, with all its threads running.
    ASSERT_TRUE(xtest::WaitUntil([&] { return Shows(window, first); }))
        << "Jvk's first screen: " << mismatch_;

    GetParam().end(client_, server_, window);
    ASSERT_TRUE(xtest::WaitUntil([&] { return jvk.ExitCode() >= 0; })) << "the device did not end";
    EXPECT_EQ(jvk.ExitCode(), 0);
    EXPECT_THAT(Read(device / "events.jsonl"), ::testing::HasSubstr("{\"event\":\"power-off\""));
    const std::string said = Read(errors);
    EXPECT_THAT(said, ::testing::Not(::testing::HasSubstr("terminate called")));
    if (jvk.ExitCode() != 0) ADD_FAILURE() << "the device said:\n" << said;
}

INSTANTIATE_TEST_SUITE_P(, SdlWindowEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a display that shows its window, the device ends at once, naming the problem and the headless
// command line, instead of waiting unseen. Display :4095 has no server.
TEST(NoDisplay, the_device_names_the_problem_and_how_to_run_headless_and_fails) {
    const xtest::XServer server(240, 320);  // where there is one, a display that works is ignored too
    const std::string live = server.Running() ? server.Name() : ":4095";
    struct Case {
        std::string display;
        std::vector<std::string> environment;
        std::string problem;
    };
    const Case cases[] = {
        {":4095", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, "neither DISPLAY nor WAYLAND_DISPLAY"},
        {":4095", {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, "no display answers at DISPLAY=:4095"},
        {live, {"SDL_VIDEODRIVER=offscreen"}, "SDL_VIDEODRIVER=offscreen shows no window"},
        {live, {"SDL_VIDEODRIVER=dummy"}, "SDL_VIDEODRIVER=dummy shows no window"},
    };
    const fs::path root = fs::temp_directory_path() / ("jvk-no-display-" + std::to_string(::getpid()));
    fs::create_directories(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const fs::path errors = root / "errors.txt";
        xtest::HostProcess jvk(c.display, {JVK_PROGRAM, "--device", (root / "device").string()},
                               c.environment, errors.string());
        ASSERT_TRUE(xtest::WaitUntil([&] { return jvk.ExitCode() >= 0; })) << "the device waits unseen";
        EXPECT_NE(jvk.ExitCode(), 0);
        const std::string said = Read(errors);
        EXPECT_THAT(said, ::testing::HasSubstr("jvk: no display for the device window: " + c.problem));
        EXPECT_THAT(said, ::testing::HasSubstr("jvk --headless --script FILE"));
    }
    fs::remove_all(root);
}

}  // namespace
