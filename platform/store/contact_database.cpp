// The contact store's database: opening and checking the file, the schema, and the reads and writes the
// store's objects make.
#include "platform/store/contact_database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string_view>

#include "platform/base/wide.h"
#include "platform/store/contact_properties.h"
#include "platform/store/log_copier.h"
#include "platform/store/new_store.h"
#include "platform/store/sqlite_statement.h"
#include "platform/store/store_file.h"

namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;
constexpr const char* kOidRange = "oid BETWEEN 1 AND 2147483647";

constexpr const char* kCardLinesColumn = "card_lines";

// The columns schema version 1 did not have. A version 1 file opened read-only reads them as NULL.
constexpr std::string_view kVersion2Columns[] = {"name_prefix", "middle_name", "name_suffix", "nickname",
                                                 kCardLinesColumn};

bool IsVersion2Column(std::string_view column) {
    for (const auto added : kVersion2Columns) {
        if (added == column) return true;
    }
    return false;
}

struct Column {
    const char* name;
    const char* type;
};

// Every column of the contacts table after the object id, in the order TextProperties(), DateProperties()
// and then the card's lines give them: the one list that the schema, the reads and the writes are built
// from.
const std::vector<Column>& Columns() {
    static const std::vector<Column> columns = [] {
        std::vector<Column> all;
        for (const auto& p : TextProperties()) all.push_back({p.column, "TEXT"});
        for (const auto& p : DateProperties()) all.push_back({p.column, "INTEGER"});
        all.push_back({kCardLinesColumn, "BLOB"});
        return all;
    }();
    return columns;
}

// `each(column, index)` for every column, its parameter index counted from 1, joined by ", ".
template <typename Each>
std::string JoinColumns(Each each) {
    std::string joined;
    int index = 1;
    for (const Column& column : Columns()) {
        if (index > 1) joined += ", ";
        joined += each(column, index++);
    }
    return joined;
}

// The columns as a file of `version` has them.
std::string ColumnList(int version) {
    return JoinColumns([&](const Column& column, int) {
        return version < 2 && IsVersion2Column(column.name) ? std::string("NULL") : std::string(column.name);
    });
}

int ColumnCount() {
    return static_cast<int>(Columns().size());
}

std::string SchemaSql() {
    return "CREATE TABLE jvk_store(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
           "INSERT INTO jvk_store(key, value) VALUES('schema_version', " +
           std::to_string(kContactStoreSchemaVersion) +
           ");"
           "CREATE TABLE contacts(oid INTEGER PRIMARY KEY AUTOINCREMENT, " +
           JoinColumns(
               [](const Column& column, int) { return std::string(column.name) + " " + column.type; }) +
           ");CREATE TABLE pictures(oid INTEGER PRIMARY KEY, bytes BLOB NOT NULL);";
}

std::string Version2Sql() {
    std::string sql;
    for (const Column& column : Columns()) {
        if (IsVersion2Column(column.name))
            sql += std::string("ALTER TABLE contacts ADD COLUMN ") + column.name + " " + column.type + ";";
    }
    sql += "UPDATE jvk_store SET value = 2 WHERE key = 'schema_version';";
    return sql;
}

// Binds the texts, dates and the card's lines from parameter `first` on. The texts are written as UTF-8
// into `encoded` and bound where they lie, as are the card's lines: both must stay as they are until the
// use ends. An empty text stays NULL, as every use starts.
void BindFields(StatementUse& use, const ContactFields& fields, int first, std::string& encoded) {
    // Room for the longest form of every text first, so that no append moves what is bound already.
    std::size_t room = 0;
    for (const auto& p : TextProperties()) room += (fields.*(p.field)).size() * 3;
    encoded.clear();
    encoded.reserve(room);
    int index = first;
    for (const auto& p : TextProperties()) {
        const std::size_t start = encoded.size();
        AppendUtf8(encoded, fields.*(p.field));
        if (encoded.size() > start)
            sqlite3_bind_text64(use.get(), index, encoded.data() + start, encoded.size() - start,
                                SQLITE_STATIC, SQLITE_UTF8);
        ++index;
    }
    for (const auto& p : DateProperties()) {
        const auto& date = fields.*(p.field);
        if (date && IsValidContactDate(*date)) {
            use.BindInt(index++, TicksOfDate(*date));
        } else {
            use.BindNull(index++);
        }
    }
    if (!fields.cardLines.empty())
        sqlite3_bind_blob64(use.get(), index, fields.cardLines.data(), fields.cardLines.size(),
                            SQLITE_STATIC);
}

