// Thumbnails kept beside the pictures: found again only for the very picture they were made of.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "platform/base/device_folder.h"
#include "platform/base/scratch_device.h"
#include "platform/store/contact_database.h"

namespace {

using Pixels = std::array<std::uint32_t, 6>;  // 3 x 2
// All six pixels are opaque, so they are kept as 18 bytes, and each differs, so a pixel in the
// wrong place would show.
constexpr Pixels kMade = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
// The foreign trigger in a later test spells this name out in its SQL; the two must stay the same
// for that case to mean anything.
constexpr const char* kMaker = "thumbnails 1";

// Works through a connection of its own, so to the store it is another program. A failed ASSERT
// leaves only this helper, and the calling test runs on.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class Renditions : public ::testing::Test {
protected:
    // Tests also call this inside their loops. The device folder stays, so each call opens a new
    // writer on the same file, adds two more contacts and overwrites oids_ with their ids.
    void SetUp() override {
        path_ = DeviceFolderFile("contacts.db");
        writer_ = Open();
        for (CEOID& oid : oids_) {
            ContactFields fields;
            fields.firstName = u"Pictured";
            // The fill byte is the contact's place in oids_, 0 or 1, so the two pictures differ.
            fields.picture.assign(2000, static_cast<BYTE>(&oid - oids_.data()));
            ASSERT_EQ(writer_->InsertContact(fields, oid), S_OK);
        }
    }

    std::unique_ptr<ContactDatabase> Open() {
        std::unique_ptr<ContactDatabase> database;
        // EXPECT is used because ASSERT needs a function that returns nothing.
        EXPECT_EQ(ContactDatabase::Open(path_, database, nullptr), S_OK);
        return database;
    }

    // Reads the picture of `oid` and keeps `made` as its thumbnail, through `database`.
    static void MakeThumbnail(ContactDatabase& database, CEOID oid, const Pixels& made = kMade) {
        std::vector<BYTE> bytes;
        StoreGeneration readIn;
        // The generation has to come from the very read that gave the bytes, as it decides later
        // whether the thumbnail may be stored. Nothing reaches the file until StoreRenditions.
        ASSERT_EQ(database.ReadPicture(oid, bytes, &readIn), S_OK);
        database.KeepRendition(oid, kMaker, 3, 2, made.data(), readIn);
    }

    // Whether a connection that reads the picture now finds `made` for it.
    bool FoundByNewReader(CEOID oid, const char* maker = kMaker, UINT width = 3, UINT height = 2,
                          const Pixels& made = kMade) {
        // A new connection sees only what is committed in the file, not thumbnails still waiting
        // in the writer's memory. It needs its own readIn too, since generations of two
        // connections never compare equal.
        auto reader = Open();
        std::vector<BYTE> bytes;
        StoreGeneration readIn;
        // The read is expected to succeed even where a test has just removed the picture or the
        // contact.
        EXPECT_EQ(reader->ReadPicture(oid, bytes, &readIn), S_OK);
        std::vector<std::uint32_t> pixels(std::size_t{width} * height);
        if (!reader->FindRendition(oid, maker, width, height, readIn, pixels.data())) return false;
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), made.begin(), made.end()));
        return true;
    }

    ScratchDevice device_;
    std::string path_;
    std::unique_ptr<ContactDatabase> writer_;
    std::array<CEOID, 2> oids_{};
};

