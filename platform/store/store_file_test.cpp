// The store's file: a damaged or foreign contacts.db is refused and left exactly as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/base/device_folder.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "platform/store/store_test_support.h"

namespace {

// Checks on real files what opening does to contacts.db: refused files stay unchanged, missing or
// empty ones become stores, read-only opens write nothing, odd texts survive and an old schema is
// upgraded. The helpers go around the store, writing raw bytes or running SQL through SQLite
// itself, to make files the store would not make. Where a file must not change, its bytes are read
// before and after. A connection that wrote has to be closed before such a read, so that no change
// is still waiting in its log.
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
        // Each byte of picture i is i, so a picture read back shows whose it is; 40 pictures of
        // 3000 bytes spread the store over many pages.
        fields.picture.assign(3000, static_cast<BYTE>(i));
        CEOID oid;
        EXPECT_EQ(database->InsertContact(fields, oid), S_OK);
    }
    // When the last connection closes, SQLite moves the log's pages into the main file; read
    // earlier, the bytes could lack contacts.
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
    // The refusals come from different depths. 5000 x's fail the header's first bytes, 50 bytes
    // are under the 512 minimum, and half a file is shorter than its page count says. The damaged
    // case swaps 4096 bytes for 4096, so size and header stay right and a later read has to find
    // it. Empty bytes with SQL let SQLite build a valid database that is not a usable contact
    // store.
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
        // A log left by the case before would belong to another file, and one with pages turns off
        // the size checks that the cut files rely on.
        std::remove((path + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        WriteBytes(path, c.bytes);
        if (c.sql != nullptr) RunSql(path, c.sql);
        const std::string before = ReadBytes(path);
        {
            // The block closes the connection first, so a write made on closing would show in the
            // comparison.
            StoreConnection store;
            ASSERT_EQ(store.created, S_OK);
            EXPECT_TRUE(FAILED(store.logon));
            ComRef<IFolder> folder;
            EXPECT_EQ(store.app->GetDefaultFolder(olFolderContacts, folder.Out()), STORE_E_NOTLOGGEDON);
        }
        EXPECT_TRUE(ReadBytes(path) == before);
    }
}

TEST(StoreFileTest, a_missing_or_empty_file_becomes_an_empty_store) {
    ScratchDevice device;
    const std::string path = DeviceFolderFile("contacts.db");
    for (const bool empty : {false, true}) {
        std::remove(path.c_str());
        // Without this write the first pass meets no file; the second meets one of 0 bytes, which
        // StoreFileProblem also lets through.
        if (empty) WriteBytes(path, "");
        StoreConnection store;
        ASSERT_EQ(store.logon, S_OK);
        EXPECT_TRUE(FullLoadOids(store.app).empty());
        EXPECT_NE(AddContact(store.app, u"First"), 0u);
    }
}

// A device folder on read-only media: the store reads as it stands, every write is refused, and nothing
// is written beside the file (the folder's name holds the characters that end or escape an address).
TEST(StoreFileTest, a_read_only_open_reads_the_store_refuses_writes_and_writes_nothing) {
    ScratchDevice device;
    // In a SQLite URI, an unescaped ? would end the path at "media", # would start a fragment and
    // %41 would be read as A, so the open would reach another file.
    const std::string folder = device.Folder() + "/media?x=1%41#y";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/contacts.db";
    const std::string sound = SoundStoreBytes(path);

    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::OpenReadOnly(path, database, nullptr), S_OK);
    std::vector<CEOID> oids;
    ASSERT_EQ(database->ReadOids(oids), S_OK);
    ASSERT_EQ(oids.size(), 40u);
    ContactFields fields;
    // Index 3 is the contact inserted fourth, whose name and picture bytes both carry 3.
    ASSERT_EQ(database->ReadContact(oids[3], fields), S_OK);
    EXPECT_EQ(fields.firstName, u"Contact 3");
    std::vector<BYTE> picture;
    ASSERT_EQ(database->ReadPicture(oids[3], picture), S_OK);
    EXPECT_EQ(picture, std::vector<BYTE>(3000, 3));

    CEOID added = 0;
    EXPECT_EQ(database->InsertContact(fields, added), E_ACCESSDENIED);
    EXPECT_EQ(database->UpdateContact(oids[3], fields, &picture), E_ACCESSDENIED);
    EXPECT_EQ(database->WritePicture(oids[3], {}), E_ACCESSDENIED);
    EXPECT_EQ(database->DeleteContact(oids[3]), E_ACCESSDENIED);
    // Looked for while the connection is open, since closing it could remove these files and hide
    // that they had been made.
    EXPECT_EQ(::access((path + "-wal").c_str(), F_OK), -1);
    EXPECT_EQ(::access((path + "-shm").c_str(), F_OK), -1);
    database.reset();
    EXPECT_TRUE(ReadBytes(path) == sound);

    WriteBytes(path, std::string(5000, 'x'));
    EXPECT_EQ(ContactDatabase::OpenReadOnly(path, database, nullptr), STORE_E_BADFILE);

    const std::string missing = folder + "/none.db";
    ASSERT_EQ(ContactDatabase::OpenReadOnly(missing, database, nullptr), S_OK);
    ASSERT_EQ(database->ReadOids(oids), S_OK);
    // oids still held the 40 ids from above, so this also shows that ReadOids replaces the list.
    EXPECT_TRUE(oids.empty());
    EXPECT_EQ(database->InsertContact(fields, added), E_ACCESSDENIED);
    database.reset();
    EXPECT_EQ(::access(missing.c_str(), F_OK), -1);
}

