// Jvk on fresh headless devices for the browse screen's tests: contacts imported from vCards, settings
// written to the device registry, a script run, and what it left (dump, events, registry, snapshots) read
// back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tests/support/files.h"

namespace browse_test {

namespace fs = std::filesystem;

using Rgb = std::array<int, 3>;

// A rectangle of a text run in a dump, in screen pixels.
struct TextRun {
    std::string text;
    RECT rect;
};

using test_support::Read;
// The visible text runs of a dump file.
std::vector<TextRun> Texts(const std::string& dumpFile);
std::optional<RECT> TextRect(const std::string& dumpFile, const std::string& text);
inline bool Shows(const std::string& dumpFile, const std::string& text) {
    return TextRect(dumpFile, text).has_value();
}
// The window lines of a dump file ("window CLASS ..."), indented as they are.
std::vector<std::string> Windows(const std::string& dumpFile);
// 8-bit red, green and blue at (x, y) of a PNG file; -1s when it cannot be read.
Rgb PixelOf(const std::string& png, int x, int y);
// Expects each pixel of the PNG file (read once) to be its colour.
struct Pixel {
    int x, y;
    Rgb colour;
};
void ExpectPixels(const std::string& png, const std::vector<Pixel>& pixels);
// How many pixels of `area` are not `colour`: something is drawn there.
int PixelsUnlike(const std::string& png, RECT area, Rgb colour);

class BrowseDevice : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder of device `name` (made on first use) and a file beside the devices.
    fs::path Device(const std::string& name);
    std::string Out(const std::string& file) const { return (root_ / file).string(); }

    // Imports the cards into the device's contact store.
    void Import(const std::string& device, const std::string& cards);
    // Writes the registry with these lines under the program's key (`"NAME"=dword:...` and so on).
    void WriteSettings(const std::string& device, const std::string& lines);
    // Writes a file beside the program's executable (\Program Files\Jvk).
    void WriteProgramFile(const std::string& device, const std::string& name, const std::string& bytes);

    // Runs Jvk on the device with the script at the screen size, 32 bits a pixel; the exit code.
    int Run(const std::string& device, const std::string& script, const std::string& screen = "240x320");

    std::string Events(const std::string& device) { return Read(Device(device) / "events.jsonl"); }
    std::string Registry(const std::string& device) { return Read(Device(device) / "registry.reg"); }

    fs::path root_;
};

// A vCard 3.0 card from its lines between BEGIN and END.
std::string Card(const std::string& lines);
// A dark red PNG picture, `width` x `height`: the file's bytes, or as a vCard PHOTO line.
std::string PngBytes(int width, int height);
std::string PhotoLine(int width, int height);
Rgb RgbOf(COLORREF colour);

}  // namespace browse_test
