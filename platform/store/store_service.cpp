#include "platform/store/store_service.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/thread_start.h"

namespace {

// What tells one file from another at the same path, and a file from itself rewritten.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long changed = 0;  // nanoseconds

    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size,
                     status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
}

struct Service {
    std::mutex lock;
    std::condition_variable readDone;
    bool running = false;
    bool readingAhead = false;
    bool openedAhead = false;  // the read-ahead's connection is open: what is left is the reading
    std::thread reader;
    // The connection between logons, with the file it was kept for and the unused full load.
    std::string path;
    FileStamp stamp;
    std::unique_ptr<ContactDatabase> kept;
    std::optional<ContactSummaries> readAhead;
};

constexpr std::chrono::milliseconds kOpenWait{100};

// Never destroyed: a logon on some thread may still reach it while the process ends.
Service& TheService() {
    static Service* service = new Service;
    return *service;
}

void ReadAhead(const std::string& path) {
    std::unique_ptr<ContactDatabase> database;
    std::optional<ContactSummaries> rows;
    std::optional<FileStamp> stamp = StampOf(path);
    // A missing or empty store is made by the first logon that needs one, not by the service.
    const bool opened = stamp && stamp->size > 0 && SUCCEEDED(ContactDatabase::Open(path, database, nullptr));
    if (opened) {
        {
            std::lock_guard guard(TheService().lock);
            TheService().openedAhead = true;
            TheService().readDone.notify_all();
        }
        // The commits seen are noted before the read, so any later one makes the full load read again.
        database->ChangedSinceLastAsked();
        rows.emplace();
        if (FAILED(database->ReadSummaries(*rows))) rows.reset();
        database->EndReadSnapshot();
        stamp = StampOf(path);
    }
    Service& service = TheService();
    std::lock_guard guard(service.lock);
    if (database != nullptr && stamp) {
        service.path = path;
        service.stamp = *stamp;
        service.kept = std::move(database);
        service.readAhead = std::move(rows);
    }
    service.readingAhead = false;
    service.readDone.notify_all();
}

}  // namespace

void StartContactStoreService(const std::string& path) {
    Service& service = TheService();
    std::lock_guard guard(service.lock);
    if (service.running) return;
    service.running = true;
    service.readingAhead = true;
    service.openedAhead = false;
    try {
        service.reader = StartThreadOffThisCore([path] { ReadAhead(path); });
    } catch (const std::system_error&) {
        service.readingAhead = false;  // the first logon opens the store itself
    }
}

void StopContactStoreService() {
    Service& service = TheService();
    std::unique_lock guard(service.lock);
    service.running = false;
    std::thread reader = std::move(service.reader);
    guard.unlock();
    if (reader.joinable()) reader.join();
    guard.lock();
    service.kept.reset();
    service.readAhead.reset();
}

HRESULT OpenStoreConnection(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                            std::optional<ContactSummaries>& readAhead) {
    Service& service = TheService();
    std::unique_lock guard(service.lock);
    // An open takes a millisecond or two; one still going on after kOpenWait is waiting out another
    // program's lock, and the logon opens its own connection beside it rather than wait twice as long.
    const bool opened = service.readDone.wait_for(
        guard, kOpenWait, [&] { return !service.readingAhead || service.openedAhead; });
    if (opened) service.readDone.wait(guard, [&] { return !service.readingAhead; });
    std::unique_ptr<ContactDatabase> kept = std::move(service.kept);
    std::optional<ContactSummaries> rows = std::move(service.readAhead);
    service.readAhead.reset();
    const bool same = kept != nullptr && service.path == path && StampOf(path) == service.stamp;
    guard.unlock();
    if (same) {
        database = std::move(kept);
        readAhead = std::move(rows);
        return S_OK;
    }
    kept.reset();
    readAhead.reset();
    return ContactDatabase::Open(path, database, nullptr);
}

void CloseStoreConnection(const std::string& path, std::unique_ptr<ContactDatabase> database,
                          std::optional<ContactSummaries> readAhead) {
    if (database == nullptr) return;
    // A snapshot held between logons would show the next one an old store and hold back checkpoints.
    database->EndReadSnapshot();
    Service& service = TheService();
    std::unique_lock guard(service.lock);
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!service.running || service.readingAhead || !stamp) return;  // closed as it goes out of scope
    std::unique_ptr<ContactDatabase> replaced = std::move(service.kept);
    service.path = path;
    service.stamp = *stamp;
    service.kept = std::move(database);
    service.readAhead = std::move(readAhead);
    guard.unlock();
}