// Reads the texts, dates and the card's lines from column `first` on.
void ReadFields(const StatementUse& use, ContactFields& fields, int first) {
    int column = first;
    for (const auto& p : TextProperties()) fields.*(p.field) = use.Text(column++);
    for (const auto& p : DateProperties()) {
        fields.*(p.field) = use.Type(column) == SQLITE_INTEGER ? DateOfTicks(use.Int(column)) : std::nullopt;
        ++column;
    }
    const auto* lines = static_cast<const char*>(sqlite3_column_blob(use.get(), column));
    const int size = sqlite3_column_bytes(use.get(), column);
    fields.cardLines.assign(lines != nullptr && size > 0 ? lines : "",
                            lines != nullptr && size > 0 ? size : 0);
}

HRESULT Fail(std::string* why, const std::string& text) {
    if (why != nullptr) *why = text;
    return STORE_E_BADFILE;
}

HRESULT Fail(std::string* why, const StoreFailure& failure) {
    if (why != nullptr) *why = failure.why;
    return failure.result;
}

// A file name as the path of a "file:" address: the characters that end or escape a path are escaped.
std::string UriPath(const std::string& path) {
    std::string escaped;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The first column of the statement's single row as text, or "" when it gives none.
std::string SingleText(sqlite3* db, const char* sql, int* status) {
    Statement statement;
    if (!statement.Prepare(db, sql)) {
        *status = sqlite3_errcode(db);
        return {};
    }
    StatementUse use(statement);
    *status = use.Step();
    if (*status != SQLITE_ROW) return {};
    const auto* text = sqlite3_column_text(use.get(), 0);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

struct ContactDatabase::Statements {
    Statement summaries, rowCount, oids, pictureOids, contact, exists, insert, update, remove, removePicture,
        picture, pictureSize, putPicture;
    Statement beginRead, endRead, dataVersion;
    bool writesPrepared = false;
};

namespace {

std::uint64_t NewConnectionNumber() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

ContactDatabase::ContactDatabase(sqlite3* db)
    : db_(db),
      statements_(std::make_unique<Statements>()),
      connection_(NewConnectionNumber()),
      renditions_(std::make_unique<PictureRenditions>(db)) {}

ContactDatabase::~ContactDatabase() {
    logCopier_.reset();  // so that this connection is the last, and its close copies the rest of the log
    EndReadSnapshot();
    statements_.reset();  // statements go before the connection
    renditions_.reset();
    sqlite3_close(db_);
}

HRESULT ContactDatabase::Open(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                              std::string* why) {
    return OpenFor(path, database, why, Intent::Write);
}

HRESULT ContactDatabase::OpenExisting(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                                      std::string* why) {
    return OpenFor(path, database, why, Intent::Read);
}

HRESULT ContactDatabase::OpenFor(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                                 std::string* why, Intent intent) {
    database.reset();
    if (const std::string problem = StoreFileProblem(path); !problem.empty()) return Fail(why, problem);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat info;
    bool exists = ::stat(path.c_str(), &info) == 0;
    // Every connection opens without SQLite's own mutex: one thread at a time uses it, behind the lock of
    // the logon that holds it (store_session.h), or the only thread of a tool.
    // Write-ahead logging keeps files beside the database, so reading it needs the folder writable too.
    // Reading never makes a store: without a file it is empty.
    if (::access(folder.c_str(), W_OK) != 0 || (exists && ::access(path.c_str(), W_OK) != 0) ||
        (intent == Intent::Read && (!exists || info.st_size == 0))) {
        return OpenReadOnly(path, database, why);
    }
    // A new store is made whole aside and linked in; should that fail, SQLite makes it in place.
    if (!exists) exists = CreateStoreFile(path, SchemaSql());
    // An existing file is never created over: without SQLITE_OPEN_CREATE a vanished file fails to open.
    const int access = intent == Intent::Read ? SQLITE_OPEN_READONLY
                                              : SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, access | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<ContactDatabase> opening(new ContactDatabase(db));
    if (opened != SQLITE_OK) return Fail(why, DescribeStoreFailure(db, opened));
    opening->readOnly_ = intent == Intent::Read;
    std::string problem;
    const HRESULT checked = opening->CheckSchema(&problem);
    if (why != nullptr) *why = problem;
    // The shared-memory index beside the log cannot grow on a full disk; the store still reads.
    if (checked == STORE_E_DISKFULL && exists) {
        opening.reset();  // its locks would keep the exclusive connection out
        return OpenOnFullDisk(path, problem, database, why);
    }
    if (FAILED(checked)) return checked;
    if (intent == Intent::Read) {
        ExecuteSql(db, "PRAGMA query_only=1");
        database = std::move(opening);
        return S_OK;
    }

    // Switching a new file to write-ahead logging needs it to itself for a moment; another first logon
    // reading it just then makes the switch fail at once rather than wait, so it is tried again within
    // the busy wait. Once switched, the file stays so.
    constexpr int kSwitchRetryMilliseconds = 10;
    int status = SQLITE_OK;
    std::string mode;
    for (int waited = 0;; waited += kSwitchRetryMilliseconds) {
        mode = SingleText(db, "PRAGMA journal_mode=WAL", &status);
        const bool locked = (status & 0xFF) == SQLITE_BUSY || (status & 0xFF) == SQLITE_LOCKED;
        if (mode == "wal" || !locked || waited >= kBusyTimeoutMilliseconds) break;
        sqlite3_sleep(kSwitchRetryMilliseconds);
    }
    if (mode != "wal") {
        if (mode.empty()) return Fail(why, DescribeStoreFailure(db, status));
        return Fail(why, "cannot use write-ahead logging: " + mode);
    }
    ExecuteSql(db, "PRAGMA synchronous=NORMAL");
    database = std::move(opening);
    return S_OK;
}

// With exclusive locking SQLite keeps the log's index in its own memory instead of the file beside the
// store, so a full disk still reads, the log included. Nothing is written: no change is allowed and the
// close makes no checkpoint. Another program that has the store open holds it locked meanwhile.
HRESULT ContactDatabase::OpenOnFullDisk(const std::string& path, const std::string& full,
                                        std::unique_ptr<ContactDatabase>& database, std::string* why) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(
        path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<ContactDatabase> opening(new ContactDatabase(db));
    if (opened != SQLITE_OK) return Fail(why, DescribeStoreFailure(db, opened));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!ExecuteSql(db, "PRAGMA locking_mode=EXCLUSIVE") || !ExecuteSql(db, "PRAGMA query_only=1"))
        return Fail(why, DescribeStoreFailure(db, sqlite3_extended_errcode(db)));
    opening->readOnly_ = true;
    opening->writeRefusal_ = STORE_E_DISKFULL;
    if (const HRESULT checked = opening->CheckSchema(why); FAILED(checked)) return checked;
    opening->problem_ = full;
    database = std::move(opening);
    return S_OK;
}

HRESULT ContactDatabase::OpenReadOnly(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                                      std::string* why) {
    database.reset();
    if (const std::string problem = StoreFileProblem(path); !problem.empty()) return Fail(why, problem);
    struct stat info;
    const bool exists = ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
    // Nothing can change a file in a folder nobody may write, so SQLite need not lock it (and could not:
    // its lock files would go beside it). Without a file the store is empty.
    const std::string name = exists ? "file:" + UriPath(path) + "?immutable=1" : std::string(":memory:");
    const int flags =
        exists ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX
               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    std::unique_ptr<ContactDatabase> opening(new ContactDatabase(db));
    if (opened != SQLITE_OK) return Fail(why, DescribeStoreFailure(db, opened));
    opening->readOnly_ = exists;  // the empty store in memory gets its schema first
    if (const HRESULT checked = opening->CheckSchema(why); FAILED(checked)) return checked;
    ExecuteSql(db, "PRAGMA query_only=1");
    opening->readOnly_ = true;
    database = std::move(opening);
    return S_OK;
}

HRESULT ContactDatabase::CheckSchema(std::string* why) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);

    // Checks read only; nothing is written before the file has shown itself to be ours. The file's
    // header and size were checked before it was opened; the schema's pages are read here, every other
    // page by the read that needs it.
    int status = SQLITE_OK;
    const std::string tables = SingleText(db_, "SELECT count(*) FROM sqlite_schema", &status);
    if (status != SQLITE_ROW) return Fail(why, DescribeStoreFailure(db_, status));
    if (tables == "0" && readOnly_) return Fail(why, "not a contact store");
    if (tables == "0") {
        // A new or empty file. The transaction makes two first connections agree on one schema.
        Transaction transaction(db_);
        if (!transaction.Begun()) return Fail(why, "cannot write the schema");
        const std::string again = SingleText(db_, "SELECT count(*) FROM sqlite_schema", &status);
        if (again == "0" && !ExecuteSql(db_, SchemaSql().c_str()))
            return Fail(why, "cannot write the schema");
        if (!transaction.Commit()) return Fail(why, "cannot write the schema");
    }
    const std::string version =
        SingleText(db_, "SELECT value FROM jvk_store WHERE key = 'schema_version'", &status);
    if ((status & 0xFF) == SQLITE_CORRUPT || (status & 0xFF) == SQLITE_IOERR ||
        (status & 0xFF) == SQLITE_BUSY)
        return Fail(why, DescribeStoreFailure(db_, status));
    if (status != SQLITE_ROW) return Fail(why, "not a contact store");
    if (version != "1" && version != std::to_string(kContactStoreSchemaVersion))
        return Fail(why, "schema version " + version);
    schemaVersion_ = version == "1" ? 1 : kContactStoreSchemaVersion;
    if (Prepare() != S_OK) return Fail(why, "the contact store's tables are not as expected");
    if (schemaVersion_ < kContactStoreSchemaVersion && !readOnly_ && sqlite3_db_readonly(db_, "main") == 0)
        return AddVersion2Columns(why);
    return S_OK;
}

