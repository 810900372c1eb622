// The thumbnails kept beside the stored pictures.
#include "platform/store/picture_renditions.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <span>
#include <string_view>

namespace {

// SQLite makes this index itself for the table's UNIQUE constraint and keeps no SQL text for it,
// so it cannot be matched against kObjects.
constexpr std::string_view kAutoIndex = "sqlite_autoindex_picture_renditions_1";

// One expected row of sqlite_schema. The SQL is compared letter by letter, so even a changed space
// in kObjects makes existing tables count as foreign and be rebuilt, with their thumbnails lost.
struct SchemaObject {
    const char* type;
    const char* name;
    const char* sql;  // as SQLite keeps it in sqlite_schema
};

// A contact's rows go with every change to its picture, made in any way.
constexpr SchemaObject kObjects[] = {
    {"table", "picture_renditions",
     "CREATE TABLE picture_renditions(oid INTEGER NOT NULL, width INTEGER NOT NULL, "
     "height INTEGER NOT NULL, maker TEXT NOT NULL, pixels BLOB NOT NULL, UNIQUE(oid, width, height, "
     "maker))"},
    {"trigger", "picture_renditions_after_insert",
     "CREATE TRIGGER picture_renditions_after_insert AFTER INSERT ON pictures BEGIN "
     "DELETE FROM picture_renditions WHERE oid = NEW.oid; END"},
    {"trigger", "picture_renditions_after_update",
     "CREATE TRIGGER picture_renditions_after_update AFTER UPDATE ON pictures BEGIN "
     "DELETE FROM picture_renditions WHERE oid = OLD.oid OR oid = NEW.oid; END"},
    {"trigger", "picture_renditions_after_delete",
     "CREATE TRIGGER picture_renditions_after_delete AFTER DELETE ON pictures BEGIN "
     "DELETE FROM picture_renditions WHERE oid = OLD.oid; END"},
};

}  // namespace

bool PictureRenditions::Trusted() {
    if (schemaVersion_.get() == nullptr && !schemaVersion_.Prepare(db_, "PRAGMA schema_version"))
        return false;
    sqlite3_int64 version = -1;
    {
        StatementUse use(schemaVersion_);
        if (use.Step() == SQLITE_ROW) version = use.Int(0);
    }
    if (version < 0) return false;
    if (version == checkedAt_) return trusted_;
    // The refusal is recorded before the search, so every early return below leaves "not trusted"
    // as the remembered answer for this version.
    trusted_ = false;
    checkedAt_ = version;

    // Everything that names the table: ours, and nothing else that could add or keep rows.
    Statement objects;
    // The first condition finds triggers and indexes on the table, the second names with its
    // prefix, and the third objects elsewhere whose SQL mentions it, such as a trigger on
    // pictures. In LIKE an underscore matches any character, so the search may find too much,
    // which only leads to a refusal.
    if (!objects.Prepare(db_,
                         "SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = 'picture_renditions' "
                         "OR name GLOB 'picture_renditions*' OR sql LIKE '%picture_renditions%'")) {
        return false;
    }
    StatementUse use(objects);
    std::size_t ours = 0;
    int status;
    while ((status = use.Step()) == SQLITE_ROW) {
        const std::string_view type = use.Utf8(0), name = use.Utf8(1), sql = use.Utf8(2);
        // The automatic index is passed over without being counted, since `ours` is compared with
        // the size of kObjects alone.
        if (type == "index" && name == kAutoIndex && use.Type(2) == SQLITE_NULL) continue;
        bool known = false;
        for (const SchemaObject& object : kObjects)
            known = known || (type == object.type && name == object.name && sql == object.sql);
        if (!known) return false;
        ++ours;
    }
    // The search must have run to its end, not stopped on an error, and found all four objects.
    // With one trigger missing `ours` is 3 and the table is refused.
    trusted_ = status == SQLITE_DONE && ours == std::size(kObjects);
    return trusted_;
}

