// The device's contact store service. Its connection to contacts.db outlives a logon, as the phone's own
// store stays open between its programs' logons; and while the device starts, a thread of its own opens
// the store and reads the full load, so the program's first logon and full load find both done.
//
// Neither changes what a logon sees. A kept connection is given again only while the file is the very
// one it opened (same file, size and time of change); the full load read ahead is used only while
// nothing has been committed since it was read. Otherwise the logon opens the store, and the full load
// reads it, as they do without the service. Without the service started (a program's tests), every logon
// opens its own connection and every logoff closes it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/store/contact_database.h"
#include "platform/store/contact_summaries.h"

// At the device's start: opens the store at `path`, when there is one, and reads its full load ahead.
void StartContactStoreService(const std::string& path);
// At the device's end: waits for the read-ahead and closes the kept connection.
void StopContactStoreService();

// For a logon: the kept connection to `path`, with the full load read through it when not used yet,
// else a connection opened now (ContactDatabase::Open's results).
HRESULT OpenStoreConnection(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                            std::optional<ContactSummaries>& readAhead);
// For a logoff: keeps the connection for the next logon while the service runs, else closes it.
void CloseStoreConnection(const std::string& path, std::unique_ptr<ContactDatabase> database,
                          std::optional<ContactSummaries> readAhead);
