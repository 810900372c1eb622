// Thumbnails of the stored pictures, kept in contacts.db beside them so that a start finds the pixels of
// every picture in the list instead of decoding each camera photo again.
//
// A row holds the pixels one thumbnail maker (the imaging service's decoders and libraries, by name) made
// at one size from the picture of one contact: red, green, blue and alpha bytes a pixel, or red, green and
// blue when every pixel is opaque. Triggers of the file itself delete a contact's rows in the
// same transaction as any change to its picture, by any program that writes the file (older ones too),
// so a row never outlives its picture; the rows are used only while the table and its triggers are
// exactly these. A thumbnail made from bytes read before another change is never stored: each is written
// only while the store is as it was when its picture was read (ContactDatabase checks the generation).
//
// Thumbnails wait in memory and are written together, in one transaction that gives up at once when
// another program is writing: a cache is not worth a wait, and a thumbnail not stored is made again.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/pocket_outlook.h"
#include "platform/store/sqlite_statement.h"

// Where the store stands as far as one connection can tell: SQLite's count of the commits of other
// connections, and this connection's own changes to contacts and pictures. Between two equal
// generations of one connection nothing was changed; those of two connections never compare equal, nor
// do unknown ones (when the count cannot be read).
struct StoreGeneration {
    std::uint64_t connection = 0;  // unique in the process
    sqlite3_int64 others = -1;
    sqlite3_int64 own = -1;

    bool Known() const { return connection != 0 && others >= 0 && own >= 0; }
    bool operator==(const StoreGeneration& other) const {
        return Known() && connection == other.connection && others == other.others && own == other.own;
    }
};

class PictureRenditions {
public:
    // Larger thumbnails are made each time: they are rare and would make the store grow.
    static constexpr std::int64_t kLargestPixels = 256 * 256;
    // Kept thumbnails are written once they take this much memory, and at the end of the logon.
    static constexpr std::size_t kPendingBytes = 1024 * 1024;

    explicit PictureRenditions(sqlite3* db) : db_(db) {}

    // Fills `pixels` with the kept thumbnail: false when none is kept for this maker and size, or the
    // rows cannot be trusted or read.
    bool Find(CEOID oid, const char* maker, UINT width, UINT height, std::uint32_t* pixels);
    // Holds a copy of the thumbnail made from the picture read in `readIn`, for WritePending.
    void Keep(CEOID oid, const char* maker, UINT width, UINT height, const std::uint32_t* pixels,
              StoreGeneration readIn);
    // The same for a picture's description (kept in a row of no width and height): exactly `size` bytes.
    static constexpr std::size_t kLargestDescription = 256;
    bool FindDescription(CEOID oid, const char* maker, std::uint8_t* bytes, std::size_t size);
    void KeepDescription(CEOID oid, const char* maker, const std::uint8_t* bytes, std::size_t size,
                         StoreGeneration readIn);
    std::size_t PendingBytes() const { return pendingBytes_; }
    // Inside the caller's write transaction, with the store at `now`: makes the table and its triggers
    // when they are missing or not ours, and writes the thumbnails whose pictures were read at `now`
    // (a maker's row replaces the other makers' rows of that contact). False when a write fails.
    bool WritePending(StoreGeneration now);
    void DropPending();

private:
    struct Pending {
        CEOID oid;
        std::string maker;
        UINT width;
        UINT height;
        StoreGeneration readIn;
        std::vector<std::uint8_t> bytes;  // as the row keeps them
    };

    // The row's bytes, valid until `use` ends; null when there is none or it cannot be trusted.
    const std::uint8_t* Row(CEOID oid, const char* maker, UINT width, UINT height, StatementUse& use,
                            std::size_t& size);
    void Hold(CEOID oid, const char* maker, UINT width, UINT height, std::vector<std::uint8_t> bytes,
              StoreGeneration readIn);
    // Whether the table and its triggers are exactly ours; checked again whenever the schema changes.
    bool Trusted();
    // Trusted, with the look-up prepared.
    bool Prepared();
    bool CreateSchema();

    sqlite3* db_;
    Statement schemaVersion_, find_;
    sqlite3_int64 checkedAt_ = -1;  // the schema version Trusted() last checked
    bool trusted_ = false;
    std::vector<Pending> pending_;
    std::size_t pendingBytes_ = 0;
};
