// Display and sort names of contacts, composed from the name and sort settings.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Copies `source` into `destination` of `capacity` characters; a text of `capacity` or more characters
// keeps its first capacity - 1. Every text stored into a contact record or category entry goes through it.
void CutCopy(WCHAR* destination, std::size_t capacity, const WCHAR* source);

// Recomputes `DisplayName` and `SortName` of the record at `position` from NAME_FORMAT and SORT_FORMAT.
void ComposeNames(UINT position);