// Only once the first version's columns have all been found.
HRESULT ContactDatabase::AddVersion2Columns(std::string* why) {
    statements_ = std::make_unique<Statements>();
    Transaction transaction(db_);
    if (!transaction.Begun() || !ExecuteSql(db_, Version2Sql().c_str()) || !transaction.Commit())
        return Fail(why, "cannot add the columns of schema version 2");
    schemaVersion_ = kContactStoreSchemaVersion;
    if (Prepare() != S_OK) return Fail(why, "the contact store's tables are not as expected");
    return S_OK;
}

HRESULT ContactDatabase::Prepare() {
    const std::string columns = ColumnList(schemaVersion_);
    std::string summaryColumns = "oid";
    for (std::size_t i = 0; i < kSummaryTextCount; ++i)
        summaryColumns += std::string(", ") + TextProperties()[i].column;

    auto& s = *statements_;
    const bool prepared =
        s.summaries.Prepare(
            db_, "SELECT " + summaryColumns + " FROM contacts WHERE " + kOidRange + " ORDER BY oid") &&
        // Without a condition SQLite counts the rows from each leaf page's header, reading no row.
        s.rowCount.Prepare(db_, "SELECT count(*) FROM contacts") &&
        s.oids.Prepare(db_, std::string("SELECT oid FROM contacts WHERE ") + kOidRange + " ORDER BY oid") &&
        // length() of a blob reads its size from the row header, never the picture's pages.
        s.pictureOids.Prepare(db_, std::string("SELECT oid FROM pictures WHERE length(bytes) > 0 AND ") +
                                       kOidRange + " ORDER BY oid") &&
        s.contact.Prepare(db_, "SELECT " + columns + " FROM contacts WHERE oid = ?") &&
        s.exists.Prepare(db_, "SELECT 1 FROM contacts WHERE oid = ?") &&
        s.picture.Prepare(db_, "SELECT bytes FROM pictures WHERE oid = ?") &&
        // typeof() and length() of a blob read only the row's header.
        s.pictureSize.Prepare(db_,
                              "SELECT typeof(bytes) = 'blob', length(bytes) FROM pictures WHERE oid = ?") &&
        s.beginRead.Prepare(db_, "BEGIN DEFERRED") && s.endRead.Prepare(db_, "COMMIT") &&
        s.dataVersion.Prepare(db_, "PRAGMA data_version");
    return prepared ? S_OK : STORE_E_BADFILE;
}