// The triggers sit on pictures, so dropping the thumbnail table would not remove them; each is
// dropped by name. All kept thumbnails go too. The caller's transaction keeps other connections
// from seeing the table without its triggers.
bool PictureRenditions::CreateSchema() {
    // Only our own names are dropped: anything else naming the table keeps it untrusted, and unused.
    const bool made = ExecuteSql(db_, "DROP TRIGGER IF EXISTS picture_renditions_after_insert") &&
                      ExecuteSql(db_, "DROP TRIGGER IF EXISTS picture_renditions_after_update") &&
                      ExecuteSql(db_, "DROP TRIGGER IF EXISTS picture_renditions_after_delete") &&
                      ExecuteSql(db_, "DROP TABLE IF EXISTS picture_renditions");
    if (!made) return false;
    for (const SchemaObject& object : kObjects) {
        if (!ExecuteSql(db_, object.sql)) return false;
    }
    return Trusted();
}

const std::uint8_t* PictureRenditions::Row(CEOID oid, const char* maker, UINT width, UINT height,
                                           StatementUse& use, std::size_t& size) {
    use.BindInt(1, oid);
    use.BindInt(2, width);
    use.BindInt(3, height);
    // SQLITE_STATIC makes no copy, so `maker` has to stay alive and unchanged for as long as `use`
    // does.
    sqlite3_bind_text(use.get(), 4, maker, -1, SQLITE_STATIC);
    // Requiring a blob means the two column calls below convert nothing, so the length and the
    // pointer belong to the same bytes.
    if (use.Step() != SQLITE_ROW || use.Type(0) != SQLITE_BLOB) return nullptr;
    size = static_cast<std::size_t>(sqlite3_column_bytes(use.get(), 0));
    return static_cast<const std::uint8_t*>(sqlite3_column_blob(use.get(), 0));
}

bool PictureRenditions::Find(CEOID oid, const char* maker, UINT width, UINT height, std::uint32_t* pixels) {
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits. A count within
    // kLargestPixels also bounds what is written to `pixels`.
    const std::int64_t count = std::int64_t{width} * height;
    if (count <= 0 || count > kLargestPixels || !Prepared()) return false;
    StatementUse use(find_);
    std::size_t size = 0;
    const std::uint8_t* kept = Row(oid, maker, width, height, use, size);
    const auto n = static_cast<std::size_t>(count);
    // A row of another length is damaged: the thumbnail is made again.
    if (kept == nullptr || (size != n * 3 && size != n * 4)) return false;
    // The length alone tells the format: a 3 by 2 thumbnail has n = 6, so 18 bytes give a step of
    // 3 and 24 bytes a step of 4.
    const std::size_t step = size / n;
    for (std::size_t i = 0; i < n; ++i, kept += step) {
        const std::uint32_t alpha = step == 4 ? kept[3] : 0xFF;
        // Bytes 10 20 30 80 (hexadecimal) become 0x80102030. Opaque rows have no fourth byte and
        // get alpha 0xFF.
        pixels[i] = alpha << 24 | std::uint32_t{kept[0]} << 16 | std::uint32_t{kept[1]} << 8 | kept[2];
    }
    return true;
}

// Descriptions share the table under width 0 and height 0. Find and Keep refuse a count of zero,
// so a description can never be taken for a thumbnail.
bool PictureRenditions::FindDescription(CEOID oid, const char* maker, std::uint8_t* bytes, std::size_t size) {
    if (size == 0 || size > kLargestDescription || !Prepared()) return false;
    StatementUse use(find_);
    std::size_t kept = 0;
    const std::uint8_t* row = Row(oid, maker, 0, 0, use, kept);
    if (row == nullptr || kept != size) return false;
    std::memcpy(bytes, row, size);
    return true;
}

bool PictureRenditions::Prepared() {
    // This is asked even when the look-up is already prepared, because the schema may have changed
    // since.
    if (!Trusted()) return false;
    return find_.get() != nullptr ||
           find_.Prepare(db_,
                         "SELECT pixels FROM picture_renditions "
                         "WHERE oid = ? AND width = ? AND height = ? AND maker = ?");
}

