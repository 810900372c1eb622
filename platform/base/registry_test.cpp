/*
 * Exercises the registry calls against a real registry.reg in a scratch folder. A typical test
 * creates a key, sets values and closes it, after which the file's text can be checked, or the
 * process state is dropped and the key reopened to prove what was stored. Other tests change or
 * block the file behind the registry's back and check what the next open or save makes of it. The
 * registry's state is shared by the whole process, so the fixture resets it around each test.
 * Problems with the file are reported on stderr, which those tests capture.
 */
#include "platform/base/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"

namespace {

// A missing file reads as an empty text, so a test that has to prove absence uses stat instead.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// The scratch device is a member, so it is built before SetUp and destroyed after TearDown; both
// resets run while its folder is in use.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRegistryForTests(); }
    void TearDown() override { ResetRegistryForTests(); }

    // A failure is recorded without ending the test, and the null handle is then returned. The
    // caller closes the key, and tests that read the file do so after that close.
    HKEY Create(const WCHAR* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, disposition),
                  0);
        return key;
    }
    // Any failure gives null, whatever its code, so a test that cares about the code calls
    // RegOpenKeyExW itself.
    HKEY Open(const WCHAR* path) {
        HKEY key = nullptr;
        return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) == 0 ? key : nullptr;
    }
    // The length is in bytes and nothing is added to the data, so a text's terminator must be in
    // the list. An empty list stores a value of length 0.
    void Set(HKEY key, const WCHAR* name, DWORD type, std::vector<BYTE> bytes) {
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), 0);
    }
    // Forgets everything this process holds, as a restart would.
    void Restart() { ResetRegistryForTests(); }
    std::string File() const { return device.Folder() + "/registry.reg"; }

    ScratchDevice device;
};

