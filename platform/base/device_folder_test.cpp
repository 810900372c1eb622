/*
 * Checks the mapping between device paths and host paths against real files, folders and links in
 * a scratch device, together with the wildcard matcher and the module file name. The lookup tests
 * build on one small folder tree made before each of them, and compare both the path found and the
 * error kept for the thread. The last test changes the process-wide image path and has to put it
 * back.
 */
#include "platform/base/device_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/base/device_path.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"

namespace {

// The stream is a temporary, so the file is written and closed before the call returns. The parent
// folder must already exist.
void MakeFile(const std::string& path, const std::string& contents = "x") {
    std::ofstream(path) << contents;
}

// Each test gets its own fixture object and so its own `device`; entries one test adds are not
// expected by another. SetUp makes the outer folder before the inner one, as mkdir creates a
// single level.
class DeviceFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir(device.Files("Program Files").c_str(), 0755);
        ::mkdir(device.Files("Program Files/Jvk").c_str(), 0755);
        MakeFile(device.Files("Program Files/Jvk/CountryCode.txt"));
    }
    ScratchDevice device;
};

TEST_F(DeviceFolderTest, lookup_folds_case_per_component_and_accepts_either_slash) {
    // Every spelling must come back in the case used on disk, not in the case asked for.
    const std::string expected = device.Files("Program Files/Jvk/CountryCode.txt");
    const std::u16string spellings[] = {
        u"\\Program Files\\Jvk\\CountryCode.txt",
        u"\\PROGRAM FILES\\jvk\\countrycode.TXT",
        u"Program Files\\Jvk\\CountryCode.txt",
        u"/program files/JVK/CountryCode.txt",
    };
    for (const auto& path : spellings) EXPECT_EQ(HostPathOf(path, false), expected) << ToUtf8(path);
    EXPECT_EQ(HostPathOf(u"\\", false), device.Files());
    EXPECT_EQ(DeviceFolderFile("registry.reg"), device.Folder() + "/registry.reg");
}

TEST_F(DeviceFolderTest, missing_components_and_creation_of_the_last) {
    // The existing folders take their spelling from disk, while the new last name keeps the
    // capitals it was given.
    EXPECT_EQ(HostPathOf(u"\\program files\\jvk\\New.TXT", true), device.Files("Program Files/Jvk/New.TXT"));
    EXPECT_EQ(HostPathOf(u"\\program files\\jvk\\New.TXT", false), std::nullopt);
    EXPECT_EQ(HostPathError(), ERROR_FILE_NOT_FOUND);
    // Permission to create covers the last component alone, so the missing folder before it
    // decides the error.
    EXPECT_EQ(HostPathOf(u"\\Missing\\New.txt", true), std::nullopt);
    EXPECT_EQ(HostPathError(), ERROR_PATH_NOT_FOUND);
    // A file in the middle of a path is not a folder.
    EXPECT_EQ(HostPathOf(u"\\Program Files\\Jvk\\CountryCode.txt\\x", true), std::nullopt);
    EXPECT_EQ(HostPathError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(DeviceFolderTest, refuses_paths_that_could_leave_the_file_system) {
    // The file really exists outside files/, and both links lead towards it, so the refusals below
    // cannot be explained by a missing target.
    MakeFile(device.Folder() + "/secret.txt");
    ASSERT_EQ(::symlink("..", device.Files("up").c_str()), 0);
    ASSERT_EQ(
        ::symlink((device.Folder() + "/secret.txt").c_str(), device.Files("Program Files/link.txt").c_str()),
        0);
    // "\UP" reaches the link "up" through case folding and must still be refused. The trailing
    // backslash after Jvk makes an empty last name. The length 18 keeps the embedded NUL and the b
    // after it in the string.
    const std::u16string refused[] = {
        u"\\..\\secret.txt",
        u"\\Program Files\\..\\..\\secret.txt",
        u"\\up\\secret.txt",
        u"\\UP",
        u"\\Program Files\\link.txt",
        u"\\Program Files\\\\Jvk",
        u"\\Program Files\\Jvk\\",
        u"\\.\\Program Files",
        std::u16string(u"\\Program Files\\a\0b", 18),
        u"\\a:b",
        u"\\what?",
        u"\\bad\xD800name",
    };
    for (const auto& path : refused) {
        // Creation is allowed here, so a name that was merely missing would succeed; only a real
        // refusal gives nullopt for all of them.
        EXPECT_EQ(HostPathOf(path, true), std::nullopt) << ToUtf8(path);
        EXPECT_EQ(HostPathError(), ERROR_INVALID_NAME) << ToUtf8(path);
    }
}

TEST_F(DeviceFolderTest, device_paths_of_host_paths) {
    EXPECT_EQ(DevicePathOf(device.Files("Program Files/Jvk/CountryCode.txt")),
              u"\\Program Files\\Jvk\\CountryCode.txt");
    EXPECT_EQ(DevicePathOf(device.Files() + "/"), u"\\");
    EXPECT_EQ(DevicePathOf(device.Folder() + "/registry.reg"), std::nullopt);
    // This path begins with the files/ folder as text, yet its ".." components lead out of it.
    EXPECT_EQ(DevicePathOf(device.Files("a/../../registry.reg")), std::nullopt);
    EXPECT_EQ(DevicePathOf(device.Files() + "x/y"), std::nullopt);  // files-x is not inside files/
    // The byte 0xFF is not UTF-8 and would not survive the trip to UTF-16 and back.
    EXPECT_EQ(DevicePathOf(device.Files("bad\xff")), std::nullopt);
}

// "*.*" also matches a name without a dot, while an empty pattern does not match "x".
TEST(DevicePath, wildcard_patterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"photo.JPG", "*.jpg", true},
        {"photo.jpg.bak", "*.jpg", false},
        {"README", "*.*", true},
        {"README", "*", true},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"Jvk.exe", "jvk.EXE", true},
        {"x", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    // Wildcards are accepted in the last component only, even when the caller allows them.
    EXPECT_TRUE(SplitDevicePath(u"\\dir\\*.bmp", true));
    EXPECT_FALSE(SplitDevicePath(u"\\d*r\\x.bmp", true));
}

TEST(ProgramImage, module_file_name_is_cut_to_the_buffer) {
    WCHAR buffer[64];
    // 26 is the length without the terminator: 14 for "\Program Files", 4 for "\Jvk" and 8 for
    // "\Jvk.exe".
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 64), 26u);
    EXPECT_EQ(std::u16string(buffer), u"\\Program Files\\Jvk\\Jvk.exe");
    // One unit larger than the capacity passed below, so the last element lies outside what the
    // call may write.
    WCHAR small[8] = {};
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 7), 7u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(small), u"\\Progr");
    EXPECT_EQ(small[7], 0);
    SetProgramImagePath(u"\\Windows\\other.exe");
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 64), 18u);
    // The image path outlives the test, so the usual one is restored for whatever runs next.
    SetProgramImagePath(u"\\Program Files\\Jvk\\Jvk.exe");
}

}  // namespace
