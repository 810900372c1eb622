// The store's file: a damaged or foreign contacts.db is refused and left exactly as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "platform/base/device_folder.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "platform/store/store_test_support.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A sound store of several pages: contacts with pictures.
std::string SoundStoreBytes(const std::string& path) {
    std::unique_ptr<ContactDatabase> database;
    EXPECT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    for (int i = 0; i < 40; ++i) {
        ContactFields fields;
        fields.firstName = u"Contact " + FromUtf8(std::to_string(i));
        fields.picture.assign(3000, static_cast<BYTE>(i));
        CEOID oid;
        EXPECT_EQ(database->InsertContact(fields, oid), S_OK);
    }
    database.reset();
    return ReadBytes(path);
}

TEST(StoreFileTest, a_damaged_or_foreign_file_fails_logon_and_stays_byte_for_byte) {
    ScratchDevice device;
    const std::string path = DeviceFolderFile("contacts.db");
    const std::string sound = SoundStoreBytes(path);
    ASSERT_GT(sound.size(), 40u * 3000u);

    struct Case {
        const char* name;
        std::string bytes;
        const char* sql;  // run on the file before the check, when set
    };
    const Case cases[] = {
        {"text file", std::string(5000, 'x'), nullptr},
        {"truncated to half", sound.substr(0, sound.size() / 2), nullptr},
        {"truncated inside the header", sound.substr(0, 50), nullptr},
        {"bytes damaged inside", sound.substr(0, 8192) + std::string(4096, '\xA5') + sound.substr(12288),
         nullptr},
        {"another program's database", "", "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a');"},
        {"a later schema", sound, "UPDATE jvk_store SET value = 99"},
        {"our version without our columns", "",
         "CREATE TABLE jvk_store(key TEXT PRIMARY KEY, value INTEGER);"
         "INSERT INTO jvk_store VALUES('schema_version', 1); CREATE TABLE contacts(oid INTEGER PRIMARY "
         "KEY);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((path + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        WriteBytes(path, c.bytes);
        if (c.sql != nullptr) RunSql(path, c.sql);
        const std::string before = ReadBytes(path);
        {
            StoreConnection store;
            ASSERT_EQ(store.created, S_OK);
            EXPECT_TRUE(FAILED(store.logon));
            IFolder* folder = nullptr;
            EXPECT_EQ(store.app->GetDefaultFolder(olFolderContacts, &folder), STORE_E_NOTLOGGEDON);
        }
        EXPECT_TRUE(ReadBytes(path) == before);
    }
}

TEST(StoreFileTest, a_missing_or_empty_file_becomes_an_empty_store) {
    ScratchDevice device;
    const std::string path = DeviceFolderFile("contacts.db");
    for (const bool empty : {false, true}) {
        std::remove(path.c_str());
        if (empty) WriteBytes(path, "");
        StoreConnection store;
        ASSERT_EQ(store.logon, S_OK);
        EXPECT_TRUE(FullLoadOids(store.app).empty());
        EXPECT_NE(AddContact(store.app, u"First"), 0u);
    }
}

}  // namespace
