// The full rebuild of names and tab lists.
#include "index/rebuild_all.h"

#include "browse/main_list.h"
#include "index/names.h"
#include "index/tab_index.h"
#include "index/tab_sort.h"
#include "store/contact_tables.h"

void RebuildAll() {
    const UINT count = ContactCount.load(std::memory_order_relaxed);
    for (UINT p = 0; p < count; ++p) ComposeNames(p);
    RebuildTabLists();
    SortAllTabs();
    ReloadList();
}
