// The contact loader: the full load at start-up on a thread of its own, and the single-contact append
// after a new contact is created or an edited one is read back.
//
// Start at `LoaderThread`. It is the only writer of the contact, category and tab tables until it sets
// `LoadComplete` as its very last act (with release order), but for the helpers of its picture pass,
// which write only the pictures of the records each takes and which it joins before it goes on; the
// progress dialog meanwhile polls `ContactCount`, `StoreContactTotal` and `LoadComplete` (with acquire
// order), so a reader that sees 1 sees the finished tables.
#pragma once

#include <atomic>

#include "platform/base/types.h"

// 1 once the full load has finished.
extern std::atomic<DWORD> LoadComplete;
// The number of contacts the store reported (the progress bar's range); 0 until known.
extern std::atomic<INT> StoreContactTotal;
static_assert(std::atomic<DWORD>::is_always_lock_free && std::atomic<INT>::is_always_lock_free);

// What the loader reads of a contact. Every text is non-null (empty when the store has no value).
struct ContactPropertySet {
    const WCHAR* FirstName = u"";
    const WCHAR* LastName = u"";
    const WCHAR* Company = u"";
    const WCHAR* Categories = u"";
    const WCHAR* Email1 = u"";
    const WCHAR* Email2 = u"";
    const WCHAR* Email3 = u"";
};

// Appends one record at position `ContactCount`; false (and nothing written) when the table is full.
bool AppendContactRecord(DWORD oid, const ContactPropertySet& properties);

// The full load, once per process: contacts, categories, the category filter, pictures, the tab index.
void LoaderThread();

// oid 0 creates a contact and lets the user fill it in; any other oid lets the user edit that contact.
// Either way the contact is read back, appended, placed, and selected in the main list. With a full table
// it only says so in a message box.
void AddOrRereadContact(DWORD oid);
