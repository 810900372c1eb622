// Runs Jvk as its users meet it: `jvk --headless --script` on a fresh device folder per test, with
// contacts imported by jvk-contacts, read back through dump lines, events.jsonl, registry.reg and
// --bpp 32 snapshots.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/files.h"

namespace jvk_test {

namespace fs = std::filesystem;

struct Rect {
    int left, top, right, bottom;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
    bool operator==(const Rect&) const = default;
};

using test_support::Lines;
using test_support::Read;

inline Rect ParseRect(const std::string& line, std::size_t from) {
    Rect r{-1, -1, -1, -1};
    const std::size_t open = line.find(" (", from);
    if (open != std::string::npos)
        std::sscanf(line.c_str() + open + 1, "(%d,%d)-(%d,%d)", &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

// The rectangle of the first visible text run `text` in a dump (inside `area`, when given), if any.
inline std::optional<Rect> TextRect(const std::string& dump, const std::string& text,
                                    std::optional<Rect> area = std::nullopt) {
    const std::string prefix = "text \"" + text + "\" (";
    for (const std::string& line : Lines(dump)) {
        if (line.rfind(prefix, 0) != 0) continue;
        const Rect at = ParseRect(line, prefix.size() - 3);
        if (!area || (at.left >= area->left && at.top >= area->top && at.right <= area->right &&
                      at.bottom <= area->bottom))
            return at;
    }
    return std::nullopt;
}

// The first window line of `className` (at any depth) in a dump, if any.
inline std::optional<std::string> WindowLine(const std::string& dump, const std::string& className) {
    for (const std::string& line : Lines(dump)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos &&
            line.compare(start, 7 + className.size() + 1, "window " + className + " ") == 0)
            return line;
    }
    return std::nullopt;
}
inline std::optional<Rect> WindowRect(const std::string& dump, const std::string& className) {
    auto line = WindowLine(dump, className);
    if (!line) return std::nullopt;
    return ParseRect(*line, line->find('"', line->find('"') + 1));
}

// A snapshot's pixels as 0xRRGGBB, row by row; empty when the file cannot be read.
struct Snapshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
inline Snapshot ReadSnapshot(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    Snapshot snapshot{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (std::size_t at = 0; at + 2 < bytes.size(); at += 3)
        snapshot.pixels.push_back(
            static_cast<std::uint32_t>(bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2]));
    return snapshot;
}

// The 8-bit red, green and blue at (x, y) of a PNG file; -1s when it cannot be read.
inline std::array<int, 3> PixelOf(const fs::path& path, int x, int y) {
    const Snapshot image = ReadSnapshot(path);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
    const std::uint32_t rgb = image.pixels[static_cast<std::size_t>(y) * image.width + x];
    return {static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF)};
}

// Pixels of the rectangle darker than mid-grey.
inline int DarkPixels(const fs::path& path, const Rect& area) {
    const Snapshot image = ReadSnapshot(path);
    int dark = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, image.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, image.width); ++x) {
            const std::uint32_t rgb = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            if ((rgb >> 16) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) < 3 * 128) ++dark;
        }
    return dark;
}

// The smallest rectangle inside `area` holding every pixel that is not white; empty when there is none.
inline Rect InkBounds(const fs::path& path, const Rect& area) {
    const Snapshot image = ReadSnapshot(path);
    Rect ink{area.right, area.bottom, area.left, area.top};
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, image.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, image.width); ++x) {
            if (image.pixels[static_cast<std::size_t>(y) * image.width + x] == 0xFFFFFF) continue;
            ink = Rect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
        }
    return ink;
}

// `count` contacts "Aoi A000" ... in the letter tab "ABC", each with a mobile number.
inline std::string Cards(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) {
        char card[256];
        std::snprintf(card, sizeof card,
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A%03d;Aoi;;;\r\nFN:Aoi A%03d\r\n"
                      "TEL;TYPE=CELL:090-1111-%04d\r\nEND:VCARD\r\n",
                      n, n, n);
        text += card;
    }
    return text;
}

struct Outcome {
    int exitCode;
    std::string errors;
};

class JvkRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Short: the device's sockets live below it, and a socket path has little room.
        static int tests = 0;
        root_ = fs::temp_directory_path() /
                ("jvk-app-" + std::to_string(::getpid()) + "-" + std::to_string(++tests));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string Program(const std::string& relative) {
        return std::string(std::getenv("JVK_BUILD_DIR")) + "/" + relative;
    }
    fs::path Device(const std::string& name) const { return root_ / name; }
    std::string File(const std::string& name) const { return (root_ / name).string(); }

    // A fresh device named `device` holding `count` contacts.
    void Import(const std::string& device, int count) {
        const fs::path cards = root_ / (device + ".vcf");
        std::ofstream(cards, std::ios::binary) << Cards(count);
        const std::string command = Program("tools/contacts/jvk-contacts") + " --device " +
                                    Device(device).string() + " import " + cards.string() + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Registry values of Jvk's key written before the device first starts.
    void PresetSettings(const std::string& device, const std::string& values) {
        fs::create_directories(Device(device));
        std::ofstream(Device(device) / "registry.reg", std::ios::binary)
            << "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n"
            << values;
    }

    pid_t Start(const std::string& device, const std::vector<std::string>& arguments) {
        const fs::path errors = root_ / (device + ".stderr");
        const std::string program = Program("app/jvk");
        std::vector<std::string> words = {program, "--headless", "--device", Device(device).string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        pid_t child = ::fork();
        if (child == 0) {
            FILE* redirected = std::freopen(errors.c_str(), "a", stderr);
            (void)redirected;
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        return child;
    }

    Outcome Finish(const std::string& device, pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(root_ / (device + ".stderr"))};
    }

    // Runs Jvk on `device` with the script text and the extra device options.
    Outcome RunScript(const std::string& device, const std::string& text,
                      const std::vector<std::string>& options = {}) {
        const fs::path script = root_ / (device + ".script");
        std::ofstream(script, std::ios::binary) << text;
        std::vector<std::string> arguments = options;
        arguments.push_back("--script");
        arguments.push_back(script.string());
        return Finish(device, Start(device, arguments));
    }

    std::string Events(const std::string& device) const { return Read(Device(device) / "events.jsonl"); }
    std::string Registry(const std::string& device) const { return Read(Device(device) / "registry.reg"); }

    fs::path root_;
};

}  // namespace jvk_test
