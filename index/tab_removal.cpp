/*
 * Takes an entry out of a tab list by shifting the later entries down over it, so a list stays
 * packed and in order. Removing a contact marks its record and notes, list by list, the place and
 * the entry taken. Putting it back reopens the gap from those notes. The search goes by object id,
 * so the entry taken may be a different position from the record marked.
 */
#include "index/tab_removal.h"

#include <algorithm>

namespace {

// The place of the first entry of `tab` whose record has object id `oid`, taken out into *entry; or
// NotInTab.
UINT TakeFirstWithOid(UINT tab, DWORD oid, UINT* entry) {
    TabList& list = TabIndex[tab];
    UINT* const end = list.Entries + list.Count;
    UINT* const found =
        std::find_if(list.Entries, end, [oid](UINT listed) { return ContactTable[listed].ItemOid == oid; });
    if (found == end) return NotInTab;
    *entry = *found;
    std::copy(found + 1, end, found);
    --list.Count;
    return static_cast<UINT>(found - list.Entries);
}

}  // namespace

bool RemoveFirstWithOid(UINT tab, DWORD oid) {
    UINT entry = 0;
    return TakeFirstWithOid(tab, oid, &entry) != NotInTab;
}

TabRemoval RemoveFromTabLists(UINT position) {
    ContactRecord& record = ContactTable[position];
    record.IsRemoved = 1;
    TabRemoval removal{};
    removal.Record = position;
    for (UINT tab = 0; tab < TabListCount; ++tab) {
        removal.Places[tab] = TakeFirstWithOid(tab, record.ItemOid, &removal.Entries[tab]);
    }
    return removal;
}

void PutBackInTabLists(const TabRemoval& removal) {
    for (UINT tab = 0; tab < TabListCount; ++tab) {
        TabList& list = TabIndex[tab];
        const UINT place = removal.Places[tab];
        if (place == NotInTab || place > list.Count || list.Count >= ContactCapacity) continue;
        // The ranges overlap, so the copy runs from the back: putting 5 back at place 1 of {4, 6}
        // moves 6 to index 2 first, then writes 5 at index 1.
        std::copy_backward(list.Entries + place, list.Entries + list.Count, list.Entries + list.Count + 1);
        list.Entries[place] = removal.Entries[tab];
        ++list.Count;
    }
    ContactTable[removal.Record].IsRemoved = 0;
}
