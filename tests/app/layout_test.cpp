// Where the main window puts things on each screen: its rectangle above the menu bar, the list below the
// 33-pixel tab strip (both times ScaleFactor), the row heights of both row styles, and the list's lower
// edge following the input panel.
#include "tests/app/jvk_run.h"

namespace {

using namespace jvk_test;
using ::testing::Contains;

constexpr std::array<int, 3> White{255, 255, 255};

TEST_F(JvkRun, each_screen_lays_out_the_main_window_the_menu_bar_the_list_and_its_rows) {
    struct Case {
        const char* screen;
        int width, height, scale;
        int pictureRow, simpleRow;
    } cases[] = {
        {"240x320", 240, 320, 1, 41, 22},
        {"320x240", 320, 240, 1, 41, 22},
        {"480x640", 480, 640, 2, 81, 43},
    };
    for (const Case& c : cases) {
        for (bool picture : {true, false}) {
            const std::string device = std::string(c.screen) + (picture ? "-picture" : "-simple");
            if (!picture) PresetSettings(device, "\"LIST_FORMAT\"=dword:00000000\n");
            Import(device, 3);
            const fs::path snapshot = File(device + ".png");
            const std::string dump = File(device + ".txt");
            Outcome run = RunScript(device, "settle\nsnapshot " + snapshot.string() + "\ndump " + dump + "\n",
                                    {"--screen", c.screen, "--bpp", "32"});
            ASSERT_EQ(run.exitCode, 0) << device << run.errors;
            const std::string shown = Read(dump);
            const int top = 26 * c.scale;                // below the top bar
            const int barTop = c.height - 26 * c.scale;  // the menu bar's top
            const int listTop = top + 33 * c.scale;      // below the tab strip
            EXPECT_EQ(WindowRect(shown, "JVK"), (Rect{0, top, c.width, barTop})) << device;
            EXPECT_EQ(WindowRect(shown, "MenuBar"), (Rect{0, barTop, c.width, c.height})) << device;
            EXPECT_EQ(WindowRect(shown, "SysListView32"), (Rect{0, listTop, c.width, barTop})) << device;
            // A row without a picture shows the placeholder icon of the scale, 32 or 64 pixels square (its
            // drawing may leave the outermost pixel clear).
            if (picture) {
                const Rect icon = InkBounds(snapshot, Rect{0, listTop, 40 * c.scale, listTop + 40 * c.scale});
                for (int side : {icon.right - icon.left, icon.bottom - icon.top}) {
                    EXPECT_GE(side, 30 * c.scale) << device;
                    EXPECT_LE(side, 32 * c.scale) << device;
                }
            }
            // Pixels: the list begins right below the strip, the bar right below the list.
            const int x = c.width - 3;
            EXPECT_NE(PixelOf(snapshot, x, listTop - 1), White) << device;
            EXPECT_EQ(PixelOf(snapshot, x, listTop), White) << device;
            EXPECT_EQ(PixelOf(snapshot, c.width / 2, barTop - 1), White) << device;
            EXPECT_NE(PixelOf(snapshot, c.width / 2, barTop), White) << device;
            // Consecutive rows are one row height apart.
            auto first = TextRect(shown, "Aoi A000");
            auto second = TextRect(shown, "Aoi A001");
            ASSERT_TRUE(first && second) << device << shown;
            EXPECT_EQ(second->top - first->top, picture ? c.pictureRow : c.simpleRow) << device;
        }
    }
}

// The panel's button is between the soft keys; switching the row style makes a new list, which must end
// at the panel too ("Browse Mode" and its "Simple" where the menus show them at 240x320).
TEST_F(JvkRun, the_list_ends_at_the_input_panel_while_it_is_open) {
    const std::string opened = File("opened.txt");
    const std::string switched = File("switched.txt");
    const std::string closed = File("closed.txt");
    const std::string simpleByStylus = "softkey 2\ntap 154 169\ntap 54 236\n";
    Outcome run =
        RunScript("phone", "settle\ntap 120 307\nsettle\ndump " + opened + "\n" + simpleByStylus +
                               "settle\ndump " + switched + "\ntap 120 307\nsettle\ndump " + closed + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::optional<Rect> panel = WindowRect(Read(opened), "InputPanel");
    ASSERT_TRUE(panel);
    ASSERT_THAT(Lines(Registry("phone")), Contains("\"LIST_FORMAT\"=dword:00000000"));
    for (const std::string& dump : {opened, switched}) {
        EXPECT_EQ(WindowRect(Read(dump), "JVK"), (Rect{0, 26, 240, panel->top})) << dump;
        EXPECT_EQ(WindowRect(Read(dump), "SysListView32"), (Rect{0, 59, 240, panel->top})) << dump;
    }
    EXPECT_EQ(WindowRect(Read(closed), "JVK"), (Rect{0, 26, 240, 294}));
    EXPECT_EQ(WindowRect(Read(closed), "SysListView32"), (Rect{0, 59, 240, 294}));
}

// A 24-bit bottom-up BMP of one colour.
std::string SolidBitmap(int width, int height, std::uint32_t rgb) {
    const int stride = (width * 3 + 3) / 4 * 4;
    const int size = 54 + stride * height;
    std::string file(static_cast<std::size_t>(size), '\0');
    auto put = [&](int at, int value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int at = 54 + y * stride + x * 3;
            put(at, static_cast<int>(rgb & 0xFF), 1);
            put(at + 1, static_cast<int>(rgb >> 8 & 0xFF), 1);
            put(at + 2, static_cast<int>(rgb >> 16 & 0xFF), 1);
        }
    return file;
}

// "CmdButton.bmp" beside Jvk replaces the built-in picture of the tab strip's buttons, unscaled on both
// scale factors: its 101 x 16 pixels fill the left of the button area, whose top is one pixel into the
// strip.
TEST_F(JvkRun, a_button_picture_beside_jvk_replaces_the_built_in_one_unscaled) {
    constexpr std::array<int, 3> Red{255, 0, 0};
    struct Case {
        const char* screen;
        int scale, width;
    } cases[] = {{"240x320", 1, 240}, {"480x640", 2, 480}};
    for (const Case& c : cases) {
        for (bool file : {false, true}) {
            const std::string device = std::string(c.screen) + (file ? "-file" : "-built-in");
            Import(device, 1);
            if (file) {
                const fs::path folder = Device(device) / "files" / "Program Files" / "Jvk";
                fs::create_directories(folder);
                std::ofstream(folder / "CmdButton.bmp", std::ios::binary) << SolidBitmap(101, 16, 0xFF0000);
            }
            const fs::path snapshot = File(device + ".png");
            ASSERT_EQ(RunScript(device, "settle\nsnapshot " + snapshot.string() + "\n",
                                {"--screen", c.screen, "--bpp", "32"})
                          .exitCode,
                      0)
                << device;
            const int left = c.width - 100 * c.scale;  // the five buttons, 20 pixels each
            const int top = 26 * c.scale + 1;          // below the top bar
            EXPECT_EQ(PixelOf(snapshot, left + 2, top + 2) == Red, file) << device;
            EXPECT_EQ(PixelOf(snapshot, left + 99, top + 14) == Red, file) << device;
            // Unscaled: at scale 2 the file covers only the first 101 x 16 pixels of the area.
            if (c.scale == 2) {
                EXPECT_NE(PixelOf(snapshot, left + 150, top + 24), Red) << device;
            }
        }
    }
}

}  // namespace