TEST_F(RegistryTest, values_keep_type_and_exact_bytes_across_a_restart) {
    struct Stored {
        const WCHAR* name;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    // The REG_SZ entries include an odd length and a missing terminator, which must come back
    // unrepaired.
    const Stored values[] = {
        {u"NAME_FORMAT", REG_DWORD, {1, 0, 0, 0}},
        {u"ICON_PATH", REG_SZ, {0x5c, 0, 0x61, 0, 0, 0}},
        {u"EMPTY", REG_SZ, {0, 0}},
        {u"ODD", REG_SZ, {0x61, 0, 0x62}},
        {u"NO_TERMINATOR", REG_SZ, {0x61, 0}},
        {u"BLOB", REG_BINARY, {0, 0xff, 0x0a, 0x22}},
        {u"NOTHING", REG_NONE, {}},
    };
    HKEY key = Create(u"Software\\Nrx\\Jvk");
    for (const Stored& v : values) Set(key, v.name, v.type, v.bytes);
    EXPECT_EQ(RegCloseKey(key), 0);

    Restart();
    // The path is spelt in another case than at creation, so this also checks that the lookup
    // folds names.
    key = Open(u"software\\NRX\\jvk");
    ASSERT_NE(key, nullptr);
    for (const Stored& v : values) {
        // The size is the buffer's capacity going in and the stored length coming out, so it has
        // to be set afresh for each value. The type starts at 99, which none of the values uses.
        DWORD type = 99, size = 64;
        BYTE data[64];
        ASSERT_EQ(RegQueryValueExW(key, v.name, nullptr, &type, data, &size), 0) << ToUtf8(v.name);
        EXPECT_EQ(type, v.type);
        EXPECT_EQ(std::vector<BYTE>(data, data + size), v.bytes) << ToUtf8(v.name);
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, a_value_that_does_not_fit_answers_the_size_it_needs) {
    HKEY key = Create(u"Software\\Nrx\\Jvk");
    const char16_t text[] = u"0123456789";
    // sizeof counts the terminator: 11 characters of two bytes make the 22 expected below.
    RegSetValueExW(key, u"MAIL_PATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    DWORD size = 0, type = 0;
    // Without a buffer the call only answers the size and succeeds, even though the size passed in
    // is 0.
    EXPECT_EQ(RegQueryValueExW(key, u"mail_path", nullptr, &type, nullptr, &size), 0);
    EXPECT_EQ(size, 22u);
    BYTE small[8];
    std::fill(std::begin(small), std::end(small), 0xEE);
    size = sizeof small;
    // With a buffer that is too small the call fails, yet still answers the full 22 bytes, so a
    // caller can allocate and try again.
    EXPECT_EQ(RegQueryValueExW(key, u"MAIL_PATH", nullptr, nullptr, small, &size),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 22u);
    EXPECT_EQ(RegQueryValueExW(key, u"MISSING", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);
}

TEST_F(RegistryTest, keys_are_created_along_the_path_and_opening_creates_nothing) {
    EXPECT_EQ(Open(u"Software\\Nrx\\Jvk"), nullptr);
    struct stat info;
    EXPECT_NE(::stat(File().c_str(), &info), 0);  // a load that finds no key leaves no file behind

    DWORD disposition = 0;
    HKEY key = Create(u"Software\\Nrx\\Jvk", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // The key has no values, but closing it has already written its header to the file.
    EXPECT_NE(Contents(File()).find("[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n"), std::string::npos);
    key = Create(u"SOFTWARE\\nrx\\JVK", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    // The parent was never created by name; it exists because a key below it does.
    HKEY parent = Open(u"Software\\Nrx");
    EXPECT_NE(parent, nullptr);
    RegCloseKey(parent);

    // This handle was closed above, so both calls must refuse it instead of reaching a key.
    HKEY stale = key;
    EXPECT_EQ(RegCloseKey(stale), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegSetValueExW(stale, u"X", 0, REG_DWORD, nullptr, 0), static_cast<LONG>(ERROR_INVALID_HANDLE));
    HKEY result;
    // A control character in the path is an invalid parameter, which is distinct from a valid path
    // that names no key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Bad\nName", 0, 0, &result),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
}

TEST_F(RegistryTest, enumerates_subkeys_and_values_in_name_order) {
    // Line2 is created first, so creation order would fail the test. Comparing raw characters
    // would fail as well, as 'L' sorts before 'l'; folded, LINE1 comes before LINE2. The third
    // path reaches line1 under another spelling, which must not rename it, and its subkey Deeper
    // must not be listed among the direct children.
    for (const WCHAR* line : {u"Software\\Device\\Lines\\Line2", u"Software\\Device\\Lines\\line1",
                              u"Software\\Device\\Lines\\Line1\\Deeper"}) {
        RegCloseKey(Create(line));
    }
    HKEY lines = Open(u"Software\\Device\\Lines");
    ASSERT_NE(lines, nullptr);
    std::vector<std::u16string> names;
    WCHAR name[32];
    for (DWORD i = 0;; ++i) {
        // The length goes in as the buffer's capacity with the terminator and comes out as the
        // name's length without it, so it is reset for each index.
        DWORD length = 32;
        LONG result = RegEnumKeyExW(lines, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) break;
        ASSERT_EQ(result, 0);
        EXPECT_EQ(length, WideLength(name));
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"line1", u"Line2"}));
    DWORD tooShort = 5;  // "line1" needs 6 with its terminator
    EXPECT_EQ(RegEnumKeyExW(lines, 0, name, &tooShort, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_MORE_DATA));

    HKEY line = Create(u"Software\\Device\\Lines\\Line2");
    Set(line, u"b", REG_DWORD, {2, 0, 0, 0});
    Set(line, u"A", REG_SZ, {0x78, 0, 0, 0});
    std::vector<std::u16string> values;
    for (DWORD i = 0;; ++i) {
        // The name's length is counted in characters but the data's size in bytes. With no data
        // buffer, the size comes back as the stored length.
        DWORD length = 32, type = 0, size = 0;
        LONG result = RegEnumValueW(line, i, name, &length, nullptr, &type, nullptr, &size);
        if (result == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) break;
        ASSERT_EQ(result, 0);
        // Packs name, type and size into one text, such as "b:4:4" for a REG_DWORD of four bytes.
        // One character is used for each number, so both must stay below 10.
        values.push_back(std::u16string(name) + u":" + static_cast<char16_t>(u'0' + type) + u":" +
                         static_cast<char16_t>(u'0' + size));
    }
    EXPECT_EQ(values, (std::vector<std::u16string>{u"A:1:4", u"b:4:4"}));
    RegCloseKey(line);
    RegCloseKey(lines);
}

TEST_F(RegistryTest, a_damaged_file_is_read_as_far_as_it_is_sound_and_kept_before_a_save) {
    const std::string damaged =
        "Jvk Registry 1\n"
        "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n"
        "\"NAME_FORMAT\"=dword:00000000\n"
        "\"ICON_PATH\"=\"\\q\"\n"
        "\"SORT_FORMAT\"=dword:00000001\n";
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the key is opened.
    std::ofstream(File()) << damaged;
    testing::internal::CaptureStderr();
    HKEY key = Open(u"Software\\Nrx\\Jvk");
    ASSERT_NE(key, nullptr);
    // The 7 is in neither the file nor the expected result, so a query that wrote nothing cannot
    // pass.
    DWORD value = 7, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"SORT_FORMAT", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              0);
    EXPECT_EQ(value, 1u);
    RegCloseKey(key);
    // Opens the unchanged file a second time, which must not report the damage again.
    RegCloseKey(Open(u"Software\\Nrx\\Jvk"));
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find(File() + ": line 4"), std::string::npos) << reported;
    // Searches again from one character past the first match; finding nothing means one report for
    // two opens.
    EXPECT_EQ(reported.find("line 4", reported.find("line 4") + 1), std::string::npos);  // only once

    // No save yet: the file is as it was. The first save keeps a copy of it.
    EXPECT_EQ(Contents(File()), damaged);
    testing::internal::CaptureStderr();
    key = Create(u"Software\\Nrx\\Jvk");
    Set(key, u"LIST_FORMAT", REG_DWORD, {0, 0, 0, 0});
    RegCloseKey(key);
    testing::internal::GetCapturedStderr();
    // The copy equals the damaged text byte for byte, including the line the parser skipped.
    EXPECT_EQ(Contents(File() + ".damaged"), damaged);
    std::string saved = Contents(File());
    EXPECT_NE(saved.find("\"NAME_FORMAT\"=dword:00000000"), std::string::npos);
    EXPECT_NE(saved.find("\"SORT_FORMAT\"=dword:00000001"), std::string::npos);
    EXPECT_NE(saved.find("\"LIST_FORMAT\"=dword:00000000"), std::string::npos);

    // A later damage gets a copy of its own; the first copy is never overwritten.
    std::ofstream(File(), std::ios::app) << "garbage\n";
    // Makes the next open start from the file, which now ends in a line that does not parse.
    Restart();
    testing::internal::CaptureStderr();
    key = Create(u"Software\\Nrx\\Jvk");
    Set(key, u"LIST_FORMAT", REG_DWORD, {1, 0, 0, 0});
    RegCloseKey(key);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Contents(File() + ".damaged"), damaged);
    // The name .damaged is taken, so the second copy gets a number. It holds the file as the first
    // save left it plus the appended line.
    EXPECT_EQ(Contents(File() + ".damaged.1"), saved + "garbage\n");
}

TEST_F(RegistryTest, a_hand_edit_made_while_running_is_seen_at_the_next_open) {
    HKEY key = Create(u"Software\\Nrx\\Jvk");
    Set(key, u"NAME_FORMAT", REG_DWORD, {1, 0, 0, 0});
    RegCloseKey(key);
    // Adds a second section for a key the file already has; its value joins the existing ones.
    // There is no restart here, so the open below has to notice by itself that the file changed.
    std::ofstream(File(), std::ios::app)
        << "\n[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n\"PHONE_184\"=dword:00000001\n";
    key = Open(u"Software\\Nrx\\Jvk");
    DWORD value = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"PHONE_184", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              0);
    EXPECT_EQ(value, 1u);
    RegCloseKey(key);

    // This process's next save of another key keeps the hand-made value.
    key = Create(u"Software\\Other");
    // The save writes the complete file, so it must start from what the file now holds and not
    // from an older view in memory.
    Set(key, u"X", REG_DWORD, {5, 0, 0, 0});
    RegCloseKey(key);
    EXPECT_NE(Contents(File()).find("\"PHONE_184\"=dword:00000001"), std::string::npos);
}

