// What the objects of one logon share: the connection, behind the lock every object's call takes.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/store/contact_database.h"

struct StoreSession {
    std::mutex lock;
    std::unique_ptr<ContactDatabase> database;  // null when not logged on
    std::optional<ContactSummaries> readAhead;  // the full load the store service read, until used
};
using SharedSession = std::shared_ptr<StoreSession>;

// The reference count of the store's objects; the object is freed when the last reference goes.
class ReferenceCount {
public:
    ULONG Add() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Drop() { return references_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<ULONG> references_{1};
};
