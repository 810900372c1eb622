// The case-folded order of contacts and categories.
//
// Both compare `UpperKey`s: the first 255 characters with ASCII letters raised to upper case, every other
// character kept, compared by UTF-16 code unit with the shorter text first on a common prefix. Equal keys
// have no defined order.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

inline constexpr std::size_t UpperKeyCapacity = 256;

// Writes the key of `source` into `destination` of `capacity` characters. A capacity below
// UpperKeyCapacity cuts the key further; callers use such buffers only for texts that are shorter.
void UpperKey(WCHAR* destination, std::size_t capacity, const WCHAR* source);

// Compares the keys of the sort names of the records at positions a and b: negative, zero or positive.
int ContactOrder(UINT a, UINT b);

// Sorts `CategoryTable` by the keys of the names; codes move with their names.
void SortCategoryTable();