TEST_F(RegistryTest, a_save_that_cannot_write_keeps_the_file_and_the_values_for_this_run) {
    HKEY key = Create(u"Software\\Nrx\\Jvk");
    Set(key, u"NAME_FORMAT", REG_DWORD, {1, 0, 0, 0});
    RegCloseKey(key);
    // Taken after a successful save, so it holds NAME_FORMAT as 1, while the failing saves below
    // try to write 0.
    const std::string before = Contents(File());
    ASSERT_EQ(::mkdir((File() + ".tmp").c_str(), 0755), 0);  // the temporary file cannot be made

    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        key = Create(u"Software\\Nrx\\Jvk");
        Set(key, u"NAME_FORMAT", REG_DWORD, {0, 0, 0, 0});
        // A failed save is not passed on to the caller: the close still returns 0, and stderr is
        // the only sign.
        EXPECT_EQ(RegCloseKey(key), 0);
    }
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("cannot save"), std::string::npos);
    // Two saves failed, but only the first is reported.
    EXPECT_EQ(reported.find("cannot save", reported.find("cannot save") + 1), std::string::npos);
    EXPECT_EQ(Contents(File()), before);

    // The file still says 1. Unlike a hand edit, which an open picks up, the old file must not
    // replace a change that could not be saved.
    key = Open(u"Software\\Nrx\\Jvk");
    DWORD value = 9, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"NAME_FORMAT", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              0);
    EXPECT_EQ(value, 0u);  // this run still sees its change
    RegCloseKey(key);
}

