// A new store file, written aside and linked into its place.
#include "platform/store/new_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/base/host.h"
#include "platform/store/sqlite_statement.h"

namespace {

constexpr mode_t kStoreMode = 0644;  // as SQLite makes it, less the umask
constexpr int kNameAttempts = 8;

// A file of our own beside `path`, never one that stood there: its name is kept in `name`.
UniqueFd CreateBeside(const std::string& path, std::string& name) {
    static std::atomic<unsigned> made{0};  // threads of one process may make stores at once
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(made.fetch_add(1));
        UniqueFd fd(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kStoreMode));
        if (fd.Valid() || errno != EEXIST) return fd;
    }
    return {};
}

// Nothing in the file is kept safe before it is whole and synced: no journal, no syncs of SQLite's own.
bool WriteStore(const std::string& name, const std::string& schemaSql) {
    sqlite3* db = nullptr;
    const bool opened =
        sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK;
    bool written = opened && ExecuteSql(db, "PRAGMA journal_mode=OFF") &&
                   ExecuteSql(db, "PRAGMA synchronous=OFF") &&
                   ExecuteSql(db, ("BEGIN;" + schemaSql + "COMMIT;").c_str());
    if (written) {
        sqlite3_stmt* statement = nullptr;
        written = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &statement, nullptr) == SQLITE_OK &&
                  sqlite3_step(statement) == SQLITE_ROW &&
                  std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "wal";
        sqlite3_finalize(statement);
    }
    return sqlite3_close(db) == SQLITE_OK && written;
}

bool SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.Valid() && ::fsync(fd.Get()) == 0;
}

}  // namespace

bool CreateStoreFile(const std::string& path, const std::string& schemaSql) {
    std::string name;
    UniqueFd fd = CreateBeside(path, name);
    if (!fd.Valid()) return false;
    // link() never replaces: a store another program made meanwhile is kept, and this one dropped.
    const bool linked =
        WriteStore(name, schemaSql) && ::fdatasync(fd.Get()) == 0 && ::link(name.c_str(), path.c_str()) == 0;
    ::unlink(name.c_str());
    return linked && SyncFolderOf(path);
}