// The writes' statements wait for the first write: most logons only read. The reads prepared at the
// logon have already found every table and column they name.
HRESULT ContactDatabase::PrepareWrites() {
    auto& s = *statements_;
    if (s.writesPrepared) return S_OK;
    // A file of an earlier version is read only until its columns are added.
    if (schemaVersion_ < kContactStoreSchemaVersion) return RefuseWrite();
    const std::string columns = ColumnList(schemaVersion_);
    const std::string placeholders = JoinColumns([](const Column&, int) { return std::string("?"); });
    const std::string assignments = JoinColumns([](const Column& column, int index) {
        return std::string(column.name) + " = ?" + std::to_string(index);
    });
    const std::string oidParameter = "?" + std::to_string(ColumnCount() + 1);
    s.writesPrepared =
        s.insert.Prepare(db_, "INSERT INTO contacts(" + columns + ") VALUES(" + placeholders + ")") &&
        s.update.Prepare(db_, "UPDATE contacts SET " + assignments + " WHERE oid = " + oidParameter) &&
        s.remove.Prepare(db_, "DELETE FROM contacts WHERE oid = ?") &&
        s.removePicture.Prepare(db_, "DELETE FROM pictures WHERE oid = ?") &&
        s.putPicture.Prepare(db_, "INSERT OR REPLACE INTO pictures(oid, bytes) VALUES(?, ?)");
    if (s.writesPrepared) return S_OK;
    problem_ = "damaged: the contact store's tables are not as expected";
    return STORE_E_BADFILE;
}