TEST_F(Renditions, a_stored_thumbnail_is_found_for_its_maker_and_size_only) {
    EXPECT_FALSE(FoundByNewReader(oids_[0]));
    // Sets the starting point for the same question further down, after several stores.
    EXPECT_FALSE(writer_->ChangedSinceLastAsked());
    MakeThumbnail(*writer_, oids_[0]);
    EXPECT_FALSE(FoundByNewReader(oids_[0])) << "written only when stored";
    writer_->StoreRenditions();
    EXPECT_TRUE(FoundByNewReader(oids_[0]));
    EXPECT_FALSE(FoundByNewReader(oids_[0], "thumbnails 2"));
    // 2 by 3 has as many pixels as 3 by 2, so the row's length would fit; only the width and
    // height in the look-up tell them apart.
    EXPECT_FALSE(FoundByNewReader(oids_[0], kMaker, 2, 3));
    EXPECT_FALSE(FoundByNewReader(oids_[1]));
    // Transparency comes back as it was made.
    const Pixels clear = {0x00FFFFFF, 0x80102030, 0xFF000000, 0x01020304, 0xFFFFFFFF, 0x7F7F7F7F};
    // Some of these pixels are not opaque, so this row takes the form with alpha: 24 bytes instead
    // of 18.
    MakeThumbnail(*writer_, oids_[1], clear);
    writer_->StoreRenditions();
    EXPECT_TRUE(FoundByNewReader(oids_[1], kMaker, 3, 2, clear));
    // A description is kept beside them, and found at its own size only.
    const std::uint8_t description[5] = {1, 2, 3, 4, 5};
    std::vector<BYTE> picture;
    StoreGeneration described;
    ASSERT_EQ(writer_->ReadPicture(oids_[1], picture, &described), S_OK);
    writer_->KeepDescription(oids_[1], kMaker, description, sizeof description, described);
    writer_->StoreRenditions();
    // One byte longer than the description, so the request for 6 bytes below has room and fails
    // only because the row holds 5.
    std::uint8_t found[6] = {};
    EXPECT_TRUE(writer_->FindDescription(oids_[1], kMaker, found, 5, writer_->Generation()));
    EXPECT_TRUE(std::equal(description, description + 5, found));
    EXPECT_FALSE(writer_->FindDescription(oids_[1], kMaker, found, 6, writer_->Generation()));
    EXPECT_FALSE(writer_->FindDescription(oids_[0], kMaker, found, 5, writer_->Generation()));
    EXPECT_TRUE(FoundByNewReader(oids_[1], kMaker, 3, 2, clear)) << "a thumbnail of the picture stays";
    // The thumbnails change no contact: what was read ahead of them still holds.
    EXPECT_FALSE(writer_->ChangedSinceLastAsked());

    // Another maker's thumbnail of the same picture takes the place of the first.
    std::vector<BYTE> bytes;
    StoreGeneration readIn;
    ASSERT_EQ(writer_->ReadPicture(oids_[0], bytes, &readIn), S_OK);
    // Same picture, size and pixels: only the maker's name differs, so the loss of the first row
    // can only come from the change of maker.
    writer_->KeepRendition(oids_[0], "thumbnails 2", 3, 2, kMade.data(), readIn);
    writer_->StoreRenditions();
    EXPECT_TRUE(FoundByNewReader(oids_[0], "thumbnails 2"));
    EXPECT_FALSE(FoundByNewReader(oids_[0]));
}

