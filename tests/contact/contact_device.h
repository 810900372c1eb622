// The contact screens' test device: a fresh headless device per run holding the cards below, imported
// with jvk-contacts, and a script run by contact_screen_program (Jvk started straight into a contact's
// window) or by Jvk itself; what it left is read back from dump, events.jsonl, registry.reg and 32-bit
// snapshots.
#pragma once

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/files.h"

namespace contact_test {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using Rgb = std::array<int, 3>;

// The system's highlight colour, which selected rows are filled with.
inline constexpr Rgb Highlight = {24, 89, 173};

// Every kind of number and address the action list has a row for, in the rows' order: mobile, work, home,
// text message (the mobile number), e-mail, work 2, home 2, e-mail 2 and 3, company, car, assistant, radio.
constexpr const char* EveryKindCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Abe;Taro;;;\r\nORG:Acme\r\n"
    "TEL;TYPE=CELL:090-1111-2222\r\nTEL;TYPE=WORK:03-1111-2222\r\nTEL;TYPE=HOME:03-3333-4444\r\n"
    "EMAIL;TYPE=INTERNET:taro@example.com\r\nEMAIL;TYPE=INTERNET:taro2@example.com\r\n"
    "EMAIL;TYPE=INTERNET:taro3@example.com\r\n"
    "TEL;TYPE=WORK,VOICE;X-JVK-SLOT=2:03-2222-0000\r\nTEL;TYPE=HOME,VOICE;X-JVK-SLOT=2:03-4444-0000\r\n"
    "TEL;TYPE=X-COMPANY:03-5555-0000\r\nTEL;TYPE=CAR:080-5555-6666\r\nTEL;TYPE=X-RADIO:080-7777-0000\r\n"
    "TEL;TYPE=X-ASSISTANT:03-7777-8888\r\nX-ASSISTANT:Hanako\r\n"
    "URL:http://example.com\r\nADR;TYPE=WORK:;;1-2-3 Chiyoda;Tokyo;;100-0001;Japan\r\nEND:VCARD\r\n"
    // Second in the "All" tab: an assistant's number without the assistant's name.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baba;Zoe;;;\r\nTEL;TYPE=X-ASSISTANT:03-9999-0000\r\nEND:VCARD\r\n"
    // Third: an international number, for the country code list.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zeta;Zu;;;\r\nTEL;TYPE=CELL:+81 90-1234-5678\r\nEND:VCARD\r\n"
    // Fourth: no number and no address at all.
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zz;Zz;;;\r\nEND:VCARD\r\n";

// The stand-in for the messaging application and for the mailer: the launch event keeps the argument
// vector each program got.
constexpr const char* MailerPath = "\\\\Program Files\\\\Mailer\\\\mailer.exe";

// Rows of the action list at 240x320: the list starts at y 67, every row is 39 high.
constexpr int RowCentre(int row) {
    return 67 + 39 * row + 19;
}
// Items of the contact window's "Menu" (menu 133) at 240x320, where the dump shows them.
constexpr int MenuX = 130;
constexpr int MenuSendSms = 109, MenuSendEmail = 129, MenuViewContact = 176, MenuDeleteContact = 216,
              MenuFavorite = 236, MenuCopy = 256, MenuEditContact = 156, MenuSelectPicture = 196;

using test_support::Lines;
using test_support::Read;

// A REG_MULTI_SZ of one ASCII text, as registry.reg writes it.
inline std::string MultiText(const std::string& text) {
    std::string bytes = "hex(7):";
    for (char c : text)
        bytes += (std::stringstream() << std::hex << (c < 16 ? "0" : "") << int(c)).str() + ",00,";
    return bytes + "00,00,00,00";
}

// A snapshot's pixels, read once.
struct Snapshot {
    explicit Snapshot(const fs::path& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return;
        image.format = PNG_FORMAT_RGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
        width = static_cast<int>(image.width);
        height = pixels.empty() ? 0 : static_cast<int>(image.height);
    }
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
    // How many pixels of [x0, x1) x [y0, y1) are not `colour`.
    int Unlike(int x0, int y0, int x1, int y1, Rgb colour) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += At(x, y) != colour;
        return count;
    }
    std::vector<png_byte> pixels;
    int width = 0;
    int height = 0;
};

inline Rgb PixelOf(const fs::path& path, int x, int y) {
    return Snapshot(path).At(x, y);
}

// A picture file of one colour, `width` x `height`.
inline bool WriteSolidPng(const fs::path& path, int width, int height, Rgb colour) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<png_byte>(colour[i % 3]);
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

