// The store's log copied into the store beside a long run of writes.
#include "platform/store/log_copier.h"

#include <system_error>

#include "platform/store/sqlite_statement.h"

namespace {

// Pages of log written before the copying begins again: each copy syncs the log once.
constexpr int kPagesPerCopy = 128;  // 512 KB of 4 KB pages

}  // namespace

std::unique_ptr<LogCopier> LogCopier::Start(sqlite3* writer) {
    const char* path = sqlite3_db_filename(writer, "main");
    if (path == nullptr || *path == '\0') return nullptr;  // a store in memory has no log
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(
        path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<LogCopier> copier(new LogCopier(db));
    // A first read opens the log; the copies then sync as the writer's commits do.
    if (opened != SQLITE_OK || !ExecuteSql(db, "PRAGMA synchronous=NORMAL") ||
        !ExecuteSql(db, "SELECT 1 FROM sqlite_schema LIMIT 1"))
        return nullptr;
    try {
        copier->thread_ = std::thread([raw = copier.get()] { raw->Run(); });
    } catch (const std::system_error&) {
        return nullptr;  // no thread to be had: the writer copies for itself
    }
    // Replaces the writer's own copying at its commits.
    sqlite3_wal_hook(writer, &LogCopier::OnCommit, copier.get());
    return copier;
}

LogCopier::~LogCopier() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // Not the last connection while the writer's is open, so its close copies nothing and removes no log.
    sqlite3_close(db_);
}

int LogCopier::OnCommit(void* copier, sqlite3*, const char*, int logPages) {
    auto& self = *static_cast<LogCopier*>(copier);
    if (logPages < self.pagesAtWake_) self.pagesAtWake_ = 0;  // the log was begun again from its start
    if (logPages - self.pagesAtWake_ < kPagesPerCopy) return SQLITE_OK;
    self.pagesAtWake_ = logPages;
    {
        std::lock_guard<std::mutex> lock(self.mutex_);
        self.due_ = true;
    }
    self.wake_.notify_one();
    return SQLITE_OK;
}

void LogCopier::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || due_; });
        if (stop_) return;
        due_ = false;
        lock.unlock();
        CopyUntilCaughtUp();
        lock.lock();
    }
}

// Copies again as long as the last copy got further, since the writer adds pages meanwhile: the copy keeps
// pace with the writes. A copy that reaches the end of the log has SQLite sync the store too.
void LogCopier::CopyUntilCaughtUp() {
    int copiedBefore = -1;
    while (true) {
        int logPages = 0, copied = 0;
        // A copy that fails (a full disk, the host's file-size limit) leaves its pages in the log, where
        // the writer's close meets them; the writer's own commits report what the store refuses.
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied) !=
            SQLITE_OK)
            return;
        if (copied <= copiedBefore) return;  // nothing new, or held back by a reader
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        copiedBefore = copied;
    }
}