HRESULT ContactDatabase::ReadSummaries(ContactSummaries& summaries) {
    summaries.Clear();
    BeginRead();
    {
        // Room for every row at once: a list grown by doubling copies itself and touches twice the pages.
        // A damaged file's count is not trusted past a full phone's worth; beyond it the list grows.
        constexpr sqlite3_int64 kLargestReserve = 65536;
        StatementUse count(statements_->rowCount);
        if (count.Step() == SQLITE_ROW)
            summaries.Reserve(
                static_cast<std::size_t>(std::clamp<sqlite3_int64>(count.Int(0), 0, kLargestReserve)));
    }
    StatementUse use(statements_->summaries);
    int status;
    while ((status = use.Step()) == SQLITE_ROW) {
        summaries.AddRow(static_cast<CEOID>(use.Int(0)));
        for (std::size_t i = 0; i < kSummaryTextCount; ++i)
            summaries.SetText(i, use.Utf8(static_cast<int>(i) + 1));
    }
    return status == SQLITE_DONE ? S_OK : Failure();
}

HRESULT ContactDatabase::ReadOids(std::vector<CEOID>& oids) {
    oids.clear();
    BeginRead();
    StatementUse use(statements_->oids);
    int status;
    while ((status = use.Step()) == SQLITE_ROW) oids.push_back(static_cast<CEOID>(use.Int(0)));
    return status == SQLITE_DONE ? S_OK : Failure();
}

HRESULT ContactDatabase::ReadPictureOids(std::vector<CEOID>& oids) {
    oids.clear();
    BeginRead();
    StatementUse use(statements_->pictureOids);
    int status;
    while ((status = use.Step()) == SQLITE_ROW) oids.push_back(static_cast<CEOID>(use.Int(0)));
    return status == SQLITE_DONE ? S_OK : Failure();
}

HRESULT ContactDatabase::ReadContact(CEOID oid, ContactFields& fields) {
    BeginRead();
    StatementUse use(statements_->contact);
    use.BindInt(1, oid);
    const int status = use.Step();
    if (status == SQLITE_DONE) return STORE_E_NOTFOUND;
    if (status != SQLITE_ROW) return Failure();
    ReadFields(use, fields, 0);
    return S_OK;
}

