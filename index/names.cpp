// Display and sort names of contacts.
#include "index/names.h"

#include "platform/base/wide.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

void CutCopy(WCHAR* destination, std::size_t capacity, const WCHAR* source) {
    WideCopy(destination, capacity, source);
}

void ComposeNames(UINT position) {
    ContactRecord& record = ContactTable[position];
    const bool hasFirst = record.FirstName[0] != 0;
    const bool hasLast = record.LastName[0] != 0;
    if (hasFirst && hasLast) {
        const bool firstNameFirst = Settings.NAME_FORMAT == 1;
        WideFormat(record.DisplayName, DisplayNameCapacity, u"%s %s",
                   firstNameFirst ? record.FirstName : record.LastName,
                   firstNameFirst ? record.LastName : record.FirstName);
    } else {
        CutCopy(record.DisplayName, DisplayNameCapacity, hasFirst ? record.FirstName : record.LastName);
    }

    const bool hasDisplay = record.DisplayName[0] != 0;
    const bool hasCompany = record.Company[0] != 0;
    const WCHAR* sortSource;
    if (!hasDisplay && !hasCompany) {
        sortSource = record.Email;
    } else if (Settings.SORT_FORMAT != 0) {
        sortSource = hasCompany ? record.Company : record.DisplayName;
    } else {
        sortSource = hasDisplay ? record.DisplayName : record.Company;
    }
    CutCopy(record.SortName, SortNameCapacity, sortSource);
}
