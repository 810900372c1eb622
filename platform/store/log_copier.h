// Copies the store's write-ahead log into the store on a thread of its own while a long run of writes
// (an import) goes on, so the writer never stops for it and its close has little left to copy.
//
// It is SQLite's own checkpoint, run from a second connection in its passive form: it never waits for the
// writer or a reader, copies only what every reader is done with, and is as safe against a kill or a power
// loss as the checkpoint the writer would make itself. What it cannot copy (a failure, a full disk) stays in
// the log for the writer's close, as before.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class LogCopier {
public:
    // Starts copying for the writer `writer`, whose commits then wake it: nullptr when no second connection
    // or thread can be had (the writer then copies at its own commits, as SQLite does by default).
    static std::unique_ptr<LogCopier> Start(sqlite3* writer);
    // Stops the thread and closes its connection. The writer's connection must be closed after this, so
    // that it is the last and folds the rest of the log into the store.
    ~LogCopier();
    LogCopier(const LogCopier&) = delete;
    LogCopier& operator=(const LogCopier&) = delete;

private:
    explicit LogCopier(sqlite3* db) : db_(db) {}
    static int OnCommit(void* copier, sqlite3* writer, const char* database, int logPages);
    void Run();
    void CopyUntilCaughtUp();

    sqlite3* db_;  // the copier's own connection, used by its thread only
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;     // the log has grown by a copy's worth since the last copy began
    bool stop_ = false;    // under mutex_
    int pagesAtWake_ = 0;  // the writer's thread only
};
