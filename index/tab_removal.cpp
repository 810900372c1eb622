#include "index/tab_removal.h"

#include <algorithm>

#include "index/tab_index.h"

bool RemoveFirstWithOid(UINT tab, DWORD oid) {
    TabList& list = TabIndex[tab];
    UINT* const end = list.Entries + list.Count;
    UINT* const found =
        std::find_if(list.Entries, end, [oid](UINT entry) { return ContactTable[entry].ItemOid == oid; });
    if (found == end) return false;
    std::copy(found + 1, end, found);
    --list.Count;
    return true;
}

void RemoveFromTabLists(UINT position) {
    ContactRecord& record = ContactTable[position];
    record.IsRemoved = 1;
    for (UINT tab = 0; tab < TabListCount; ++tab) RemoveFirstWithOid(tab, record.ItemOid);
}
