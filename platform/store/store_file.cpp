// The checks of contacts.db before it is opened, and the meaning of SQLite's failures.
#include "platform/store/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/base/host.h"
#include "platform/store/pocket_outlook.h"

namespace {

// Decides whether a store file may be handed to SQLite, and turns SQLite's failures into store
// results. StoreFileProblem asks what the path is, then looks at its companion files, its size and
// last its first 100 bytes, which HeaderProblem judges. An empty string means no objection, and
// the first objection found ends the check. DescribeStoreFailure works apart from this, after a
// call has failed, and weighs the SQLite code together with the host's error.
constexpr std::size_t kHeaderBytes = 100;
constexpr off_t kSmallestDatabase = 512;
constexpr off_t kWalHeaderBytes = 32;
constexpr char kMagic[] = "SQLite format 3";  // with its terminator: 16 bytes

// Takes the most significant byte first: 0x10 0x00 gives 0x10 << 8 | 0x00 = 4096. A count above 4
// would push the first bytes out of the 32-bit value.
std::uint32_t BigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// A file SQLite keeps beside the store may be missing, never a link or anything but a file.
std::string CompanionProblem(const std::string& path, const char* suffix) {
    struct stat info;
    if (::lstat((path + suffix).c_str(), &info) != 0) return "";
    if (S_ISLNK(info.st_mode)) return std::string("contacts.db") + suffix + " is a symbolic link";
    if (!S_ISREG(info.st_mode)) return std::string("contacts.db") + suffix + " is not a file";
    return "";
}

// Whether the write-ahead log may hold pages the main file does not have yet.
bool LogMayHoldPages(const std::string& path) {
    struct stat info;
    // A log of 32 bytes or fewer has its header at most, and so no page.
    return ::stat((path + "-wal").c_str(), &info) == 0 && info.st_size > kWalHeaderBytes;
}

std::string HeaderProblem(const std::string& path, const unsigned char* header, off_t size) {
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return "not a database";
    const std::uint32_t stored = BigEndian(header + 16, 2);
    // Two bytes cannot hold 65536, so the format writes 1 for it.
    const std::uint32_t pageSize = stored == 1 ? 65536 : stored;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return "damaged: the header gives no sound page size";
    if (header[18] < 1 || header[18] > 2 || header[19] < 1 || header[19] > 2)
        return "damaged: the header names an unknown file format";
    if (size < static_cast<off_t>(pageSize)) return "cut short inside its first page";
    // Pages written since the last checkpoint are in the log; the main file is then checked by its reads.
    if (LogMayHoldPages(path)) return "";
    const std::uint32_t pages = BigEndian(header + 28, 4);
    // The page count holds only if the change counter at 24 matches the copy at 92; a writer that
    // did not maintain the count leaves them unequal.
    const bool pagesValid = pages != 0 && BigEndian(header + 24, 4) == BigEndian(header + 92, 4);
    if (size % pageSize != 0) return "cut short inside a page";
    // With 3 pages of 4096 the file needs 12288 bytes, so 8192 is refused; a longer file passes.
    // The cast keeps the product from wrapping at 32 bits.
    if (pagesValid && size < static_cast<off_t>(pages) * pageSize) {
        return "cut short: " + std::to_string(size) + " of " +
               std::to_string(static_cast<off_t>(pages) * pageSize) + " bytes";
    }
    return "";
}

bool IsFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

bool IsReadOnly(int error) {
    return error == EROFS || error == EACCES || error == EPERM;
}

}  // namespace

std::string StoreFileProblem(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? "" : ErrnoText(errno);
    if (S_ISLNK(info.st_mode)) return "a symbolic link";
    if (!S_ISREG(info.st_mode)) return "not a file";
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (std::string problem = CompanionProblem(path, suffix); !problem.empty()) return problem;
    }
    if (info.st_size == 0) return "";
    // SQLite takes a one-byte file for an empty database and would write the schema over it.
    if (info.st_size < kSmallestDatabase) return "too short";
    // The path may have changed since lstat: O_NOFOLLOW refuses a link put there, and O_NONBLOCK
    // keeps the open from hanging on a pipe.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    unsigned char header[kHeaderBytes];
    if (!fd.Valid() || ::pread(fd.Get(), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
        return "cannot be read: " + ErrnoText(errno);
    return HeaderProblem(path, header, info.st_size);
}

StoreFailure DescribeStoreFailure(sqlite3* db, int status) {
    // Extended codes keep the primary one in the low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xFF is 10, SQLITE_IOERR.
    const int primary = status & 0xFF;
    const int error = db != nullptr ? sqlite3_system_errno(db) : 0;
    // The host's error may be left from an earlier call, so it decides the result only for these
    // codes.
    const bool host = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL;
    if (primary == SQLITE_FULL || (host && IsFull(error))) return {STORE_E_DISKFULL, "the disk is full"};
    if (host && error == EFBIG) return {STORE_E_DISKFULL, "the file-size limit is reached"};
    if (primary == SQLITE_READONLY || (host && IsReadOnly(error))) {
        return {E_ACCESSDENIED,
                error == EROFS ? "the disk is read-only" : "the store cannot be written (read-only)"};
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return {STORE_E_LOCKED, "locked by another program"};
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return {STORE_E_BADFILE, std::string("damaged: ") + sqlite3_errstr(status)};
    if (host && error != 0) return {E_FAIL, std::string(sqlite3_errstr(status)) + ": " + ErrnoText(error)};
    return {E_FAIL, sqlite3_errstr(status)};
}
