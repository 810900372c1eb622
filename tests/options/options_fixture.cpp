/*
 * Drives the device program with generated scripts and reads back what it leaves: screen dumps,
 * registry values, events and snapshots. Once per process, throwaway devices are run to learn
 * where the menu items, tabs and OK button lie. The functions that build script text take their
 * tap positions from that shared layout, so it must be filled before a test uses them. A test then
 * makes a device below its own root folder, runs a script on it and parses the files. A box that a
 * dump lacks is recorded as a test failure and returned empty.
 */
#include "tests/options/options_fixture.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace options_test {

namespace {

// Without JVK_BUILD_DIR the programs are looked for below the current folder.
std::string BuildDir() {
    const char* build = std::getenv("JVK_BUILD_DIR");
    return build != nullptr ? build : ".";
}

// Runs a program with `arguments`, its standard error into `errors`; the exit code, or -1.
int RunProgram(const std::vector<std::string>& arguments, const fs::path& errors) {
    // The child shares nothing with the parent after this, so its only ways to report are the
    // errors file and its exit code.
    const pid_t child = ::fork();
    if (child == 0) {
        // Redirected before execv, so the program inherits it. _exit is used because a plain exit
        // would flush the parent's copied buffers and run its exit handlers a second time. 126
        // means the errors file could not be opened, 127 that the program could not be started.
        if (std::freopen(errors.c_str(), "w", stderr) == nullptr) ::_exit(126);
        std::vector<char*> argv;
        // execv takes non-const pointers and a null at the end. The pointers stay valid because
        // the strings in `arguments` outlive the call. It does not search PATH, so the first
        // argument must be a path.
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A program ended by a signal has no exit code and gives -1, which no normal exit can produce.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Shared edges count as inside.
bool Inside(const Box& outer, const Box& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The texts drawn inside the first (topmost) window of class `className`.
std::map<std::string, Box> TextsInside(const Dump& dump, const std::string& className) {
    std::map<std::string, Box> texts;
    for (const DumpWindow& window : dump.windows) {
        if (window.className != className || !window.visible) continue;
        for (const auto& [text, box] : dump.texts) {
            // emplace keeps the first box when the same text occurs twice in the window.
            if (Inside(window.box, box)) texts.emplace(text, box);
        }
        // Stops after one window, so the texts of a second window of the class lying below are not
        // mixed in. With no visible window the map stays empty.
        break;
    }
    return texts;
}

// The dump's quoted text as it was shown.
std::string Unquoted(const std::string& quoted) {
    std::string text;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            text += quoted[i];
            continue;
        }
        const char escaped = quoted[++i];
        // Backslash and n become a line feed; a character without a special meaning stands for
        // itself, so an escaped quote or backslash loses only its leading backslash.
        text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
    }
    return text;
}

}  // namespace

std::string Box::Centre() const {
    // Integer division drops the half: edges 10 and 21 give 15. The "X Y" form is what the tap
    // command takes.
    return std::to_string((left + right) / 2) + " " + std::to_string((top + bottom) / 2);
}

// A file that cannot be opened reads as an empty string, so a missing dump shows up later as
// missing windows and texts. Binary mode keeps the bytes as they are.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Dump ReadDump(const fs::path& path) {
    // Static, so the patterns are compiled once. The quoted part accepts a backslash with any
    // character after it, so an escaped quote does not end the title. Coordinates may be negative.
    // The "re" delimiter is needed because the pattern itself contains a bracket followed by a
    // quote.
    static const std::regex windowLine(
        R"re(^( *)window (\S+) "((?:[^"\\]|\\.)*)" \((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\)(.*)$)re");
    static const std::regex textLine(
        R"re(^text "((?:[^"\\]|\\.)*)" \((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\)$)re");
    Dump dump;
    std::stringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_match(line, match, windowLine)) {
            DumpWindow window;
            // Two spaces of indent make one level: four spaces give depth 2. The page searches
            // rely on this depth.
            window.depth = static_cast<int>(match[1].length()) / 2;
            window.className = match[2];
            window.title = Unquoted(match[3]);
            window.box = {std::stoi(match[4]), std::stoi(match[5]), std::stoi(match[6]), std::stoi(match[7])};
            const std::string flags = match[8];
            // The leading space keeps a longer word that merely ends in "visible" from matching.
            window.visible = flags.find(" visible") != std::string::npos;
            window.enabled = flags.find(" disabled") == std::string::npos;
            dump.windows.push_back(window);
        } else if (std::regex_match(line, match, textLine)) {
            dump.texts.emplace_back(Unquoted(match[1]), Box{std::stoi(match[2]), std::stoi(match[3]),
                                                            std::stoi(match[4]), std::stoi(match[5])});
        }
    }
    return dump;
}

bool Dump::HasText(const std::string& text) const {
    for (const auto& [shown, box] : texts) {
        if (shown == text) return true;
    }
    return false;
}

// With repeated texts the first in the dump wins.
Box Dump::TextBox(const std::string& text) const {
    for (const auto& [shown, box] : texts) {
        if (shown == text) return box;
    }
    ADD_FAILURE() << "no text \"" << text << "\" on the screen";
    return {};
}

bool Dump::HasWindow(const std::string& className, const std::string& title) const {
    for (const DumpWindow& window : windows) {
        if (window.className == className && window.title == title && window.visible) return true;
    }
    return false;
}

std::vector<Box> Dump::PageControls(const std::string& page, const std::string& className) const {
    std::vector<Box> controls;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const DumpWindow& dialog = windows[i];
        // A dialog at depth 0 is a top-level window, not a page inside a sheet, even if it has the
        // page's title.
        if (dialog.className != "Dialog" || dialog.title != page || !dialog.visible || dialog.depth == 0)
            continue;
        // A window's descendants follow it directly with greater depth, so the scan ends at the
        // first line that is no deeper. After a page at depth 1, the depths 2, 3, 2, 1 yield three
        // candidates.
        for (std::size_t j = i + 1; j < windows.size() && windows[j].depth > dialog.depth; ++j) {
            if (windows[j].className == className) controls.push_back(windows[j].box);
        }
    }
    // Reading order, top to bottom and then left to right, so tests can pick a control by
    // position. Controls count as one row only if their tops are equal.
    std::sort(controls.begin(), controls.end(),
              [](const Box& a, const Box& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    return controls;
}

Box Dump::PageControl(const std::string& page, const std::string& title) const {
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const DumpWindow& dialog = windows[i];
        if (dialog.className != "Dialog" || dialog.title != page || !dialog.visible || dialog.depth == 0)
            continue;
        for (std::size_t j = i + 1; j < windows.size() && windows[j].depth > dialog.depth; ++j) {
            // Any descendant with this title matches, at whatever depth and whether or not it is
            // visible.
            if (windows[j].title == title) return windows[j].box;
        }
    }
    ADD_FAILURE() << "no control \"" << title << "\" on page " << page;
    return {};
}

// Builds the form in which JvkValues returns strings: \Mail becomes "\\Mail", with the surrounding
// quotes included.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

Layout* OptionsTest::layout_ = nullptr;

// Each fragment ends in a newline, so fragments can be joined with + in the order they should
// happen.
std::string OptionsTest::Tap(const Box& box) {
    return "tap " + box.Centre() + "\nsettle\n";
}

std::string OptionsTest::OpenMenuItem(const std::string& item) {
    // `at` throws for an item the layout did not find, so a wrong name does not turn into a tap
    // somewhere else.
    return "settle\nsoftkey 2\nsettle\n" + Tap(Screen().menu.at(item));
}

std::string OptionsTest::OpenSheet() {
    return OpenMenuItem("Option");
}

// Holds only the tap on the tab, so the script must have opened the sheet before.
std::string OptionsTest::ShowPage(const std::string& page) {
    return Tap(Screen().tabs.at(page));
}

std::string OptionsTest::TapOk() {
    return Tap(Screen().ok);
}

void OptionsTest::SetUpTestSuite() {
    // googletest calls this for each suite built on the fixture; later suites in the process reuse
    // the first layout.
    if (layout_ != nullptr) return;
    static Layout layout;
    // Set before the layout is filled, because the script builders called below already read the
    // parts found so far.
    layout_ = &layout;
    const fs::path scratch = fs::temp_directory_path() / ("jvk-options-layout-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // MakeDevice and Run need an object, but no test is running yet. The empty TestBody makes the
    // class concrete, and since SetUp is not called, root_ is set by hand.
    struct Finder : OptionsTest {
        void TestBody() override {}
    } finder;
    finder.root_ = scratch;
    auto dumpOf = [&](const std::string& name, const std::string& script) {
        const fs::path device = finder.MakeDevice(name);
        const Outcome outcome =
            finder.Run(device, script + "dump " + (scratch / (name + ".txt")).string() + "\n");
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        return ReadDump(scratch / (name + ".txt"));
    };
    // The order matters from here on: opening the sheet needs the menu's boxes, and showing
    // another page needs the tabs, which are read from the sheet's first dump.
    layout.menu = TextsInside(dumpOf("menu", "settle\nsoftkey 2\nsettle\n"), "PopupMenu");
    layout.browseMode = TextsInside(dumpOf("browse", OpenMenuItem("Browse Mode")), "PopupMenu");
    const Dump contact = dumpOf("contact", OpenSheet());
    for (const char* tab : {"Contact", "Mail", "Country Code"}) layout.tabs[tab] = contact.TextBox(tab);
    layout.ok = contact.TextBox("ok");
    layout.pages["Contact"] = contact;
    layout.pages["Mail"] = dumpOf("mail", OpenSheet() + ShowPage("Mail"));
    layout.pages["Country Code"] = dumpOf("country", OpenSheet() + ShowPage("Country Code"));
    fs::remove_all(scratch);
}

void OptionsTest::SetUp() {
    // Process id and test name keep tests that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("jvk-options-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
}

void OptionsTest::TearDown() {
    // After a failure the devices, scripts and dumps stay on disk for inspection.
    if (!HasFailure()) fs::remove_all(root_);
}

fs::path OptionsTest::MakeDevice(const std::string& name, const std::string& registry,
                                 const std::string& contacts) {
    const fs::path device = root_ / name;
    fs::create_directories(device / "files");
    // `registry` follows the header unchanged, so it must bring its own key line in brackets
    // before any values.
    std::ofstream(device / "registry.reg", std::ios::binary) << "Jvk Registry 1\n\n" << registry;
    if (!contacts.empty()) {
        const fs::path cards = root_ / (name + ".vcf");
        std::ofstream(cards, std::ios::binary) << contacts;
        // The cards go in through the contacts program before the device program first runs on
        // this folder. Its errors go to a file beside the device and are shown if the import
        // fails.
        const int imported = RunProgram({BuildDir() + "/tools/contacts/jvk-contacts", "--device",
                                         device.string(), "import", cards.string()},
                                        root_ / (name + ".import.stderr"));
        EXPECT_EQ(imported, 0) << ReadFile(root_ / (name + ".import.stderr"));
    }
    return device;
}

Outcome OptionsTest::Run(const fs::path& device, const std::string& script, const std::string& program) {
    // Appending to the string puts the script beside the device folder, not in it. A second run on
    // the same device overwrites both script and errors.
    const fs::path scriptFile = device.string() + ".script";
    std::ofstream(scriptFile, std::ios::binary) << script;
    const fs::path errors = device.string() + ".stderr";
    Outcome outcome;
    outcome.exitCode = RunProgram({BuildDir() + "/" + program, "--headless", "--bpp", "32", "--device",
                                   device.string(), "--script", scriptFile.string()},
                                  errors);
    outcome.errors = ReadFile(errors);
    return outcome;
}

std::map<std::string, std::string> OptionsTest::JvkValues(const fs::path& device) {
    static const std::regex valueLine(R"re(^"([^"]+)"=(.*)$)re");
    std::map<std::string, std::string> values;
    std::stringstream in(ReadFile(device / "registry.reg"));
    bool inKey = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') {
            // Only the exact key counts, so a subkey's header ends the section too. Values stay
            // quoted and escaped as in the file, and a repeated name keeps its last value.
            inKey = line == "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]";
            continue;
        }
        std::smatch match;
        if (inKey && std::regex_match(line, match, valueLine)) values[match[1]] = match[2];
    }
    return values;
}

std::vector<std::string> OptionsTest::Events(const fs::path& device, const std::string& kind) {
    std::vector<std::string> lines;
    std::stringstream in(ReadFile(device / "events.jsonl"));
    for (std::string line; std::getline(in, line);) {
        // `kind` is a plain substring that may match anywhere in the line.
        if (line.find(kind) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

std::vector<std::array<int, 3>> OptionsTest::Pixels(const fs::path& png, int* width) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str())) {
        ADD_FAILURE() << "cannot read " << png;
        return {};
    }
    // Must be set before the size is computed and the pixels are read: it makes libpng deliver
    // three bytes per pixel whatever the file holds, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr);
    std::vector<std::array<int, 3>> pixels;
    // Rows follow each other without padding, so the pixel at x, y is element y * width + x.
    // Callers that only count colours can pass null for the width.
    for (std::size_t at = 0; at + 2 < bytes.size(); at += 3)
        pixels.push_back({bytes[at], bytes[at + 1], bytes[at + 2]});
    if (width != nullptr) *width = static_cast<int>(image.width);
    return pixels;
}

}  // namespace options_test
