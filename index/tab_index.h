// The tab index: for every tab, the positions in `ContactTable` of the contacts it shows.
//
// Letter-group mode (ABC_TAB 1) uses tabs 0..11: nine letter groups, " # ", "All" and "Fav". Category
// mode (ABC_TAB 2) uses tab j for `CategoryTable` entry j and tab 32 for contacts without a category.
// Lists are filled in table order by `RebuildTabLists` and then sorted (index/tab_sort.h).
#pragma once

#include "platform/base/types.h"
#include "store/contact_tables.h"

inline constexpr UINT TabListCount = 33;
inline constexpr UINT TabCount = 12;            // letter-group tabs
inline constexpr UINT OtherTab = TabCount - 3;  // " # "
inline constexpr UINT AllTab = TabCount - 2;
inline constexpr UINT FavoritesTab = TabCount - 1;
inline constexpr UINT NoCategoryTab = 32;
static_assert(NoCategoryTab == CategoryCapacity && NoCategoryTab + 1 == TabListCount);

struct TabList {
    UINT Count;
    UINT Entries[ContactCapacity];
};

extern TabList TabIndex[TabListCount];
extern UINT CurrentTab;
extern UINT SelectedTab;
extern UINT SelectedPosition;
extern UINT CategoryFilter;  // letter-group mode: the one category shown, or 0 for all

// Letter tab 0..9 of a sort name: A-C 0, ..., Y-Z 8, anything else (or nothing) " # ".
UINT LetterTabOf(const WCHAR* text);
bool PassesCategoryFilter(UINT position);
void AppendToTab(UINT tab, UINT position);
void PlaceRecord(UINT position, bool applyFilter);
void RebuildTabLists();

// No bounds check: callers pass a position below the tab's Count.
inline UINT RecordAt(UINT tab, UINT position) {
    return TabIndex[tab].Entries[position];
}
inline DWORD OidAt(UINT tab, UINT position) {
    return ContactTable[RecordAt(tab, position)].ItemOid;
}
