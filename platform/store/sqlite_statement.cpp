// Statement and transaction owners over SQLite.
#include "platform/store/sqlite_statement.h"

#include <string>

#include "platform/base/wide.h"

bool Statement::Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                              &statement_, nullptr) == SQLITE_OK &&
           statement_ != nullptr;
}

void StatementUse::BindText(int index, std::u16string_view text) {
    // An empty text is NULL, which every use starts with: its bindings were cleared when the last ended.
    if (text.empty()) return;
    // Our own conversion: SQLite's turns a lone surrogate into a wrong character that swallows the next
    // one. The length is given, so a NUL inside the text is kept.
    const std::string utf8 = ToUtf8(text);
    sqlite3_bind_text64(statement_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void StatementUse::BindBlob(int index, const void* bytes, std::size_t size) {
    sqlite3_bind_blob64(statement_, index, size == 0 ? "" : bytes, size, SQLITE_TRANSIENT);
}

std::string_view StatementUse::Utf8(int column) const {
    // NULL gives no text, so its type need not be asked first.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::u16string StatementUse::Text(int column) const {
    return FromUtf8(Utf8(column));
}

Transaction::Transaction(sqlite3* db) : db_(db) {
    begun_ = ExecuteSql(db_, "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (begun_ && !done_) static_cast<void>(ExecuteSql(db_, "ROLLBACK"));  // the failure itself is reported
}

bool Transaction::Commit() {
    if (!begun_ || done_) return false;
    if (!ExecuteSql(db_, "COMMIT")) return false;  // the destructor rolls back
    done_ = true;
    return true;
}

bool ExecuteSql(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}
