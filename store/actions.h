// The action list: the numbers and e-mail addresses of the one contact whose window or direct-dial menu
// is open, read from the store into `ActionList` in slot order.
#pragma once

#include "platform/base/types.h"

// No entries: count 0, every entry's text empty, kind and icon 0. `AssistantName` is kept.
void ClearActionList();
// Clears the list, then fills it from the contact with that object id. A contact the store cannot give
// leaves the list empty.
void LoadActionList(DWORD oid);
