// A new store is made whole aside and linked into its place: it is in write-ahead logging from its first
// byte, nothing else is left in its folder, and a file another program put at its place first is kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/scratch_device.h"
#include "platform/store/contact_database.h"
#include "platform/store/new_store.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string,
    // which the size assertion below catches.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory iterator promises no order, so the names are sorted to compare equal from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(NewStore, is_whole_in_write_ahead_logging_and_leaves_nothing_beside_it) {
    ScratchDevice device;
    const std::string folder = device.Folder() + "/store";
    fs::create_directories(folder);
    const std::string path = folder + "/contacts.db";
    {
        // The inner block ends this database before the folder is listed, since SQLite keeps its
        // -wal and -shm files beside an open store.
        std::unique_ptr<ContactDatabase> database;
        ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
        CEOID oid = 0;
        ContactFields fields;
        fields.firstName = u"First";
        ASSERT_EQ(database->InsertContact(fields, oid), S_OK);
    }
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"contacts.db"});
    const std::string bytes = ReadBytes(path);
    // Stops the test here if the file is too short for the two header bytes read next.
    ASSERT_GE(bytes.size(), 20u);
    // Bytes 18 and 19 of an SQLite header are the write and read format versions; 2 in both means
    // write-ahead logging.
    EXPECT_EQ(bytes[18], 2) << "the header names the log as the store's journal";
    EXPECT_EQ(bytes[19], 2);
    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::OpenExisting(path, database, nullptr), S_OK);
    std::string report;
    EXPECT_EQ(database->CheckIntegrity(report), S_OK) << report;
    std::vector<CEOID> oids;
    ASSERT_EQ(database->ReadOids(oids), S_OK);
    // The one contact inserted before the close is found again by the second opening.
    EXPECT_EQ(oids.size(), 1u);
}

// The schema is valid, so the attempt gets as far as link(), which fails because the name is
// taken.
TEST(NewStore, a_file_made_at_its_place_meanwhile_is_kept) {
    ScratchDevice device;
    const std::string folder = device.Folder() + "/store";
    fs::create_directories(folder);
    const std::string path = folder + "/contacts.db";
    // The temporary stream closes at the end of this statement, so its text is in the file before
    // the store is attempted.
    std::ofstream(path, std::ios::binary) << "another program's file";
    EXPECT_FALSE(CreateStoreFile(path, "CREATE TABLE t(x);"));
    EXPECT_EQ(ReadBytes(path), "another program's file");
    // The file written aside is unlinked on failure too.
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"contacts.db"});
}

}  // namespace
