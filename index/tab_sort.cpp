// Sorting the tab lists by `ContactOrder`.
//
// The keys are made once per sort rather than twice per comparison: each record's `UpperKey` goes into
// a fixed table, and the lists are sorted by comparing those. A sort name holds at most 49 characters, so
// its whole key fits a sort-name-sized slot and the comparison is exactly `ContactOrder`'s.
#include "index/tab_sort.h"

#include <algorithm>

#include "index/order.h"
#include "index/tab_index.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

static_assert(SortNameCapacity <= UpperKeyCapacity);
WCHAR SortKeys[ContactCapacity][SortNameCapacity];

void MakeSortKey(UINT position) {
    UpperKey(SortKeys[position], SortNameCapacity, ContactTable[position].SortName);
}

bool KeyLess(UINT a, UINT b) {
    const WCHAR* x = SortKeys[a];
    const WCHAR* y = SortKeys[b];
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return *x < *y;
}

void SortWithKeys(UINT tab) {
    TabList& list = TabIndex[tab];
    if (list.Count > 1) std::sort(list.Entries, list.Entries + list.Count, KeyLess);
}

UINT TabsInUse() {
    return Settings.ABC_TAB == CategoryTabs ? TabListCount : TabCount;
}

}  // namespace

void SortTab(UINT tab) {
    const TabList& list = TabIndex[tab];
    for (UINT i = 0; i < list.Count; ++i) MakeSortKey(list.Entries[i]);
    SortWithKeys(tab);
}

void SortAllTabs() {
    const UINT count = ContactCount.load(std::memory_order_relaxed);
    for (UINT p = 0; p < count; ++p) MakeSortKey(p);
    const UINT tabs = TabsInUse();
    for (UINT t = 0; t < tabs; ++t) SortWithKeys(t);
}