// Texts as a user or another program may leave them: kept exactly, or with U+FFFD where there is no form
// for a unit (a lone surrogate), never with a neighbour lost.
TEST(StoreFileTest, texts_come_back_as_stored_with_a_lone_surrogate_replaced) {
    ScratchDevice device;
    const std::string path = DeviceFolderFile("contacts.db");
    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    // The literals are split after \xD800 because a hex escape takes in the hex digits that
    // follow, b included. The length 3 keeps the text past its zero unit, where a plain literal
    // would end at x. U+20BB7 is stored as the pair D842 DFB7 and must not be taken for two lone
    // surrogates.
    const struct {
        std::u16string stored, read;
    } cases[] = {
        {u"a\xD800"
         u"b",
         u"a\xFFFD"
         u"b"},
        {u"end\xDC00", u"end\xFFFD"},
        {std::u16string(u"x\0y", 3), std::u16string(u"x\0y", 3)},
        {u"\U00020BB7\u5409", u"\U00020BB7\u5409"},
    };
    for (const auto& c : cases) {
        ContactFields fields;
        fields.notes = c.stored;
        CEOID oid = 0;
        ASSERT_EQ(database->InsertContact(fields, oid), S_OK);
        ContactFields back;
        ASSERT_EQ(database->ReadContact(oid, back), S_OK);
        EXPECT_EQ(back.notes, c.read);
    }
    // Bytes another program stored that are not UTF-8.
    database.reset();
    // FF occurs in no valid UTF-8 text, so 41 FF 42 has to read as A, one U+FFFD and B. The cast
    // gives the bytes the type TEXT without checking them.
    RunSql(path, "INSERT INTO contacts(first_name) VALUES(CAST(X'41FF42' AS TEXT))");
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    std::vector<CEOID> oids;
    ASSERT_EQ(database->ReadOids(oids), S_OK);
    ContactFields foreign;
    ASSERT_EQ(database->ReadContact(oids.back(), foreign), S_OK);
    EXPECT_EQ(foreign.firstName,
              u"A\xFFFD"
              u"B");
}

// A store of the first schema version: read as it is when it cannot be written, given the new columns when
// it can, its contacts kept either way.
TEST(StoreFileTest, a_first_version_store_reads_and_is_brought_up_to_date) {
    ScratchDevice device;
    const std::string path = DeviceFolderFile("contacts.db");
    // The old table is spelled out here rather than made by the store, which creates its present
    // schema. It has no column for middleName or cardLines, the two fields set after the upgrade.
    std::string columns = "oid INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const char* column : {"first_name",
                               "last_name",
                               "company_name",
                               "categories",
                               "email1",
                               "email2",
                               "email3",
                               "mobile_phone",
                               "business_phone",
                               "business2_phone",
                               "home_phone",
                               "home2_phone",
                               "company_phone",
                               "car_phone",
                               "radio_phone",
                               "pager",
                               "business_fax",
                               "home_fax",
                               "assistant_name",
                               "assistant_phone",
                               "im1",
                               "im2",
                               "im3",
                               "web_page",
                               "job_title",
                               "department",
                               "office_location",
                               "manager_name",
                               "business_address",
                               "home_address",
                               "other_address",
                               "customer_id",
                               "government_id",
                               "account",
                               "spouse",
                               "children",
                               "notes"})
        columns += std::string(", ") + column + " TEXT";
    const std::string sql =
        "CREATE TABLE jvk_store(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
        "INSERT INTO jvk_store VALUES('schema_version', 1);"
        "CREATE TABLE contacts(" +
        columns +
        ", birthday INTEGER, anniversary INTEGER);"
        "CREATE TABLE pictures(oid INTEGER PRIMARY KEY, bytes BLOB NOT NULL);"
        "INSERT INTO contacts(first_name, notes) VALUES('Ann', 'kept');";
    RunSql(path, sql.c_str());
    const std::string before = ReadBytes(path);

    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::OpenReadOnly(path, database, nullptr), S_OK);
    std::vector<CEOID> oids;
    ASSERT_EQ(database->ReadOids(oids), S_OK);
    ASSERT_EQ(oids.size(), 1u);
    ContactFields fields;
    ASSERT_EQ(database->ReadContact(oids[0], fields), S_OK);
    EXPECT_EQ(fields.firstName, u"Ann");
    EXPECT_TRUE(fields.middleName.empty());
    database.reset();
    // The same bytes prove that the read-only open did not add the columns to the file.
    EXPECT_TRUE(ReadBytes(path) == before);

    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    fields.middleName = u"Beth";
    fields.cardLines = "X-FOO:bar\r\n";
    ASSERT_EQ(database->UpdateContact(oids[0], fields, nullptr), S_OK);
    database.reset();
    // A fresh connection reads what reached the file, and opens the upgraded store a second time.
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    ContactFields back;
    ASSERT_EQ(database->ReadContact(oids[0], back), S_OK);
    EXPECT_TRUE(back == fields);
    // Compared with the literal because back == fields would also hold if the first read had lost
    // the notes.
    EXPECT_EQ(back.notes, u"kept");
}

}  // namespace
