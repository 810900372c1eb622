// Taking a contact out of the tab lists without touching the store: after it was deleted, and before it
// is edited and read back as a new record.
#pragma once

#include "platform/base/types.h"

// Removes the first entry of tab `tab` whose record has object id `oid`; later entries move up one place.
// True when there was one.
bool RemoveFirstWithOid(UINT tab, DWORD oid);

// Marks the record at `ContactTable` position `position` removed and takes the first entry with its object
// id out of each of the tab lists. The caller reloads the main list.
void RemoveFromTabLists(UINT position);