void ContactDatabase::BeginRead() {
    if (!keepSnapshot_ || sqlite3_get_autocommit(db_) == 0) return;
    // Deferred: the snapshot is taken by the first read that follows.
    StatementUse use(statements_->beginRead);
    static_cast<void>(use.Step());  // without a snapshot each read simply runs on its own
}

void ContactDatabase::EndReadSnapshot() {
    if (statements_ == nullptr || sqlite3_get_autocommit(db_) != 0) return;
    StatementUse use(statements_->endRead);
    // A read transaction always commits; should it not, the rollback ends it all the same.
    if (use.Step() != SQLITE_DONE) static_cast<void>(ExecuteSql(db_, "ROLLBACK"));
}

bool ContactDatabase::ChangedSinceLastAsked() {
    EndReadSnapshot();
    sqlite3_int64 version = -1;
    {
        StatementUse use(statements_->dataVersion);
        if (use.Step() == SQLITE_ROW) version = use.Int(0);
    }
    const sqlite3_int64 own =
        sqlite3_total_changes64(db_) - renditionChanges_;  // thumbnails change no contact
    const bool first = seenDataVersion_ < 0;
    const bool changed = version != seenDataVersion_ || own != seenOwnChanges_;
    seenDataVersion_ = version;
    seenOwnChanges_ = own;
    // A version that cannot be read counts as a change: the caller reads again rather than trust it.
    return version < 0 || (changed && !first);
}

HRESULT ContactDatabase::FindContact(CEOID oid, bool newest) {
    if (newest) EndReadSnapshot();
    const bool olderSnapshot = sqlite3_get_autocommit(db_) == 0;
    BeginRead();
    const HRESULT found = Exists(oid);
    if (found != STORE_E_NOTFOUND || !olderSnapshot) return found;
    EndReadSnapshot();  // perhaps added since the snapshot was taken
    BeginRead();
    return Exists(oid);
}

HRESULT ContactDatabase::Exists(CEOID oid) {
    StatementUse use(statements_->exists);
    use.BindInt(1, oid);
    const int status = use.Step();
    if (status == SQLITE_ROW) return S_OK;
    return status == SQLITE_DONE ? STORE_E_NOTFOUND : E_FAIL;
}

HRESULT ContactDatabase::InsertContact(const ContactFields& fields, CEOID& oid) {
    if (readOnly_) return RefuseWrite();
    if (const HRESULT ready = PrepareWrites(); FAILED(ready)) return ready;
    EndReadSnapshot();
    Transaction transaction(db_);
    if (!transaction.Begun()) return Failure();
    CEOID added = 0;
    if (const HRESULT inserted = InsertInTransaction(fields, added); FAILED(inserted)) return inserted;
    if (!transaction.Commit()) return Failure();
    oid = added;
    return S_OK;
}

HRESULT ContactDatabase::InsertContacts(const std::vector<ContactFields>& contacts) {
    if (readOnly_) return RefuseWrite();
    if (const HRESULT ready = PrepareWrites(); FAILED(ready)) return ready;
    EndReadSnapshot();
    Transaction transaction(db_);
    if (!transaction.Begun()) return Failure();
    for (const auto& fields : contacts) {
        CEOID oid = 0;
        if (const HRESULT inserted = InsertInTransaction(fields, oid); FAILED(inserted)) return inserted;
    }
    return transaction.Commit() ? S_OK : Failure();
}

void ContactDatabase::PreferLongWrites() {
    if (readOnly_ || logCopier_ != nullptr) return;
    logCopier_ = LogCopier::Start(db_);
    if (logCopier_ == nullptr) sqlite3_wal_autocheckpoint(db_, kBulkLogPages);
}

HRESULT ContactDatabase::SyncWrites() {
    if (readOnly_) return S_OK;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
        log == nullptr || log->pMethods == nullptr)
        return S_OK;  // no log open: nothing was written through this connection
    const int synced = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (synced == SQLITE_OK) return S_OK;
    const StoreFailure failure = DescribeStoreFailure(db_, synced);
    problem_ = failure.why;
    return failure.result;
}

