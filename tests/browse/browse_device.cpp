/*
 * Gives each test a temporary folder of its own, with one subfolder per device, and runs Jvk there
 * as a child process. Import, WriteSettings and WriteProgramFile put files in place before Run,
 * which stores the script, starts the program and waits for its end. Dumps and snapshots are read
 * only after that, by path: Texts and Windows parse dump lines, while the pixel functions decode
 * PNGs through ReadPicture. Card, PhotoLine and PngBytes make the input for the preparing calls.
 */
#include "tests/browse/browse_device.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/imaging/test_images.h"
#include "tools/contacts/contact_commands.h"
#include "tools/contacts/text_encoding.h"

namespace browse_test {

void BrowseDevice::SetUp() {
    // Short: the device's socket path lies inside and has a length limit.
    static int tests = 0;
    // The process id keeps test programs running side by side apart, the counter the tests within
    // one program.
    root_ = fs::temp_directory_path() /
            ("jvk-browse-" + std::to_string(::getpid()) + "-" + std::to_string(++tests));
    fs::remove_all(root_);
    fs::create_directories(root_);
}

void BrowseDevice::TearDown() {
    // A failed test leaves its scripts, dumps and error output behind for inspection.
    if (!HasFailure()) fs::remove_all(root_);
}

fs::path BrowseDevice::Device(const std::string& name) {
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    return folder;
}

void BrowseDevice::Import(const std::string& device, const std::string& cards) {
    const fs::path file = root_ / (device + ".vcf");
    // The temporary stream closes at the end of the statement, so the cards are on disk before the
    // import reads them.
    std::ofstream(file, std::ios::binary) << cards;
    std::ostringstream out, err;
    ASSERT_EQ(RunContactTool({"--device", Device(device).string(), "import", file.string()}, out, err), 0)
        << err.str();
}

// Replaces the whole registry file, so a second call drops the first one's lines; each line brings
// its own newline.
void BrowseDevice::WriteSettings(const std::string& device, const std::string& lines) {
    std::ofstream(Device(device) / "registry.reg", std::ios::binary)
        << "Jvk Registry 1\n\n[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n"
        << lines;
}

void BrowseDevice::WriteProgramFile(const std::string& device, const std::string& name,
                                    const std::string& bytes) {
    const fs::path folder = Device(device) / "files" / "Program Files" / "Jvk";
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

int BrowseDevice::Run(const std::string& device, const std::string& script, const std::string& screen) {
    const fs::path scriptFile = root_ / (device + ".script");
    std::ofstream(scriptFile, std::ios::binary) << script;
    const fs::path errors = root_ / (device + ".stderr");
    const std::string program = std::string(std::getenv("JVK_BUILD_DIR")) + "/app/jvk";
    const std::string folder = Device(device).string();
    const pid_t child = ::fork();
    if (child == 0) {
        FILE* redirected = std::freopen(errors.c_str(), "w", stderr);
        (void)redirected;
        ::execl(program.c_str(), program.c_str(), "--headless", "--bpp", "32", "--screen", screen.c_str(),
                "--device", folder.c_str(), "--script", scriptFile.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed exec arrives here as 127 and a death by signal as -1, so both count as failures.
    // The failure is not fatal: the test goes on after Run.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0) ADD_FAILURE() << "jvk ended with " << code << ": " << Read(errors);
    return code;
}

std::vector<TextRun> Texts(const std::string& dumpFile) {
    // The greedy text group, tied to the rectangle at the line's end, keeps quotes and brackets
    // inside the text: `text "a "b" (1)" (50,62)-(90,75)` gives `a "b" (1)`.
    static const std::regex line(R"re(^text "(.*)" \((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\)$)re");
    std::vector<TextRun> runs;
    std::stringstream in(Read(dumpFile));
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        runs.push_back({m[1], RECT{std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])}});
    }
    return runs;
}

std::optional<RECT> TextRect(const std::string& dumpFile, const std::string& text) {
    for (const TextRun& run : Texts(dumpFile)) {
        if (run.text == text) return run.rect;
    }
    return std::nullopt;
}

std::vector<std::string> Windows(const std::string& dumpFile) {
    std::vector<std::string> windows;
    std::stringstream in(Read(dumpFile));
    for (std::string text; std::getline(in, text);) {
        // Searched anywhere in the line because child windows are indented; a text run that merely
        // contains "window " is left out.
        if (text.find("window ") != std::string::npos && text.rfind("text ", 0) != 0) windows.push_back(text);
    }
    return windows;
}

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        // Three bytes a pixel, rows without padding: (20, 62) in a picture 240 wide is at (62 *
        // 240 + 20) * 3 = 44700.
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

Picture ReadPicture(const std::string& png) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str())) return picture;
    // Must be set before PNG_IMAGE_SIZE, which depends on it; libpng then converts whatever the
    // file holds to RGB.
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return Picture{};
    // Set only after a complete read, so a failed one stays 0 x 0 and At answers -1s everywhere.
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

}  // namespace

Rgb PixelOf(const std::string& png, int x, int y) {
    return ReadPicture(png).At(x, y);
}

void ExpectPixels(const std::string& png, const std::vector<Pixel>& pixels) {
    const Picture picture = ReadPicture(png);
    for (const Pixel& pixel : pixels)
        EXPECT_EQ(picture.At(pixel.x, pixel.y), pixel.colour) << "at " << pixel.x << ", " << pixel.y;
}

// The right and bottom edges are excluded; points outside the picture count as unlike.
int PixelsUnlike(const std::string& png, RECT area, Rgb colour) {
    const Picture picture = ReadPicture(png);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) count += picture.At(x, y) != colour;
    }
    return count;
}

std::string Card(const std::string& lines) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

std::string PngBytes(int width, int height) {
    imaging::testing::PngPicture picture;
    picture.width = width;
    picture.height = height;
    // Truecolour in PNG: three samples a pixel, of which the loop sets only the red one.
    picture.colourType = 2;
    picture.samples.assign(static_cast<std::size_t>(width * height * 3), 0);
    for (std::size_t i = 0; i < picture.samples.size(); i += 3) picture.samples[i] = 200;  // dark red
    const std::vector<std::uint8_t> bytes = imaging::testing::EncodePng(picture);
    return std::string(bytes.begin(), bytes.end());
}

std::string PhotoLine(int width, int height) {
    return "PHOTO;ENCODING=b;TYPE=PNG:" + EncodeBase64(PngBytes(width, height)) + "\r\n";
}

// A COLORREF has red in its lowest byte: 0x00B2A48D becomes {141, 164, 178}.
Rgb RgbOf(COLORREF colour) {
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF)};
}

}  // namespace browse_test
