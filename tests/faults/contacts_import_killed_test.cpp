// The contact importer killed at moments drawn from a fixed seed, several times over one store: the store
// must pass SQLite's own integrity check, every contact in it must be whole (all its fields and its
// picture), each import must have kept a leading run of its cards in file order, and the device must
// still log on to it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "platform/store/store_test_support.h"
#include "tests/faults/process_kill.h"
#include "tools/contacts/contact_commands.h"
#include "tools/contacts/text_encoding.h"

namespace {

constexpr int kCards = 1200;

std::string Number(int n) {
    return std::to_string(n);
}

std::vector<BYTE> PictureOf(int round, int card) {
    std::vector<BYTE> bytes(3000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(round * 31 + card + i);
    return bytes;
}

std::string Cards(int round) {
    std::string text;
    for (int n = 0; n < kCards; ++n) {
        const std::vector<BYTE> picture = PictureOf(round, n);
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Round " + Number(round) + ";Card " + Number(n) +
                ";;;\r\nEMAIL:" + Number(round) + "." + Number(n) + "@example.com\r\nTEL;TYPE=CELL:+81-90-" +
                Number(n) + "\r\nNOTE:first line\\nsecond line " + Number(n) +
                "\r\nPHOTO;ENCODING=b:" + EncodeBase64(std::string(picture.begin(), picture.end())) +
                "\r\nEND:VCARD\r\n";
    }
    return text;
}

int StoredCount(const std::string& path) {
    std::unique_ptr<ContactDatabase> database;
    if (ContactDatabase::Open(path, database, nullptr) != S_OK) return -1;
    std::vector<CEOID> oids;
    database->ReadOids(oids);
    return static_cast<int>(oids.size());
}

// SQLite's integrity check and the absence of pictures without their contact, read without our code.
void ExpectSoundFile(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    auto collect = [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0] != nullptr ? values[0] : "");
        return 0;
    };
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA integrity_check", collect, &rows, nullptr), SQLITE_OK);
    EXPECT_EQ(rows, std::vector<std::string>{"ok"});
    rows.clear();
    ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM pictures WHERE oid NOT IN (SELECT oid FROM contacts)",
                           collect, &rows, nullptr),
              SQLITE_OK);
    EXPECT_EQ(rows, std::vector<std::string>{"0"}) << "a picture without its contact";
    sqlite3_close(db);
}

// Checks every contact is whole; counts in `kept` how many cards of each round are in, each round's
// being cards 0, 1, 2 ... in that order.
void CheckWholeContacts(const std::string& path, std::vector<int>& kept) {
    const int rounds = static_cast<int>(kept.size());
    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    std::vector<CEOID> oids;
    database->ReadOids(oids);
    int lastRound = 0;
    for (const CEOID oid : oids) {
        ContactFields fields;
        ASSERT_EQ(database->ReadContact(oid, fields), S_OK);
        ASSERT_EQ(database->ReadPicture(oid, fields.picture), S_OK);
        const std::string last = ToUtf8(fields.lastName), first = ToUtf8(fields.firstName);
        SCOPED_TRACE(last + " / " + first);
        ASSERT_EQ(last.rfind("Round ", 0), 0u);
        ASSERT_EQ(first.rfind("Card ", 0), 0u);
        const int round = std::stoi(last.substr(6)), card = std::stoi(first.substr(5));
        ASSERT_TRUE(round >= lastRound && round < rounds) << "rounds out of order";
        lastRound = round;
        EXPECT_EQ(card, kept[round]) << "a card of the import is missing or out of order";
        kept[round] = card + 1;
        EXPECT_EQ(ToUtf8(fields.email1), Number(round) + "." + Number(card) + "@example.com");
        EXPECT_EQ(ToUtf8(fields.mobilePhone), "+81-90-" + Number(card));
        EXPECT_EQ(ToUtf8(fields.notes), "first line\r\nsecond line " + Number(card));
        EXPECT_TRUE(fields.picture == PictureOf(round, card));
    }
}

TEST(ContactsImportKilled, the_store_stays_sound_and_holds_only_whole_contacts) {
    ScratchDevice device;
    const std::string store = device.Folder() + "/contacts.db";
    ASSERT_EQ(StoredCount(store), 0);

    constexpr int kRounds = 4;
    std::mt19937 random(4100);
    std::uniform_int_distribution<int> threshold(1, 300);
    std::uniform_int_distribution<unsigned> spin(0, 2000000);
    std::vector<int> expectedAtLeast(kRounds, 0);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + Number(round));
        const std::string file = device.Folder() + "/round" + Number(round) + ".vcf";
        std::ofstream(file, std::ios::binary) << Cards(round);
        const int before = StoredCount(store);
        const std::string folder = device.Folder();
        KilledChild child([&](const std::function<void()>&) {
            std::ostringstream out, err;
            _exit(RunContactTool({"--device", folder, "import", file}, out, err));
        });
        ASSERT_TRUE(child.Started());
        // Kill it once some of this round's cards are in: the store is watched, not the clock.
        const int wanted = threshold(random);
        int seen = 0;
        while ((seen = StoredCount(store) - before) < wanted) {
            ASSERT_GE(seen, 0);
            ASSERT_FALSE(child.Ended()) << "the import ended before it was killed";
        }
        expectedAtLeast[round] = seen;
        EXPECT_TRUE(child.KillAfter(0, spin(random))) << "the import ended before it was killed";
        ExpectSoundFile(store);
    }

    std::vector<int> kept(kRounds, 0);
    CheckWholeContacts(store, kept);
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_GE(kept[round], expectedAtLeast[round]);
        EXPECT_LT(kept[round], kCards);
    }
    StoreConnection connection;
    ASSERT_EQ(connection.logon, S_OK);
    int total = 0;
    for (const int count : kept) total += count;
    EXPECT_EQ(static_cast<int>(FullLoadOids(connection.app).size()), total);
}

}  // namespace
