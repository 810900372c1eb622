// Runs jvk headless on fresh devices for the options tests, and reads what it leaves behind: the dump's
// windows and texts, the registry's Jvk values, events.jsonl and the pixels of --bpp 32 snapshots.
//
// Where things are on the screen is read from the program's own dumps (`Layout`), so the scripts tap the
// menu items, tabs, controls and file entries where jvk draws them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace options_test {

namespace fs = std::filesystem;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string Centre() const;  // "X Y", as a script's tap takes it
};

struct DumpWindow {
    int depth = 0;
    std::string className, title;
    Box box;
    bool visible = false, enabled = true;
};

struct Dump {
    std::vector<DumpWindow> windows;
    std::vector<std::pair<std::string, Box>> texts;

    bool HasText(const std::string& text) const;
    // The first text run that says exactly `text`; fails the test when there is none.
    Box TextBox(const std::string& text) const;
    bool HasWindow(const std::string& className, const std::string& title) const;
    // The windows of class `className` inside the visible child dialog titled `page`, top to bottom.
    std::vector<Box> PageControls(const std::string& page, const std::string& className) const;
    // The control of the visible page `page` whose title is `title`.
    Box PageControl(const std::string& page, const std::string& title) const;
};

Dump ReadDump(const fs::path& path);
std::string ReadFile(const fs::path& path);

struct Outcome {
    int exitCode = -1;
    std::string errors;
};

// Where jvk shows what the scripts tap, read once from its dumps.
struct Layout {
    std::map<std::string, Box> menu;        // the main "Menu" pop-up's items
    std::map<std::string, Box> browseMode;  // the "Browse Mode" sub-menu's items
    std::map<std::string, Box> tabs;        // the sheet's page tabs
    Box ok;                                 // the top bar's "ok"
    std::map<std::string, Dump> pages;      // each page as first shown
};

class OptionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A fresh device folder whose registry.reg holds `registry` (sections and values in the file's format)
    // and, when given, `contacts` (vCard text) imported into its store.
    fs::path MakeDevice(const std::string& name, const std::string& registry = "",
                        const std::string& contacts = "");
    // Runs jvk (or another program of the build folder) --headless --bpp 32 on `device` with the script
    // text.
    Outcome Run(const fs::path& device, const std::string& script, const std::string& program = "app/jvk");
    // The values under HKEY_CURRENT_USER\Software\Nrx\Jvk, by name, as registry.reg writes them.
    static std::map<std::string, std::string> JvkValues(const fs::path& device);
    // The lines of events.jsonl that contain `kind`.
    static std::vector<std::string> Events(const fs::path& device, const std::string& kind);
    // The 8-bit red, green and blue of every pixel of a PNG snapshot, row by row.
    static std::vector<std::array<int, 3>> Pixels(const fs::path& png, int* width);

    static std::string OpenMenuItem(const std::string& item);
    static std::string OpenSheet();
    static std::string ShowPage(const std::string& page);
    static std::string TapOk();
    static std::string Tap(const Box& box);

    static const Layout& Screen() { return *layout_; }

    fs::path root_;

private:
    static Layout* layout_;
};

// registry.reg's quoted text.
std::string Quoted(const std::string& text);

}  // namespace options_test