HRESULT ContactDatabase::InsertInTransaction(const ContactFields& fields, CEOID& oid) {
    sqlite3_int64 rowid;
    {
        StatementUse use(statements_->insert);
        BindFields(use, fields, 1, encoded_);
        if (use.Step() != SQLITE_DONE) return Failure();
        rowid = sqlite3_last_insert_rowid(db_);
    }
    if (rowid < 1 || rowid > kLargestOid) return STORE_E_FULL;  // rolled back: ids stay 32-bit
    if (!fields.picture.empty() &&
        FAILED(WritePictureInTransaction(static_cast<CEOID>(rowid), fields.picture))) {
        return Failure();
    }
    oid = static_cast<CEOID>(rowid);
    return S_OK;
}

HRESULT ContactDatabase::UpdateContact(CEOID oid, const ContactFields& fields,
                                       const std::vector<BYTE>* picture) {
    if (readOnly_) return RefuseWrite();
    if (const HRESULT ready = PrepareWrites(); FAILED(ready)) return ready;
    EndReadSnapshot();
    Transaction transaction(db_);
    if (!transaction.Begun()) return Failure();
    {
        StatementUse use(statements_->update);
        BindFields(use, fields, 1, encoded_);
        use.BindInt(ColumnCount() + 1, oid);
        if (use.Step() != SQLITE_DONE) return Failure();
    }
    if (sqlite3_changes(db_) == 0) return STORE_E_NOTFOUND;  // deleted meanwhile, perhaps by another program
    if (picture != nullptr && FAILED(WritePictureInTransaction(oid, *picture))) return Failure();
    return transaction.Commit() ? S_OK : Failure();
}

HRESULT ContactDatabase::DeleteContact(CEOID oid) {
    if (readOnly_) return RefuseWrite();
    if (const HRESULT ready = PrepareWrites(); FAILED(ready)) return ready;
    EndReadSnapshot();
    Transaction transaction(db_);
    if (!transaction.Begun()) return Failure();
    {
        StatementUse use(statements_->remove);
        use.BindInt(1, oid);
        if (use.Step() != SQLITE_DONE) return Failure();
    }
    if (sqlite3_changes(db_) == 0) return STORE_E_NOTFOUND;
    {
        StatementUse use(statements_->removePicture);
        use.BindInt(1, oid);
        if (use.Step() != SQLITE_DONE) return Failure();
    }
    return transaction.Commit() ? S_OK : Failure();
}

HRESULT ContactDatabase::ReadPicture(CEOID oid, std::vector<BYTE>& bytes, StoreGeneration* readIn) {
    bytes.clear();
    BeginRead();
    if (readIn != nullptr) *readIn = Generation();
    StatementUse use(statements_->picture);
    use.BindInt(1, oid);
    const int status = use.Step();
    if (status == SQLITE_DONE) return S_OK;
    if (status != SQLITE_ROW) return Failure();
    const auto* data = static_cast<const BYTE*>(sqlite3_column_blob(use.get(), 0));
    const int size = sqlite3_column_bytes(use.get(), 0);
    if (data != nullptr && size > 0) bytes.assign(data, data + size);
    return S_OK;
}

HRESULT ContactDatabase::ReadPictureSize(CEOID oid, std::uint64_t& size, StoreGeneration& readIn) {
    size = 0;
    BeginRead();
    readIn = Generation();
    StatementUse use(statements_->pictureSize);
    use.BindInt(1, oid);
    const int status = use.Step();
    if (status == SQLITE_DONE) return S_OK;
    if (status != SQLITE_ROW) return Failure();
    if (use.Int(0) == 0) return S_FALSE;  // a length of text counts characters, not bytes
    size = static_cast<std::uint64_t>(use.Int(1));
    return S_OK;
}

StoreGeneration ContactDatabase::Generation() {
    StoreGeneration generation;
    generation.connection = connection_;
    {
        StatementUse use(statements_->dataVersion);
        if (use.Step() == SQLITE_ROW) generation.others = use.Int(0);
    }
    generation.own = sqlite3_total_changes64(db_) - renditionChanges_;
    return generation;
}

