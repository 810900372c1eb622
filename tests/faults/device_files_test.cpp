// What a user or another program can put in the place of a file the program reads: a pipe (whose reader
// would wait for ever), a folder, a link out of the device's files or a loop of links. Each read must end
// at once with nothing read and nothing changed, never block and never reach outside the device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/registry.h"
#include "platform/base/scratch_device.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/bitmap_file.h"
#include "settings/country_codes.h"
#include "settings/settings.h"

namespace {

enum class Impostor { Pipe, Folder, LinkOutside, LinkLoop };

struct ImpostorCase {
    const char* name;
    Impostor kind;
};
constexpr ImpostorCase kImpostors[] = {
    {"a pipe", Impostor::Pipe},
    {"a folder", Impostor::Folder},
    {"a link to a host file outside the device", Impostor::LinkOutside},
    {"a link to itself", Impostor::LinkLoop},
};

// Puts the impostor at `path`; `outside` is a sound file of the host it may point at.
void PutImpostor(const std::string& path, Impostor kind, const std::string& outside) {
    std::filesystem::remove_all(path);
    switch (kind) {
        case Impostor::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
        case Impostor::Folder: ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); break;
        case Impostor::LinkOutside: ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0); break;
        case Impostor::LinkLoop: ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0); break;
    }
}

class DeviceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRegistryForTests();
        folder_ = device_.Files("Program Files/Jvk");
        std::filesystem::create_directories(folder_);
        outside_ = device_.Folder() + "/outside";  // in the device folder, but not in its files
        std::ofstream(outside_ + ".txt") << "Japan,+81,0\r\n";
    }
    void TearDown() override { ResetRegistryForTests(); }

    ScratchDevice device_;
    std::string folder_;
    std::string outside_;
};

TEST_F(DeviceFiles, an_impostor_country_code_list_gives_an_empty_list) {
    for (const auto& c : kImpostors) {
        SCOPED_TRACE(c.name);
        PutImpostor(folder_ + "/CountryCode.txt", c.kind, outside_ + ".txt");
        CountryCodeCount = 7;
        LoadCountryCodes(nullptr);
        EXPECT_EQ(CountryCodeCount, 0u);
    }
}

TEST_F(DeviceFiles, an_impostor_button_picture_gives_no_bitmap) {
    // A sound 1 x 1 bitmap outside the device's files, for the link to point at.
    const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                 1,   0,   0,  0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 4, 0,
                                 0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0,
                                 0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
    std::ofstream(outside_ + ".bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp), 58);
    std::filesystem::copy_file(outside_ + ".bmp", folder_ + "/CmdButton.bmp");
    HBITMAP sound = SHLoadDIBitmap(u"\\Program Files\\Jvk\\CmdButton.bmp");
    ASSERT_NE(sound, nullptr) << "the fixture is not a sound bitmap";
    DeleteObject(sound);
    for (const auto& c : kImpostors) {
        SCOPED_TRACE(c.name);
        PutImpostor(folder_ + "/CmdButton.bmp", c.kind, outside_ + ".bmp");
        EXPECT_EQ(SHLoadDIBitmap(u"\\Program Files\\Jvk\\CmdButton.bmp"), nullptr);
    }
}

TEST_F(DeviceFiles, an_impostor_registry_file_gives_the_default_settings_and_stays) {
    for (const auto& c : kImpostors) {
        if (c.kind == Impostor::LinkOutside) continue;  // the registry file is itself outside files/
        SCOPED_TRACE(c.name);
        const std::string path = device_.Folder() + "/registry.reg";
        PutImpostor(path, c.kind, "");
        ResetRegistryForTests();
        Settings = SettingsRecord{};
        Settings.NAME_FORMAT = 5;
        LoadSettings();
        EXPECT_EQ(Settings.NAME_FORMAT, 5) << "settings read from an impostor";
        SaveSettings();  // refused: the impostor is never replaced by a file of less than it might hold
        struct stat info;
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode));
    }
}

}  // namespace
