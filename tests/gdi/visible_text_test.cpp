// The dump names every text the screen shows whole, once: the tab strip's labels (wider than their tabs
// at 192 dpi, their edges touched by the next tab's outline and label), the caption the current tab's
// outline crosses below its letters, and a detail field the input panel covered and uncovered.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/faults/run_program.h"

namespace {

namespace fs = std::filesystem;

// How many text runs of the dump are `text`, wherever they lie.
int Shown(const std::string& dump, const std::string& text) {
    const std::string line = "text \"" + text + "\" (";
    int count = 0;
    for (std::size_t at = dump.find(line); at != std::string::npos; at = dump.find(line, at + 1))
        count += at == 0 || dump[at - 1] == '\n';
    return count;
}

struct Screen {
    const char* size;
    const char* inputPanelButton;  // "X Y" of the menu bar's input panel button
};

class VisibleText : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("jvk-visible-text-" + std::to_string(::getpid()) + "-" + std::string(GetParam().size));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root_);
    }

    // Runs `script` on a fresh sample device of the screen size and returns the dump it ends with.
    std::string DumpAfter(const std::string& name, const std::string& script) {
        const std::string source = std::getenv("JVK_SOURCE_DIR");
        const fs::path device = root_ / (name + "-device");
        const ProgramRun made = RunProgram(ProgramStart{{"/bin/bash", source + "/scripts/sample-device.sh",
                                                         device.string(), std::getenv("JVK_BUILD_DIR")},
                                                        "",
                                                        root_.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        const fs::path dump = root_ / (name + ".dump");
        const fs::path file = root_ / (name + ".script");
        std::ofstream(file) << script << "settle\ndump " << dump.string() << "\n";
        const ProgramRun ran =
            RunProgram(ProgramStart{{JVK_PROGRAM, "--device", device.string(), "--headless", "--bpp", "32",
                                     "--screen", GetParam().size, "--script", file.string()},
                                    "",
                                    root_.string()});
        EXPECT_EQ(ran.exitCode, 0) << ran.err;
        return WholeFile(dump.string());
    }

    fs::path root_;
};

TEST_P(VisibleText, the_tab_strips_labels_and_caption_are_in_the_dump_once) {
    const std::string dump = DumpAfter("start", "settle\n");
    EXPECT_EQ(Shown(dump, "Category : ALL"), 1) << dump;
    for (const char* label :
         {"ABC", "DEF", "GHI", "JKL", "MNO", "PQR", "STU", "VWX", "YZ", " # ", "All", "Fav"})
        EXPECT_EQ(Shown(dump, label), 1) << label << "\n" << dump;
}

TEST_P(VisibleText, a_detail_field_uncovered_by_the_input_panel_is_in_the_dump_once) {
    const std::string panel = std::string("tap ") + GetParam().inputPanelButton + "\nsettle\n";
    const std::string dump = DumpAfter("details",
                                       "settle\nkey down\nkey down\nkey return\nsettle\nsoftkey 2\n"
                                       "key down\nkey down\nkey down\nkey down\nkey return\nsettle\n" +
                                           panel + panel);
    EXPECT_EQ(Shown(dump, "Categories"), 1) << dump;
    EXPECT_EQ(Shown(dump, "Favorites"), 1) << dump;
}

INSTANTIATE_TEST_SUITE_P(Screens, VisibleText,
                         ::testing::Values(Screen{"240x320", "120 307"}, Screen{"480x640", "240 614"}),
                         [](const auto& info) { return std::string(info.param.size); });

}  // namespace
