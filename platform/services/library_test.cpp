/*
 * Checks the library loader against a real shared object and the built-in phone library. Each test
 * gets a fresh device folder with the test library copied into its Windows folder, loads modules
 * by several spellings of a path, and compares handles, export pointers and the last error.
 * Handles are compared because the loader promises one module for one library, so equal handles
 * show that two names met in the same file. Loads are paired with FreeLibrary, since the count
 * decides when a module goes.
 */
#include "platform/services/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/events.h"
#include "platform/services/phone.h"
#include "platform/services/test_device.h"
#include "platform/window/window.h"

namespace {

using AddFunction = int (*)(int, int);
using NameFunction = const char* (*)();
using CallFunction = LONG (*)(PHONEMAKECALLINFO*);

class Library : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must exist first, as copy_file does not create the parents of its target.
        std::filesystem::create_directories(device_.FilesPath("Windows"));
        std::filesystem::copy_file(JVK_TEST_LIBRARY, device_.FilesPath("Windows/testlib.dll"));
    }
    TestDevice device_;
};

TEST_F(Library, exports_are_found_by_name_and_by_ordinal) {
    HMODULE module = LoadLibraryW(u"testlib.dll");
    ASSERT_NE(module, nullptr);
    auto add = reinterpret_cast<AddFunction>(GetProcAddressW(module, u"TestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    auto name = reinterpret_cast<NameFunction>(GetProcAddressW(module, MAKEINTRESOURCEW(2)));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name(), "test library");
    // Ordinal 1 and the name TestAdd must lead to the same address, so the ordinal table and the
    // name lookup agree.
    EXPECT_EQ(reinterpret_cast<AddFunction>(GetProcAddressW(module, MAKEINTRESOURCEW(1))), add);

    // A name, an ordinal past those used above, and ordinal 0, which is a null pointer, must fail
    // with the same error.
    const LPCWSTR missingExports[] = {u"Missing", u"", MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(0)};
    for (LPCWSTR missing : missingExports) {
        // The last error is cleared on each round, so a code left by the round before cannot
        // satisfy the check.
        SetLastError(0);
        EXPECT_EQ(GetProcAddressW(module, missing), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Library, one_module_is_counted_under_every_name_it_is_loaded_by) {
    HMODULE bare = LoadLibraryW(u"testlib.dll");
    // This name lacks the extension and differs in case, so it matches once ".dll" is added and
    // case is ignored.
    HMODULE noExtension = LoadLibraryW(u"TESTLIB");
    HMODULE absolute = LoadLibraryW(u"\\windows\\TestLib.DLL");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(noExtension, bare);
    EXPECT_EQ(absolute, bare);
    // Three loads gave a count of three; these two calls bring it to one, and the module must
    // still answer.
    EXPECT_TRUE(FreeLibrary(bare));
    EXPECT_TRUE(FreeLibrary(bare));
    EXPECT_NE(GetProcAddressW(bare, u"TestAdd"), nullptr);  // one reference left
    EXPECT_TRUE(FreeLibrary(bare));

    SetLastError(0);
    // The count reached zero above, so the old handle is now refused as unknown.
    EXPECT_FALSE(FreeLibrary(bare));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddressW(bare, u"TestAdd"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Library, the_program_folder_is_searched_before_windows) {
    std::filesystem::create_directories(device_.FilesPath("Program Files/Jvk"));
    // The two copies have the same content, so the handles can differ by path alone.
    std::filesystem::copy_file(JVK_TEST_LIBRARY, device_.FilesPath("Program Files/Jvk/mine.dll"));
    std::filesystem::copy_file(JVK_TEST_LIBRARY, device_.FilesPath("Windows/mine.dll"));
    HMODULE bare = LoadLibraryW(u"mine.dll");
    HMODULE inProgramFolder = LoadLibraryW(u"\\Program Files\\Jvk\\mine.dll");
    HMODULE inWindows = LoadLibraryW(u"\\Windows\\mine.dll");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare, inProgramFolder);
    EXPECT_NE(bare, inWindows);
    // Two modules but three loads: the program folder's copy was counted twice and needs two
    // releases.
    for (HMODULE module : {bare, inProgramFolder, inWindows}) EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Library, missing_or_broken_libraries_are_not_loaded) {
    TestDevice::WriteFile(device_.FilesPath("Windows/broken.dll"), "MZ not a shared object");
    std::filesystem::create_directories(device_.FilesPath("Windows/folder.dll"));
    // This file stands beside the device's files, where "\..\outside.dll" would lead if ".." could
    // climb out of them.
    TestDevice::WriteFile(device_.Folder() + "/outside.dll", "x");
    const std::u16string overlong(300, u'a');
    struct Case {
        LPCWSTR name;
        DWORD error;
    } cases[] = {
        {u"gsgetfile.dll", ERROR_MOD_NOT_FOUND},     {u"folder.dll", ERROR_MOD_NOT_FOUND},
        {u"\\..\\outside.dll", ERROR_MOD_NOT_FOUND}, {u"\\Windows\\", ERROR_MOD_NOT_FOUND},
        {u"broken.dll", ERROR_BAD_FORMAT},           {u"", ERROR_INVALID_PARAMETER},
        {nullptr, ERROR_INVALID_PARAMETER},          {overlong.c_str(), ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(Library, the_phone_library_places_calls_through_export_five) {
    // The fixture puts no phone.dll on the device, so this load has to reach the built-in library,
    // by full path and in capitals.
    HMODULE phone = LoadLibraryW(u"\\Windows\\PHONE.DLL");
    ASSERT_NE(phone, nullptr);
    auto byOrdinal = reinterpret_cast<CallFunction>(GetProcAddressW(phone, MAKEINTRESOURCEW(5)));
    ASSERT_EQ(byOrdinal, &PhoneMakeCall);
    EXPECT_EQ(reinterpret_cast<CallFunction>(GetProcAddressW(phone, u"PhoneMakeCall")), &PhoneMakeCall);

    PHONEMAKECALLINFO info{};
    // The size is the phone's 24 bytes, not sizeof, which is larger where pointers take 8 bytes.
    info.cbSize = kPHONEMAKECALLINFOSize;
    info.pszDestAddress = u"117";
    EXPECT_EQ(byOrdinal(&info), 0);
    // No dialler is configured here, so the call succeeds by being logged, and it must be logged
    // once.
    EXPECT_EQ(device_.Events(), std::vector<std::string>{Event("call").Add("number", u"117").Json()});
    EXPECT_TRUE(FreeLibrary(phone));
}

}  // namespace
