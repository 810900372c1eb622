// Small owners of SQLite statements and transactions, so every path finalizes, resets and rolls back.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/base/types.h"

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(statement_); }

    // False when the text does not prepare (a missing table or column, a damaged file).
    bool Prepare(sqlite3* db, std::string_view sql);
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Resets the statement and clears its bindings when the use ends.
class StatementUse {
public:
    explicit StatementUse(const Statement& statement) : statement_(statement.get()) {}
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

    // An empty text is stored as NULL: the store keeps absent and empty alike.
    void BindText(int index, std::u16string_view text);
    void BindInt(int index, sqlite3_int64 value) { sqlite3_bind_int64(statement_, index, value); }
    void BindNull(int index) { sqlite3_bind_null(statement_, index); }
    void BindBlob(int index, const void* bytes, std::size_t size);
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return sqlite3_step(statement_); }

    std::u16string Text(int column) const;
    // The column's text as SQLite keeps it (UTF-8), valid until the next step; empty for NULL.
    std::string_view Utf8(int column) const;
    sqlite3_int64 Int(int column) const { return sqlite3_column_int64(statement_, column); }
    int Type(int column) const { return sqlite3_column_type(statement_, column); }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

// BEGIN IMMEDIATE on construction; rolls back unless Commit succeeded.
class Transaction {
public:
    explicit Transaction(sqlite3* db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    bool Begun() const { return begun_; }
    bool Commit();

private:
    sqlite3* db_;
    bool begun_ = false;
    bool done_ = false;
};

// Runs a statement that takes no parameters and returns no rows.
bool ExecuteSql(sqlite3* db, const char* sql);
