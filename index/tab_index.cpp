// The tab index and the placement of records into tabs.
#include "index/tab_index.h"

#include "platform/base/wide.h"
#include "settings/settings.h"

TabList TabIndex[TabListCount];
UINT CurrentTab = 0;
UINT SelectedTab = 0;
UINT SelectedPosition = 0;
UINT CategoryFilter = 0;

UINT LetterTabOf(const WCHAR* text) {
    if (text[0] == 0) return OtherTab;
    const WCHAR c = WideToUpper(text[0]);
    // Three letters share a tab: T is letter 19 counted from 0, and 19 / 3 = 6. Y and Z are left
    // over for tab 8.
    if (c >= u'A' && c <= u'Z') return static_cast<UINT>(c - u'A') / 3;
    return OtherTab;
}

bool PassesCategoryFilter(UINT position) {
    if (CategoryFilter == 0) return true;
    const BYTE* codes = ContactTable[position].CategoryCodes;
    // The bound comes first, as a record with all 32 codes has no 0 to end them.
    for (UINT i = 0; i < CategoryCapacity && codes[i] != 0; ++i) {
        if (codes[i] == CategoryFilter) return true;
    }
    return false;
}

void AppendToTab(UINT tab, UINT position) {
    TabList& list = TabIndex[tab];
    // A full list ignores further entries, which keeps the write inside the array.
    if (list.Count < ContactCapacity) list.Entries[list.Count++] = position;
}

void PlaceRecord(UINT position, bool applyFilter) {
    const ContactRecord& record = ContactTable[position];
    if (record.IsRemoved == 1) return;
    // This mode returns before the filter is looked at, so `applyFilter` has no effect in it.
    if (Settings.ABC_TAB == CategoryTabs) {
        if (record.CategoryCodes[0] == 0) {
            AppendToTab(NoCategoryTab, position);
            return;
        }
        for (UINT i = 0; i < CategoryCapacity && record.CategoryCodes[i] != 0; ++i) {
            // Tabs go by table position, which sorting changes, while records hold codes; hence
            // the search for each code.
            for (UINT j = 0; j < CategoryCount; ++j) {
                if (CategoryTable[j].Code == record.CategoryCodes[i]) AppendToTab(j, position);
            }
        }
        return;
    }
    const UINT group = LetterTabOf(record.SortName);
    if (applyFilter && !PassesCategoryFilter(position)) return;
    AppendToTab(group, position);
    AppendToTab(AllTab, position);
    if (record.IsFavorite == 1) AppendToTab(FavoritesTab, position);
}

void RebuildTabLists() {
    // `PlaceRecord` only appends, so without this a second rebuild would list the records twice.
    for (TabList& list : TabIndex) list.Count = 0;
    const UINT count = ContactCount.load(std::memory_order_relaxed);
    for (UINT p = 0; p < count; ++p) PlaceRecord(p, true);
}