class ContactScreens : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("jvk-contact-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string Built(const std::string& relative) {
        return std::string(std::getenv("JVK_BUILD_DIR")) + "/" + relative;
    }

    // Runs `program` with `arguments` and the extra environment entries; answers the exit code.
    static int Execute(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {},
                       const fs::path& errors = "/dev/null") {
        pid_t child = ::fork();
        if (child == 0) {
            for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
            FILE* redirected = std::freopen(errors.c_str(), "w", stderr);
            (void)redirected;
            std::vector<char*> argv;
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A fresh device `name` holding the two contacts, with the messaging application and the mailer
    // mapped to a host program, and these values under Jvk's settings key.
    fs::path MakeDevice(const std::string& name, const std::string& settings = "") {
        const fs::path device = root_ / name;
        const fs::path card = root_ / (name + ".vcf");
        std::ofstream(card, std::ios::binary) << EveryKindCard;
        EXPECT_EQ(Execute({Built("tools/contacts/jvk-contacts"), "--device", device.string(), "import",
                           card.string()}),
                  0);
        std::ofstream(device / "registry.reg", std::ios::binary)
            << "Jvk Registry 1\n\n[HKEY_LOCAL_MACHINE\\Software\\Device\\Programs]\n"
            << "\"\\\\windows\\\\tmail.exe\"=" << MultiText("/bin/true") << "\n"
            << "\"" << MailerPath << "\"=" << MultiText("/bin/true") << "\n\n"
            << "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n"
            << settings;
        return device;
    }

    // Runs the script on the device with the contact at `position` of the "All" tab open; the script's
    // `dump NAME` and `snapshot NAME` lines may name files in the test's folder by a bare name.
    int Run(const fs::path& device, const std::string& script, const std::string& screen = "240x320",
            int position = 0, std::vector<std::string> environment = {}) {
        environment.push_back("JVK_OPEN_POSITION=" + std::to_string(position));
        return RunProgram("tests/contact/contact_screen_program", device, script, screen, environment);
    }
    // The same script run by Jvk itself, which starts on its main list.
    int RunJvk(const fs::path& device, const std::string& script, const std::string& screen = "240x320") {
        return RunProgram("app/jvk", device, script, screen, {});
    }
    int RunProgram(const std::string& program, const fs::path& device, const std::string& script,
                   const std::string& screen, const std::vector<std::string>& environment) {
        std::string text;
        for (const std::string& line : Lines(script)) {
            if (line.rfind("dump ", 0) == 0 || line.rfind("snapshot ", 0) == 0) {
                const std::size_t blank = line.find(' ');
                text += line.substr(0, blank + 1) + (root_ / line.substr(blank + 1)).string() + "\n";
            } else {
                text += line + "\n";
            }
        }
        const fs::path file = root_ / "run.script";
        std::ofstream(file, std::ios::binary) << text;
        return Execute({Built(program), "--headless", "--bpp", "32", "--screen", screen, "--device",
                        device.string(), "--script", file.string()},
                       environment, root_ / "stderr.txt");
    }

    // Writes `bytes` to the device path `relative` (a path under the device's files/).
    static void WriteDeviceFile(const fs::path& device, const std::string& relative,
                                const std::string& bytes) {
        const fs::path file = device / "files" / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // The device's contacts as its export writes them.
    std::string StoredCards(const fs::path& device) const {
        const fs::path file = root_ / "stored.vcf";
        fs::remove(file);
        Execute({Built("tools/contacts/jvk-contacts"), "--device", device.string(), "export", file.string()});
        return Read(file);
    }

    std::vector<std::string> Dump(const std::string& name) const { return Lines(Read(root_ / name)); }
    static std::vector<std::string> Events(const fs::path& device) {
        return Lines(Read(device / "events.jsonl"));
    }
    static std::vector<std::string> EventsOf(const fs::path& device, const std::string& kind) {
        std::vector<std::string> found;
        for (const std::string& line : Events(device))
            if (line.find("{\"event\":\"" + kind + "\"") == 0) found.push_back(line);
        return found;
    }
    Rgb Pixel(const std::string& snapshot, int x, int y) const { return PixelOf(root_ / snapshot, x, y); }
    static std::string Tap(int x, int y) {
        return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }

    fs::path root_;
};

// The window's text runs, as dump lines start.
inline std::string Text(const std::string& text) {
    return "text \"" + text + "\" ";
}

}  // namespace contact_test
