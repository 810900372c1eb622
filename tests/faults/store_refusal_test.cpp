// A contact store that cannot serve: a link in the place of contacts.db or of the files beside it, damage
// the open does not read, a full disk, a file-size limit. Each is refused or reported with what is wrong,
// nothing outside the device is touched, and a full disk still reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/device_folder.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "tests/faults/run_program.h"

namespace {

namespace fs = std::filesystem;

void PutBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A store of `count` contacts with pictures, closed (so its log is folded into it and removed).
void MakeStore(const std::string& path, int count) {
    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    for (int i = 0; i < count; ++i) {
        ContactFields fields;
        fields.firstName = u"Contact " + FromUtf8(std::to_string(i));
        fields.picture.assign(3000, static_cast<BYTE>(i));
        CEOID oid;
        ASSERT_EQ(database->InsertContact(fields, oid), S_OK);
    }
}

ContactFields Someone() {
    ContactFields fields;
    fields.firstName = u"New";
    return fields;
}

TEST(StoreRefusal, a_link_in_the_place_of_the_store_or_its_log_is_refused) {
    ScratchDevice device;
    const std::string outside = device.Folder() + "/elsewhere.db";
    MakeStore(outside, 3);
    const std::string bytes = WholeFile(outside);
    const std::string path = DeviceFolderFile("contacts.db");
    struct Case {
        const char* name;
        std::string link;  // made a link to `outside`
        const char* why;
    };
    const Case cases[] = {
        {"contacts.db", path, "a symbolic link"},
        {"its log", path + "-wal", "contacts.db-wal is a symbolic link"},
        {"its shared memory", path + "-shm", "contacts.db-shm is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        if (c.link != path) MakeStore(path, 1);
        ASSERT_EQ(::symlink(outside.c_str(), c.link.c_str()), 0);
        for (const bool reading : {false, true}) {
            std::unique_ptr<ContactDatabase> database;
            std::string why;
            const HRESULT opened = reading ? ContactDatabase::OpenExisting(path, database, &why)
                                           : ContactDatabase::Open(path, database, &why);
            EXPECT_EQ(opened, STORE_E_BADFILE);
            EXPECT_EQ(why, c.why);
            EXPECT_EQ(database, nullptr);
        }
        fs::remove(c.link);
        EXPECT_TRUE(WholeFile(outside) == bytes) << "the store outside the device was changed";
    }
}

// The open reads only the header and the schema; damage further in is met by the read that reaches it,
// which says so, and the file keeps its bytes.
TEST(StoreRefusal, damage_the_open_does_not_read_is_reported_by_the_reads) {
    ScratchDevice device;
    const std::string path = DeviceFolderFile("contacts.db");
    MakeStore(path, 60);
    std::string bytes = WholeFile(path);
    constexpr std::size_t kPage = 4096,
                          kFirstDamaged = 8;  // the schema and the store's own tables come first
    ASSERT_GT(bytes.size(), 20 * kPage);
    for (std::size_t at = kFirstDamaged * kPage; at < bytes.size(); at += 2 * kPage)
        bytes.replace(at, kPage, kPage, '\xA5');
    PutBytes(path, bytes);

    std::unique_ptr<ContactDatabase> database;
    std::string why;
    const HRESULT opened = ContactDatabase::Open(path, database, &why);
    if (FAILED(opened)) {
        EXPECT_EQ(opened, STORE_E_BADFILE);
        EXPECT_EQ(why.rfind("damaged", 0), 0u) << why;
    } else {
        // The contacts' rows are sound; the pictures' pages are damaged.
        std::vector<CEOID> oids;
        ASSERT_EQ(database->ReadOids(oids), S_OK);
        ASSERT_EQ(oids.size(), 60u);
        HRESULT worst = S_OK;
        for (const CEOID oid : oids) {
            std::vector<BYTE> picture;
            if (const HRESULT read = database->ReadPicture(oid, picture); FAILED(read)) worst = read;
        }
        EXPECT_EQ(worst, STORE_E_BADFILE);
        EXPECT_EQ(database->Problem().rfind("damaged: ", 0), 0u) << database->Problem();
        database.reset();
    }
    EXPECT_TRUE(WholeFile(path) == bytes) << "the reads changed the file";

    // An export that meets the damage fails and keeps the backup it would have replaced with less.
    const std::string backup = device.Folder() + "/backup.vcf";
    PutBytes(backup, "the last good backup");
    const ProgramRun run = RunProgram(
        {{JVK_CONTACTS_PROGRAM, "--device", device.Folder(), "export", backup}, "", device.Folder()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
    EXPECT_EQ(WholeFile(backup), "the last good backup");
}

// With writes beyond a size limit failing as on a full disk, the store reads and refuses writes, saying why.
void ExpectReadsButRefusesWrites(const std::string& path, std::size_t contacts, const char* why) {
    for (const bool reading : {false, true}) {
        std::unique_ptr<ContactDatabase> database;
        std::string problem;
        const HRESULT opened = reading ? ContactDatabase::OpenExisting(path, database, &problem)
                                       : ContactDatabase::Open(path, database, &problem);
        ASSERT_EQ(opened, S_OK) << problem;
        std::vector<CEOID> oids;
        EXPECT_EQ(database->ReadOids(oids), S_OK);
        EXPECT_EQ(oids.size(), contacts);
        CEOID oid = 0;
        EXPECT_EQ(database->InsertContact(Someone(), oid), STORE_E_DISKFULL);
        EXPECT_EQ(database->Problem(), why);
    }
}

TEST(StoreRefusal, past_the_file_size_limit_the_store_reads_and_refuses_writes) {
    ScratchDevice device;
    const std::string path = DeviceFolderFile("contacts.db");
    MakeStore(path, 30);
    const std::string bytes = WholeFile(path);
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 8192;  // the store's shared-memory index cannot grow to its 32 KB
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    ExpectReadsButRefusesWrites(path, 30, "the file-size limit is reached");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_TRUE(WholeFile(path) == bytes);

    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    CEOID oid = 0;
    EXPECT_EQ(database->InsertContact(Someone(), oid), S_OK) << "the limit gone, the store writes again";
}

// The programs under the same limit: an error and an exit status, never death by SIGXFSZ.
TEST(StoreRefusal, a_program_past_the_file_size_limit_says_so_instead_of_dying) {
    ScratchDevice device;
    MakeStore(DeviceFolderFile("contacts.db"), 30);
    std::string cards;
    for (int i = 0; i < 200; ++i)
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family;Given " + std::to_string(i) + "\r\nEND:VCARD\r\n";
    PutBytes(device.Folder() + "/cards.vcf", cards);
    const ProgramRun import = RunProgram(
        {{JVK_CONTACTS_PROGRAM, "--device", device.Folder(), "import", device.Folder() + "/cards.vcf"},
         "",
         device.Folder(),
         8192});
    EXPECT_EQ(import.signal, 0) << "killed by a signal";
    EXPECT_EQ(import.exitCode, 1) << import.err;
    const ProgramRun count =
        RunProgram({{JVK_CONTACTS_PROGRAM, "--device", device.Folder(), "count"}, "", device.Folder(), 8192});
    EXPECT_EQ(count.exitCode, 0) << count.err;
    EXPECT_EQ(count.out, "30\n");
}

// A real full disk: a small file system of its own (root only, where mounting is allowed).
TEST(StoreRefusal, on_a_full_disk_the_store_reads_and_refuses_writes_until_space_is_freed) {
    ScratchDevice device;
    const std::string disk = device.Folder() + "/disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small disk";
    const std::string path = disk + "/contacts.db";
    MakeStore(path, 30);
    {
        std::ofstream fill(disk + "/fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size())) {}
    }
    ExpectReadsButRefusesWrites(path, 30, "the disk is full");
    fs::remove(disk + "/fill");
    {
        std::unique_ptr<ContactDatabase> database;
        ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
        CEOID oid = 0;
        EXPECT_EQ(database->InsertContact(Someone(), oid), S_OK);
    }
    ::umount(disk.c_str());
}

}  // namespace
