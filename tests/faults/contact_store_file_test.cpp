// A contacts.db that is cut short, is not a database, or is locked by another process. Logon must fail
// cleanly and leave the file exactly as it was (a cut that lost nothing may still log on, holding every
// contact), or, for a lock that is let go, wait and then work.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "platform/store/store_test_support.h"
#include "tests/faults/process_kill.h"

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
}

// A store of a few pages, checkpointed into the main file, through the device's own objects.
std::string SoundStore(const std::string& path) {
    {
        StoreConnection store;
        EXPECT_EQ(store.logon, S_OK);
        for (int i = 0; i < 60; ++i) AddContact(store.app, u"Contact " + FromUtf8(std::to_string(i)));
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return FileBytes(path);
}

TEST(ContactStoreFile, a_cut_or_foreign_file_fails_logon_and_keeps_its_bytes) {
    ScratchDevice device;
    const std::string path = device.Folder() + "/contacts.db";
    const std::string sound = SoundStore(path);
    ASSERT_GT(sound.size(), 8192u);

    struct Case {
        std::string name;
        std::string bytes;
        bool mayBeWhole;  // a cut that loses only unused bytes of the last page still holds the store
    };
    std::vector<Case> cases = {
        {"one byte", sound.substr(0, 1), false},
        {"the header alone", sound.substr(0, 100), false},
        {"the first page alone", sound.substr(0, 4096), false},
        {"zeros", std::string(8192, '\0'), false},
        {"a picture", "\x89PNG\r\n\x1a\n" + std::string(600, '\x11'), false},
        {"the database magic then noise",
         "SQLite format 3" + std::string(1, '\0') + std::string(5000, '\x7f'), false},
        {"text", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Not;A;Store\r\nEND:VCARD\r\n", false},
    };
    std::mt19937 random(61);
    std::uniform_int_distribution<std::size_t> cut(101, sound.size() - 1);
    for (int i = 0; i < 6; ++i) {
        const std::size_t at = cut(random);
        cases.push_back({"cut at " + std::to_string(at) + " of " + std::to_string(sound.size()),
                         sound.substr(0, at), true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutFile(path, c.bytes);
        {
            StoreConnection store;
            ASSERT_EQ(store.created, S_OK);
            if (SUCCEEDED(store.logon)) {
                // Then nothing may be missing: every contact, in order, with its name.
                EXPECT_TRUE(c.mayBeWhole) << "a foreign file was taken for a store";
                const std::vector<CEOID> oids = FullLoadOids(store.app);
                ASSERT_EQ(oids.size(), 60u) << "a cut store lost contacts without failing";
            } else {
                ComRef<IFolder> folder;
                EXPECT_TRUE(FAILED(store.app->GetDefaultFolder(olFolderContacts, folder.Out())));
                EXPECT_EQ(folder.Get(), nullptr);
            }
        }
        EXPECT_TRUE(FileBytes(path) == c.bytes) << "the file was changed";
    }
}

// Another process holds the database exclusively until told to let go (a byte on `release`).
void HoldExclusively(const std::string& path, int release, const std::function<void()>& locked) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(1);
    if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        _exit(2);
    locked();
    char go;
    if (::read(release, &go, 1) != 1) _exit(3);
    sqlite3_close(db);
    locked();
    for (;;) ::pause();
}

bool LockedNow(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const int result = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return result == SQLITE_BUSY;
}

TEST(ContactStoreFile, a_lock_held_by_another_process_fails_logon_after_the_busy_wait) {
    ScratchDevice device;
    const std::string path = device.Folder() + "/contacts.db";
    const std::string sound = SoundStore(path);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    KilledChild holder(
        [&](const std::function<void()>& stepDone) { HoldExclusively(path, release[0], stepDone); });
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(holder.WaitForSteps(1));
    ASSERT_TRUE(LockedNow(path));
    {
        StoreConnection store;
        ASSERT_EQ(store.created, S_OK);
        EXPECT_EQ(store.logon, STORE_E_LOCKED);  // not taken for a damaged store
        ComRef<IFolder> folder;
        EXPECT_TRUE(FAILED(store.app->GetDefaultFolder(olFolderContacts, folder.Out())));
    }
    EXPECT_TRUE(holder.KillAfter(0, 0));
    EXPECT_TRUE(FileBytes(path) == sound) << "the file was changed";
    ::close(release[0]);
    ::close(release[1]);
}

TEST(ContactStoreFile, a_lock_let_go_within_the_busy_wait_lets_logon_work) {
    ScratchDevice device;
    const std::string path = device.Folder() + "/contacts.db";
    SoundStore(path);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    KilledChild holder(
        [&](const std::function<void()>& stepDone) { HoldExclusively(path, release[0], stepDone); });
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(holder.WaitForSteps(1));
    ASSERT_TRUE(LockedNow(path));

    // The holder lets go only once the logon has begun, so the logon meets the lock and waits it out.
    std::atomic<bool> starting{false};
    HRESULT logon = E_FAIL;
    std::size_t loaded = 0;
    std::thread device_thread([&] {
        starting.store(true, std::memory_order_release);
        StoreConnection store;
        logon = store.logon;
        if (SUCCEEDED(logon)) loaded = FullLoadOids(store.app).size();
    });
    while (!starting.load(std::memory_order_acquire)) std::this_thread::yield();
    ASSERT_EQ(::write(release[1], "g", 1), 1);
    device_thread.join();
    EXPECT_EQ(logon, S_OK);
    EXPECT_EQ(loaded, 60u);
    EXPECT_TRUE(holder.WaitForSteps(1));
    EXPECT_TRUE(holder.KillAfter(0, 0));
    ::close(release[0]);
    ::close(release[1]);
}

}  // namespace
