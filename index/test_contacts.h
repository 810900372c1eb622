// Test helpers: empty tables and contacts appended the way the loader appends them.
#pragma once

#include <cstring>

#include "index/categories.h"
#include "index/names.h"
#include "index/tab_index.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

// Made for designated initializers: a test names just the fields it cares about. An `oid` of 0
// asks AddContact to choose one.
struct TestContact {
    const WCHAR* first = u"";
    const WCHAR* last = u"";
    const WCHAR* company = u"";
    const WCHAR* email = u"";
    const WCHAR* categories = u"";
    DWORD oid = 0;
};

inline void ResetTables() {
    ClearContactTables();
    // Zeroing the lists sets their counts to 0, which empties them.
    std::memset(TabIndex, 0, sizeof TabIndex);
    CurrentTab = SelectedTab = SelectedPosition = CategoryFilter = 0;
    Settings = SettingsRecord{};
}

// Appends a record at ContactCount and returns its position.
inline UINT AddContact(const TestContact& contact) {
    const UINT p = ContactCount.load();
    ContactRecord& record = ContactTable[p];
    CutCopy(record.FirstName, PersonNameCapacity, contact.first);
    CutCopy(record.LastName, PersonNameCapacity, contact.last);
    CutCopy(record.Company, CompanyCapacity, contact.company);
    ParseCategoryList(contact.categories, p);
    // The default id is the position plus one, so the first contact gets 1. An explicit id can
    // coincide with a default: 2 given at position 0 equals the default at position 1.
    record.ItemOid = contact.oid != 0 ? contact.oid : p + 1;
    CutCopy(record.Email, EmailCapacity, contact.email);
    ComposeNames(p);
    // The count goes up last, when the record is complete.
    ContactCount.store(p + 1);
    return p;
}
