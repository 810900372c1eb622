// Statement and transaction owners over SQLite.
#include "platform/store/sqlite_statement.h"

bool Statement::Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                              &statement_, nullptr) == SQLITE_OK &&
           statement_ != nullptr;
}

void StatementUse::BindText(int index, std::u16string_view text) {
    if (text.empty()) {
        sqlite3_bind_null(statement_, index);
        return;
    }
    sqlite3_bind_text16(statement_, index, text.data(), static_cast<int>(text.size() * sizeof(char16_t)),
                        SQLITE_TRANSIENT);
}

void StatementUse::BindBlob(int index, const void* bytes, std::size_t size) {
    sqlite3_bind_blob64(statement_, index, size == 0 ? "" : bytes, size, SQLITE_TRANSIENT);
}

std::u16string StatementUse::Text(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return {};
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
    if (text == nullptr) return {};
    const int bytes = sqlite3_column_bytes16(statement_, column);
    return std::u16string(text, static_cast<std::size_t>(bytes) / sizeof(char16_t));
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
