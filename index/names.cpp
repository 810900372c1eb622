// Display and sort names of contacts.
#include "index/names.h"

#include <cstring>

#include "platform/base/wide.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

// Copies `source` to `destination + length`, stopping at `capacity` - 1 characters in all;
// the new length. The destination is terminated.
std::size_t CopyAt(WCHAR* destination, std::size_t capacity, std::size_t length, const WCHAR* source) {
    // Needs `length` to be at most `capacity` - 1, or the unsigned subtraction wraps. The returned
    // length keeps to this, so it can be passed on as the next start.
    const std::size_t room = capacity - 1 - length;
    std::size_t count = 0;
    while (count < room && source[count] != 0) ++count;
    std::memmove(destination + length, source, count * sizeof(WCHAR));  // a text may be cut in place
    length += count;
    destination[length] = 0;
    return length;
}

}  // namespace

// A null source is stored as empty text, so a destination with room ends up terminated either way.
void CutCopy(WCHAR* destination, std::size_t capacity, const WCHAR* source) {
    if (destination == nullptr || capacity == 0) return;
    CopyAt(destination, capacity, 0, source != nullptr ? source : u"");
}

void ComposeNames(UINT position) {
    ContactRecord& record = ContactTable[position];
    const bool hasFirst = record.FirstName[0] != 0;
    const bool hasLast = record.LastName[0] != 0;
    if (hasFirst && hasLast) {
        // Values other than 1 put the last name first.
        const bool firstNameFirst = Settings.NAME_FORMAT == 1;
        std::size_t length = CopyAt(record.DisplayName, DisplayNameCapacity, 0,
                                    firstNameFirst ? record.FirstName : record.LastName);
        length = CopyAt(record.DisplayName, DisplayNameCapacity, length, u" ");
        CopyAt(record.DisplayName, DisplayNameCapacity, length,
               firstNameFirst ? record.LastName : record.FirstName);
    } else {
        // With neither name present this copies the empty last name, which clears a display name
        // composed earlier.
        CutCopy(record.DisplayName, DisplayNameCapacity, hasFirst ? record.FirstName : record.LastName);
    }

    // The sort name may be copied from the display name, so this part must run after it is
    // composed. If the preferred text is missing, the other one is used: with SORT_FORMAT 1, Taro
    // at Acme sorts as Acme, and Taro without a company as Taro.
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
