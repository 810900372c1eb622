// A device whose folder cannot be written: the settings saved during the run live in memory for the rest
// of it, and registry.reg keeps exactly what it held, so nothing is lost and the next run starts from the
// last save that reached the disk. The contact store still reads, and refuses every write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/base/device_folder.h"
#include "platform/base/registry.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "settings/settings.h"

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Choose(INT format, const char16_t* mailPath) {
    Settings.NAME_FORMAT = format;
    Settings.COUNTRY_NO = format;
    WideCopy(Settings.MAIL_PATH, SettingTextCapacity, mailPath);
}

DWORD OtherValue() {
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Other", 0, KEY_QUERY_VALUE, &key) != 0) return 0;
    RegQueryValueExW(key, u"KEEP", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
}

class ReadOnlyDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRegistryForTests();
        HKEY other = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other,
                        nullptr);
        const DWORD keep = 41;
        RegSetValueExW(other, u"KEEP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&keep), 4);
        RegCloseKey(other);
        Settings = SettingsRecord{};
        Choose(2, u"\\Windows\\first.exe");
        SaveSettings();
        file_ = device_.Folder() + "/registry.reg";
        saved_ = FileBytes(file_);
        ASSERT_NE(saved_.find("first.exe"), std::string::npos);
    }
    void TearDown() override { ResetRegistryForTests(); }

    // With the folder unwritable: a save in this run is kept in memory and the file is untouched; the
    // next run (the registry read afresh) finds the last save that reached the file.
    void ExpectSettingsInMemoryOnly() {
        Choose(3, u"\\Windows\\second.exe");
        SaveSettings();
        EXPECT_EQ(FileBytes(file_), saved_) << "the file was changed or lost";
        Settings = SettingsRecord{};
        LoadSettings();
        EXPECT_EQ(Settings.NAME_FORMAT, 3);
        EXPECT_EQ(Settings.COUNTRY_NO, 3);
        EXPECT_EQ(std::u16string(Settings.MAIL_PATH), u"\\Windows\\second.exe");
        EXPECT_EQ(OtherValue(), 41u);

        ResetRegistryForTests();
        Settings = SettingsRecord{};
        LoadSettings();
        EXPECT_EQ(Settings.NAME_FORMAT, 2);
        EXPECT_EQ(std::u16string(Settings.MAIL_PATH), u"\\Windows\\first.exe");
        EXPECT_EQ(OtherValue(), 41u);
    }

    ScratchDevice device_;
    std::string file_;
    std::string saved_;
};

TEST_F(ReadOnlyDevice, a_folder_without_write_permission_keeps_the_settings_in_memory) {
    ASSERT_EQ(::chmod(device_.Folder().c_str(), 0555), 0);
    if (::access(device_.Folder().c_str(), W_OK) == 0) {
        ::chmod(device_.Folder().c_str(), 0755);
        GTEST_SKIP() << "permissions do not bind this user (root); the next test covers an unwritable save";
    }
    ExpectSettingsInMemoryOnly();
    ::chmod(device_.Folder().c_str(), 0755);
}

TEST_F(ReadOnlyDevice, a_save_that_cannot_write_its_file_keeps_the_settings_in_memory) {
    // A folder where the save's temporary file must go: no user, root included, can write that file.
    const std::string blocker = file_ + ".tmp";
    ASSERT_EQ(::mkdir(blocker.c_str(), 0755), 0);
    ASSERT_EQ(::access((blocker + "/x").c_str(), F_OK), -1);
    ExpectSettingsInMemoryOnly();
    ::rmdir(blocker.c_str());
}

TEST_F(ReadOnlyDevice, a_folder_without_write_permission_keeps_the_contacts_readable) {
    const std::string path = DeviceFolderFile("contacts.db");
    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    ContactFields fields;
    fields.firstName = u"Kept";
    CEOID oid = 0;
    ASSERT_EQ(database->InsertContact(fields, oid), S_OK);
    database.reset();

    ASSERT_EQ(::chmod(device_.Folder().c_str(), 0555), 0);
    if (::access(device_.Folder().c_str(), W_OK) == 0) {
        ::chmod(device_.Folder().c_str(), 0755);
        GTEST_SKIP() << "permissions do not bind this user (root); the store's own tests open it read-only";
    }
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    std::vector<CEOID> oids;
    EXPECT_EQ(database->ReadOids(oids), S_OK);
    EXPECT_EQ(oids, std::vector<CEOID>{oid});
    EXPECT_EQ(database->InsertContact(fields, oid), E_ACCESSDENIED);
    database.reset();
    ::chmod(device_.Folder().c_str(), 0755);
}

}  // namespace