void PictureRenditions::Hold(CEOID oid, const char* maker, UINT width, UINT height,
                             std::vector<std::uint8_t> bytes, StoreGeneration readIn) {
    try {
        // The size is taken before the move empties `bytes`, and added only once push_back has
        // succeeded, so pendingBytes_ matches what pending_ holds.
        const std::size_t size = bytes.size();
        pending_.push_back({oid, maker, width, height, readIn, std::move(bytes)});
        pendingBytes_ += size;
    } catch (const std::bad_alloc&) {
        // not kept: made again next time
    }
}

void PictureRenditions::Keep(CEOID oid, const char* maker, UINT width, UINT height,
                             const std::uint32_t* pixels, StoreGeneration readIn) {
    const std::int64_t count = std::int64_t{width} * height;
    // A thumbnail of unknown generation could never equal the `now` of WritePending, so it is not
    // held at all.
    if (!readIn.Known() || count <= 0 || count > kLargestPixels || pixels == nullptr) return;
    // Red, green, blue (and alpha unless every pixel is opaque, as in every photo) a pixel.
    const bool opaque = std::all_of(pixels, pixels + count, [](std::uint32_t p) { return p >> 24 == 0xFF; });
    std::vector<std::uint8_t> bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(count) * (opaque ? 3 : 4));
        for (const std::uint32_t p : std::span(pixels, static_cast<std::size_t>(count))) {
            // Shifts fix the byte order in the file whatever the machine's own order is.
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                       static_cast<std::uint8_t>(p)});
            if (!opaque) bytes.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    Hold(oid, maker, width, height, std::move(bytes), readIn);
}

void PictureRenditions::KeepDescription(CEOID oid, const char* maker, const std::uint8_t* bytes,
                                        std::size_t size, StoreGeneration readIn) {
    if (!readIn.Known() || size == 0 || size > kLargestDescription || bytes == nullptr) return;
    // The vector is copied before Hold is entered, so Hold's own handler would not catch a failure
    // of that copy.
    try {
        Hold(oid, maker, 0, 0, std::vector<std::uint8_t>(bytes, bytes + size), readIn);
    } catch (const std::bad_alloc&) {}
}

// Writes in the order held, so a later thumbnail with the same key replaces an earlier one.
// pending_ is not emptied here, whether the writes succeed or fail; that is left to DropPending.
bool PictureRenditions::WritePending(StoreGeneration now) {
    if (!Trusted() && !CreateSchema()) return false;
    Statement others, insert;
    // This removes the other makers' rows for the contact at every size, descriptions included.
    // The same maker's other sizes and its description stay.
    if (!others.Prepare(db_, "DELETE FROM picture_renditions WHERE oid = ?1 AND maker <> ?2") ||
        !insert.Prepare(db_,
                        "INSERT OR REPLACE INTO picture_renditions(oid, width, height, maker, pixels) "
                        "VALUES(?1, ?2, ?3, ?4, ?5)")) {
        return false;
    }
    for (const Pending& p : pending_) {
        // A stale entry is skipped rather than failing the rest. The loop writes only to
        // picture_renditions, so it does not itself change the pictures that `now` stands for.
        if (!(p.readIn == now)) continue;  // the store changed after its picture was read
        {
            StatementUse use(others);
            use.BindInt(1, p.oid);
            sqlite3_bind_text(use.get(), 2, p.maker.c_str(), -1, SQLITE_STATIC);
            if (use.Step() != SQLITE_DONE) return false;
        }
        StatementUse use(insert);
        use.BindInt(1, p.oid);
        use.BindInt(2, p.width);
        use.BindInt(3, p.height);
        sqlite3_bind_text(use.get(), 4, p.maker.c_str(), -1, SQLITE_STATIC);
        use.BindBlob(5, p.bytes.data(), p.bytes.size());
        if (use.Step() != SQLITE_DONE) return false;
    }
    return true;
}

// Everything waiting is forgotten, written or not. Trusted() accepts no version below 0, so the -1
// set here forces a full search on its next call.
void PictureRenditions::DropPending() {
    pending_.clear();
    pendingBytes_ = 0;
    // A rolled-back schema change can bring an old schema version back: check again next time.
    checkedAt_ = -1;
}
