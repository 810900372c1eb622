// "File" on the Mail and Contact pages: the outside picker library when the device has it, the platform's
// open-file dialog otherwise, the start folder and the clean-up of the chosen path, and the thumbnail
// picker for the default contact picture with OK and with Escape.
#include <png.h>

#include <gmock/gmock.h>

#include <fstream>

#include "tests/options/options_fixture.h"

namespace options_test {
namespace {

const std::string JvkKey = "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n";

class FilePicker : public OptionsTest {
protected:
    // Puts the outside picker library where the device's library loader finds "gsgetfile.dll"; it will
    // answer `answer` (no answer: the user cancelled).
    static void InstallPicker(const fs::path& device, const char* library, const char* answer) {
        fs::create_directories(device / "files/Windows");
        fs::copy_file(library, device / "files/Windows/gsgetfile.dll");
        if (answer != nullptr) std::ofstream(device / "files/Windows/gsgetfile-answer.txt") << answer << "\n";
    }
    // What the picker was handed, by field.
    static std::map<std::string, std::string> Asked(const fs::path& device) {
        std::map<std::string, std::string> fields;
        std::stringstream in(ReadFile(device / "files/Windows/gsgetfile-asked.txt"));
        for (std::string line; std::getline(in, line);) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return fields;
    }
    static void TestFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "x";
    }
    static std::string PressMailFile() {
        return OpenSheet() + ShowPage("Mail") + Tap(Screen().pages.at("Mail").PageControl("Mail", "File"));
    }
};

TEST_F(FilePicker, the_outside_picker_starts_in_the_mailers_folder_and_its_answer_is_cleaned) {
    const struct {
        const char* name;
        const char* mailPath;  // before
        const char* answer;    // null: the picker is cancelled
        const char* startsIn;
        const char* saved;  // MAIL_PATH after OK
    } cases[] = {
        {"empty", "", "\\\\Storage Card\\x.exe", "\\", "\\Storage Card\\x.exe"},
        {"mailer", "\\Program Files\\Mail\\mail.exe", "\\Windows\\mailer.", "\\Program Files\\Mail\\",
         "\\Windows\\mailer"},
        {"cancelled", "\\Program Files\\Mail\\mail.exe", nullptr, "\\Program Files\\Mail\\",
         "\\Program Files\\Mail\\mail.exe"},
    };
    for (const auto& c : cases) {
        const fs::path device = MakeDevice(c.name, JvkKey + "\"MAIL_PATH\"=" + Quoted(c.mailPath) + "\n");
        InstallPicker(device, OUTSIDE_PICKER, c.answer);
        const std::string shown = (root_ / (std::string(c.name) + ".txt")).string();
        const Outcome run = Run(device, PressMailFile() + "dump " + shown + "\n" + TapOk());
        ASSERT_EQ(run.exitCode, 0) << c.name << run.errors;
        EXPECT_FALSE(ReadDump(shown).HasWindow("FileDialog", "Open")) << c.name;
        EXPECT_TRUE(ReadDump(shown).HasText(c.saved)) << c.name;  // the edit box shows the path
        EXPECT_EQ(JvkValues(device)["MAIL_PATH"], Quoted(c.saved)) << c.name;
        std::map<std::string, std::string> asked = Asked(device);
        const std::map<std::string, std::string> expected = {
            {"size", "76"},
            {"owner", "yes"},
            {"filter", "EXE File (*.exe)|*.exe|ALL Files (*.*)|*.*"},
            {"filterIndex", "1"},
            {"file", c.startsIn},
            {"maxFile", "255"},
            {"title", "Open"},
            {"flags", "4102"},
            {"defaultExtension", "txt"},
        };
        for (const auto& [field, value] : expected) EXPECT_EQ(asked[field], value) << c.name << " " << field;
    }
}

TEST_F(FilePicker, the_outside_picker_is_loaded_for_each_use_only) {
    const fs::path device = MakeDevice("twice");
    InstallPicker(device, OUTSIDE_PICKER, "\\a.exe");
    const Box file = Screen().pages.at("Mail").PageControl("Mail", "File");
    const Outcome run =
        Run(device, PressMailFile() + "dump " + (root_ / "first.txt").string() + "\n" + Tap(file));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The library's own count of calls starts again: it was unloaded after the first.
    EXPECT_EQ(Asked(device)["calls"], "1");
    EXPECT_EQ(Asked(device)["file"], "\\");  // the second pick starts from the first one's answer
}

TEST_F(FilePicker, without_the_outside_picker_or_its_export_the_platform_dialog_opens_in_the_mailers_folder) {
    const struct {
        const char* name;
        const char* library;  // installed as gsgetfile.dll, or none
    } cases[] = {{"missing", nullptr}, {"no-export", OUTSIDE_PICKER_WITHOUT_EXPORT}};
    for (const auto& c : cases) {
        const std::string registry =
            JvkKey + "\"MAIL_PATH\"=" + Quoted("\\Program Files\\Mail\\mail.exe") + "\n";
        const fs::path device = MakeDevice(c.name, registry);
        for (const char* file : {"mail.exe", "other.exe", "readme.txt"})
            TestFile(device / "files/Program Files/Mail" / file);
        if (c.library != nullptr) InstallPicker(device, c.library, "\\never.exe");
        const std::string open = (root_ / (std::string(c.name) + "-open.txt")).string();
        Outcome run = Run(device, PressMailFile() + "dump " + open + "\n");
        ASSERT_EQ(run.exitCode, 0) << c.name << run.errors;
        const Dump dialog = ReadDump(open);
        EXPECT_TRUE(dialog.HasWindow("FileDialog", "Open")) << c.name;
        EXPECT_TRUE(dialog.HasText("\\Program Files\\Mail")) << c.name;  // the folder it starts in
        EXPECT_TRUE(dialog.HasText("other.exe")) << c.name;
        EXPECT_FALSE(dialog.HasText("readme.txt")) << c.name;  // the executables filter
        if (c.library != nullptr) {
            EXPECT_FALSE(fs::exists(device / "files/Windows/gsgetfile-asked.txt")) << c.name;
        }

        // The same again, choosing other.exe (a second tap on a selected file chooses it), then OK.
        const fs::path again = MakeDevice(std::string(c.name) + "-again", registry);
        for (const char* file : {"mail.exe", "other.exe"})
            TestFile(again / "files/Program Files/Mail" / file);
        if (c.library != nullptr) InstallPicker(again, c.library, "\\never.exe");
        const Box other = dialog.TextBox("other.exe");
        run = Run(again, PressMailFile() + Tap(other) + Tap(other) + TapOk());
        ASSERT_EQ(run.exitCode, 0) << c.name << run.errors;
        EXPECT_EQ(JvkValues(again)["MAIL_PATH"], Quoted("\\Program Files\\Mail\\other.exe")) << c.name;
    }
}

// A solid red PNG of 20 x 20 pixels.
void WriteRedPicture(const fs::path& path) {
    fs::create_directories(path.parent_path());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 20;
    image.height = 20;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(20 * 20 * 3, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 255;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

int RedPixels(const std::vector<std::array<int, 3>>& pixels) {
    int red = 0;
    for (const auto& p : pixels) red += p[0] > 200 && p[1] < 60 && p[2] < 60;
    return red;
}

TEST_F(FilePicker, a_default_picture_chosen_in_the_thumbnail_picker_is_kept_on_ok_and_dropped_on_escape) {
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Abe;Aki;;;\r\nFN:Aki Abe\r\nEND:VCARD\r\n";
    const std::string picture = "\\My Documents\\My Pictures\\red.png";
    auto makeDevice = [&](const std::string& name) {
        const fs::path device = MakeDevice(name, "", card);
        WriteRedPicture(device / "files/My Documents/My Pictures/red.png");
        return device;
    };
    const Box file = Screen().pages.at("Contact").PageControl("Contact", "File");

    // Find the picture in the picker.
    const fs::path looking = makeDevice("looking");
    Outcome run = Run(looking, OpenSheet() + Tap(file) + "dump " + (root_ / "picker.txt").string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Dump picker = ReadDump(root_ / "picker.txt");
    ASSERT_TRUE(picker.HasWindow("FileDialog", "Select Picture"));
    const Box red = picker.TextBox("red.png");

    // OK: the list's rows show the new default picture, and it is saved.
    const fs::path kept = makeDevice("kept");
    const std::string chosen = (root_ / "chosen.txt").string();
    const std::string rows = (root_ / "kept.png").string();
    run = Run(kept, OpenSheet() + Tap(file) + Tap(red) + Tap(red) + "dump " + chosen + "\n" + TapOk() +
                        "snapshot " + rows + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(ReadDump(chosen).HasText(picture));  // in the edit box
    EXPECT_EQ(JvkValues(kept)["ICON_PATH"], Quoted(picture));
    EXPECT_GT(RedPixels(Pixels(rows, nullptr)), 100);

    // Escape: nothing changes, not even at the next save.
    const fs::path dropped = makeDevice("dropped");
    const std::string after = (root_ / "dropped.png").string();
    run = Run(dropped, OpenSheet() + Tap(file) + Tap(red) + Tap(red) + "key escape\nsettle\n" +
                           OpenMenuItem("Browse Mode") + Tap(Screen().browseMode.at("Simple")) +
                           OpenMenuItem("Browse Mode") + Tap(Screen().browseMode.at("Picture")) +
                           "snapshot " + after + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(JvkValues(dropped)["ICON_PATH"], "\"\"");
    EXPECT_EQ(RedPixels(Pixels(after, nullptr)), 0);
}

}  // namespace
}  // namespace options_test
