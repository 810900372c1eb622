// Taking a contact out of the tab lists without touching the store: after it was deleted, and before it
// is edited and read back as a new record.
#pragma once

#include "index/tab_index.h"
#include "platform/base/types.h"

// Removes the first entry of tab `tab` whose record has object id `oid`; later entries move up one place.
// True when there was one.
bool RemoveFirstWithOid(UINT tab, DWORD oid);

// Where a removal took a record out of the lists, so that an edit whose contact does not come back can
// put it back exactly.
inline constexpr UINT NotInTab = ContactCapacity;
struct TabRemoval {
    UINT Record;
    UINT Places[TabListCount];   // the entry's place in each list, or NotInTab
    UINT Entries[TabListCount];  // the entry taken from there (a record with the same object id)
};

// Marks the record at `ContactTable` position `position` removed and takes the first entry with its object
// id out of each of the tab lists. The caller reloads the main list.
TabRemoval RemoveFromTabLists(UINT position);
// Undoes that removal: the record is listed again at the places it had, and no longer marked removed. The
// lists must not have changed in between. The caller reloads the main list.
void PutBackInTabLists(const TabRemoval& removal);
