// contacts.db before SQLite reads it, and what SQLite's failures mean to a user.
//
// Opening checks only what costs nothing per page: the file is a regular file and no link (nor are its
// -wal and -shm files), and a file with bytes starts with a database header whose page size is sound and
// whose size holds the pages the header counts. Damage deeper inside is met by the read that reaches it,
// which fails with STORE_E_BADFILE and says "damaged".
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/base/types.h"

// Why the store refused a write or could not be read, beside the store's other results (pocket_outlook.h):
inline constexpr HRESULT STORE_E_DISKFULL = static_cast<HRESULT>(0x80070027);  // the disk or a size limit
inline constexpr HRESULT STORE_E_LOCKED = static_cast<HRESULT>(0x80070021);    // another program holds it
// E_ACCESSDENIED: the store, its folder or its disk is read-only.

// "" when the file at `path` may be handed to SQLite: missing, empty, or a sound header as above.
// Otherwise what is wrong ("a symbolic link", "not a database", "cut short: 8192 of 12288 bytes").
std::string StoreFileProblem(const std::string& path);

struct StoreFailure {
    HRESULT result;   // STORE_E_DISKFULL, STORE_E_LOCKED, E_ACCESSDENIED, STORE_E_BADFILE or E_FAIL
    std::string why;  // "the disk is full", "locked by another program", "damaged: ...", ...
};
// What the failure `status` of a call on `db` means (the host's error is read from the connection).
StoreFailure DescribeStoreFailure(sqlite3* db, int status);