TEST_F(RegistryTest, another_device_whose_file_cannot_be_read_shows_none_of_the_first_devices_keys) {
    HKEY key = Create(u"Software\\Nrx\\Jvk");
    Set(key, u"NAME_FORMAT", REG_DWORD, {1, 0, 0, 0});
    RegCloseKey(key);

    // From here the registry looks in this device's folder. There is no reset in between, so the
    // change of device alone has to drop the keys held from the first one.
    ScratchDevice other;
    // A directory in the file's place makes reading fail. An absent file would not do, since that
    // simply counts as an empty registry.
    ASSERT_EQ(::mkdir((other.Folder() + "/registry.reg").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Open(u"Software\\Nrx\\Jvk"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read"), std::string::npos);
}

TEST_F(RegistryTest, deleting_values_and_keys) {
    HKEY key = Create(u"Software\\Nrx\\Jvk\\Sub");
    Set(key, u"X", REG_DWORD, {1, 0, 0, 0});
    Set(key, u"Y", REG_DWORD, {2, 0, 0, 0});
    // Values are deleted by folded name, so x removes X; the second attempt finds nothing and says
    // so.
    EXPECT_EQ(RegDeleteValueW(key, u"x"), 0);
    EXPECT_EQ(RegDeleteValueW(key, u"x"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);
    std::string saved = Contents(File());
    EXPECT_EQ(saved.find("\"X\""), std::string::npos);
    EXPECT_NE(saved.find("\"Y\""), std::string::npos);

    // Deletes the key together with its subkey Sub. No handle is open at this point, so the call
    // has to save the change itself.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Nrx\\Jvk"), 0);
    EXPECT_EQ(Open(u"Software\\Nrx\\Jvk\\Sub"), nullptr);
    // The open above could be answered from memory; after this one, only the file can show that
    // the keys are gone.
    Restart();
    EXPECT_EQ(Open(u"Software\\Nrx\\Jvk\\Sub"), nullptr);
}

}  // namespace