bool ContactDatabase::FindRendition(CEOID oid, const char* maker, UINT width, UINT height,
                                    StoreGeneration readIn, std::uint32_t* pixels) {
    if (!readIn.Known()) return false;
    BeginRead();
    // The generation after the row was read: a change since the picture was read shows either way.
    return renditions_->Find(oid, maker, width, height, pixels) && Generation() == readIn;
}

bool ContactDatabase::FindDescription(CEOID oid, const char* maker, std::uint8_t* bytes, std::size_t size,
                                      StoreGeneration readIn) {
    if (!readIn.Known()) return false;
    BeginRead();
    return renditions_->FindDescription(oid, maker, bytes, size) && Generation() == readIn;
}

void ContactDatabase::KeepDescription(CEOID oid, const char* maker, const std::uint8_t* bytes,
                                      std::size_t size, StoreGeneration readIn) {
    if (readOnly_ || schemaVersion_ < kContactStoreSchemaVersion) return;
    renditions_->KeepDescription(oid, maker, bytes, size, readIn);
}

void ContactDatabase::KeepRendition(CEOID oid, const char* maker, UINT width, UINT height,
                                    const std::uint32_t* pixels, StoreGeneration readIn) {
    if (readOnly_ || schemaVersion_ < kContactStoreSchemaVersion) return;
    renditions_->Keep(oid, maker, width, height, pixels, readIn);
    if (renditions_->PendingBytes() >= PictureRenditions::kPendingBytes) StoreRenditions();
}

void ContactDatabase::StoreRenditions() {
    if (renditions_->PendingBytes() == 0) return;
    // Megabytes of thumbnails: the log is copied into the store beside the writes, not in their way.
    PreferLongWrites();
    EndReadSnapshot();
    sqlite3_busy_timeout(db_, 0);
    const sqlite3_int64 before = sqlite3_total_changes64(db_);
    {
        Transaction transaction(db_);
        if (transaction.Begun() && renditions_->WritePending(Generation()))
            static_cast<void>(transaction.Commit());
    }
    renditionChanges_ += sqlite3_total_changes64(db_) - before;
    sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
    renditions_->DropPending();
}

HRESULT ContactDatabase::WritePicture(CEOID oid, const std::vector<BYTE>& bytes) {
    if (readOnly_) return RefuseWrite();
    if (const HRESULT ready = PrepareWrites(); FAILED(ready)) return ready;
    EndReadSnapshot();
    Transaction transaction(db_);
    if (!transaction.Begun()) return Failure();
    const HRESULT exists = Exists(oid);
    if (FAILED(exists)) return exists;
    if (FAILED(WritePictureInTransaction(oid, bytes))) return Failure();
    return transaction.Commit() ? S_OK : Failure();
}

HRESULT ContactDatabase::WritePictureInTransaction(CEOID oid, const std::vector<BYTE>& bytes) {
    if (bytes.empty()) {
        StatementUse use(statements_->removePicture);
        use.BindInt(1, oid);
        return use.Step() == SQLITE_DONE ? S_OK : Failure();
    }
    StatementUse use(statements_->putPicture);
    use.BindInt(1, oid);
    sqlite3_bind_blob64(use.get(), 2, bytes.data(), bytes.size(), SQLITE_STATIC);  // kept by the caller
    return use.Step() == SQLITE_DONE ? S_OK : Failure();
}

HRESULT ContactDatabase::Failure() {
    const StoreFailure failure = DescribeStoreFailure(db_, sqlite3_extended_errcode(db_));
    problem_ = failure.why;
    return failure.result;
}

HRESULT ContactDatabase::RefuseWrite() {
    if (problem_.empty()) problem_ = "the store is read-only";
    return writeRefusal_;
}

HRESULT ContactDatabase::CheckIntegrity(std::string& report) {
    EndReadSnapshot();
    int status = SQLITE_OK;
    report = SingleText(db_, "PRAGMA integrity_check", &status);
    if (status != SQLITE_ROW) report = sqlite3_errstr(status);
    return report == "ok" ? S_OK : E_FAIL;
}