TEST_F(Renditions, every_change_to_a_picture_takes_its_thumbnails_away) {
    struct Case {
        const char* name;
        // The changes are functions because SetUp gives oids_ new values in each round. The ids,
        // and the SQL built from them, must be read when the change is made, not when the table is
        // filled.
        std::function<void()> change;
    } cases[] = {
        {"written anew", [&] { ASSERT_EQ(writer_->WritePicture(oids_[0], std::vector<BYTE>(10, 7)), S_OK); }},
        {"taken away", [&] { ASSERT_EQ(writer_->WritePicture(oids_[0], {}), S_OK); }},
        {"with the contact",
         [&] {
             ContactFields fields;
             fields.firstName = u"Changed";
             const std::vector<BYTE> picture(10, 8);
             ASSERT_EQ(writer_->UpdateContact(oids_[0], fields, &picture), S_OK);
         }},
        {"contact deleted", [&] { ASSERT_EQ(writer_->DeleteContact(oids_[0]), S_OK); }},
        // As a program that knows nothing of thumbnails writes the file.
        {"replaced by another program",
         [&] {
             // In SQLite a REPLACE does not fire delete triggers unless recursive triggers are
             // switched on, so here it is the insert trigger that has to remove the old picture's
             // rows.
             RunSql(path_, ("INSERT OR REPLACE INTO pictures(oid, bytes) VALUES(" + std::to_string(oids_[0]) +
                            ", x'0102')")
                               .c_str());
         }},
        {"updated by another program",
         [&] {
             RunSql(path_,
                    ("UPDATE pictures SET bytes = x'03' WHERE oid = " + std::to_string(oids_[0])).c_str());
         }},
        {"deleted by another program",
         [&] { RunSql(path_, ("DELETE FROM pictures WHERE oid = " + std::to_string(oids_[0])).c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // two more contacts
        MakeThumbnail(*writer_, oids_[0]);
        MakeThumbnail(*writer_, oids_[1]);
        writer_->StoreRenditions();
        // Shows that the thumbnail was there first; otherwise the check after the change would
        // pass for nothing.
        ASSERT_TRUE(FoundByNewReader(oids_[0]));
        c.change();
        EXPECT_FALSE(FoundByNewReader(oids_[0]));
        // The triggers delete by object id, so the other contact's thumbnail has to survive each
        // change.
        EXPECT_TRUE(FoundByNewReader(oids_[1]));
    }
}

TEST_F(Renditions, a_thumbnail_of_a_picture_changed_since_it_was_read_is_neither_stored_nor_given) {
    auto reader = Open();
    std::vector<BYTE> bytes;
    StoreGeneration before;
    ASSERT_EQ(reader->ReadPicture(oids_[0], bytes, &before), S_OK);
    // The change falls between the read and the keeping, and comes from another connection, so it
    // shows in the `others` count of the reader's generation.
    ASSERT_EQ(writer_->WritePicture(oids_[0], std::vector<BYTE>(10, 9)), S_OK);
    reader->KeepRendition(oids_[0], kMaker, 3, 2, kMade.data(), before);
    reader->StoreRenditions();
    EXPECT_FALSE(FoundByNewReader(oids_[0]));

    // The new picture's thumbnail is stored, but is not what the old bytes make.
    MakeThumbnail(*writer_, oids_[0]);
    writer_->StoreRenditions();
    ASSERT_TRUE(FoundByNewReader(oids_[0]));
    Pixels pixels{};
    // A row for this contact, maker and size now exists, yet `before` is older than the store.
    // Giving it out would pair the new picture's thumbnail with the old bytes.
    EXPECT_FALSE(reader->FindRendition(oids_[0], kMaker, 3, 2, before, pixels.data()));
    // Its own change counts as well.
    StoreGeneration own;
    ASSERT_EQ(writer_->ReadPicture(oids_[1], bytes, &own), S_OK);
    // This time the reading connection makes the change itself, which the count of other
    // connections' commits would miss; `own` has to catch it.
    ASSERT_EQ(writer_->WritePicture(oids_[1], std::vector<BYTE>(10, 1)), S_OK);
    writer_->KeepRendition(oids_[1], kMaker, 3, 2, kMade.data(), own);
    writer_->StoreRenditions();
    EXPECT_FALSE(FoundByNewReader(oids_[1]));
}

TEST_F(Renditions, rows_are_used_only_while_the_table_and_its_triggers_are_exactly_ours) {
    struct Case {
        const char* name;
        const char* sql;
        // False only for the foreign trigger: CreateSchema drops nothing but its own names, so
        // that trigger keeps the table refused. Its zeroblob(24) is a valid length for 3 by 2, so
        // only the schema check can turn its rows away.
        bool madeAgain;  // the next store of a thumbnail mends it
    } cases[] = {
        {"a trigger dropped", "DROP TRIGGER picture_renditions_after_update", true},
        {"a trigger changed",
         "DROP TRIGGER picture_renditions_after_delete; CREATE TRIGGER picture_renditions_after_delete AFTER "
         "DELETE ON pictures BEGIN SELECT 1; END",
         true},
        {"a row cut short", "UPDATE picture_renditions SET pixels = substr(pixels, 1, 8)", true},
        {"a foreign trigger that adds rows",
         "CREATE TRIGGER keeper AFTER INSERT ON pictures BEGIN INSERT INTO picture_renditions(oid, width, "
         "height, maker, pixels) VALUES(NEW.oid, 3, 2, 'thumbnails 1', zeroblob(24)); END",
         false},
        {"another table by that name",
         "DROP TABLE picture_renditions; CREATE TABLE picture_renditions(oid, width, height, maker, pixels)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MakeThumbnail(*writer_, oids_[0]);
        writer_->StoreRenditions();
        ASSERT_TRUE(FoundByNewReader(oids_[0]));
        RunSql(path_, c.sql);
        // Most cases fail in the schema check. The shortened row passes it and fails on length: 8
        // bytes are neither 18 nor 24 for six pixels.
        EXPECT_FALSE(FoundByNewReader(oids_[0]));
        MakeThumbnail(*writer_, oids_[0]);
        writer_->StoreRenditions();
        // A changed schema is mended by dropping and making the objects again, the short row
        // simply by INSERT OR REPLACE over it.
        EXPECT_EQ(FoundByNewReader(oids_[0]), c.madeAgain);
        // All rounds share one file, so a trigger left behind would keep the table refused in the
        // cases that follow. IF EXISTS covers the rounds that made none.
        RunSql(path_, "DROP TRIGGER IF EXISTS keeper");
    }
}

TEST_F(Renditions, nothing_is_stored_while_another_program_writes_or_through_a_reader) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock without changing anything, so the lock alone is what
    // stops the store. Reading the picture still works meanwhile.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    MakeThumbnail(*writer_, oids_[0]);
    writer_->StoreRenditions();  // gives up at once rather than wait
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Checked after the other connection has let go of the lock, so a missing thumbnail means it
    // was not stored, not that the file was busy.
    EXPECT_FALSE(FoundByNewReader(oids_[0]));
    EXPECT_EQ(writer_->WritePicture(oids_[1], std::vector<BYTE>(4, 4)), S_OK) << "writes go on as before";

    std::unique_ptr<ContactDatabase> reader;
    // A read-only connection can read a picture and hold its thumbnail like any other; the store
    // that follows must leave the file without it.
    ASSERT_EQ(ContactDatabase::OpenReadOnly(path_, reader, nullptr), S_OK);
    MakeThumbnail(*reader, oids_[0]);
    reader->StoreRenditions();
    EXPECT_FALSE(FoundByNewReader(oids_[0]));
}

}  // namespace
