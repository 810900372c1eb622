// Category lists: parsing a contact's comma-separated categories into `CategoryTable` and the record's
// codes, and the two look-ups by name and by contact.
//
// The table keeps names cut to 49 characters, so every comparison of names here compares the cut names:
// a long name is one entry however many contacts carry it.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Walks `list` once, recording names not yet in `CategoryTable` while there is room; true as soon as a
// name equals `target` (the rest of the list is then left unread).
bool ScanCategoryList(const WCHAR* list, const WCHAR* target);

// Fills `CategoryCodes` and `IsFavorite` of the record at `position` from `list`, recording new names.
void ParseCategoryList(const WCHAR* list, UINT position);

// Code of the entry named `name`, or 0 when the name is empty or absent.
UINT CategoryCodeOf(const WCHAR* name);

// The category names of the live record carrying `oid`, joined by ", " and cut to `capacity` - 1
// characters; empty when no record carries the id or it has no categories.
void CategoryNamesOf(DWORD oid, WCHAR* destination, std::size_t capacity);

// The category that marks favourites (compared case-sensitively).
inline constexpr const WCHAR* FavoritesCategory = u"Favorites";
