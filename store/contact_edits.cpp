// The favourite toggle and the delete of the chosen contact.
#include "store/contact_edits.h"

#include <algorithm>

#include "browse/main_list.h"
#include "index/categories.h"
#include "index/tab_index.h"
#include "index/tab_removal.h"
#include "index/tab_sort.h"
#include "settings/settings.h"
#include "store/contact_tables.h"
#include "store/outlook_access.h"
#include "store/wait_cursor.h"

namespace {

bool ChosenContactExists() {
    return SelectedTab < TabListCount && SelectedPosition < TabIndex[SelectedTab].Count;
}

// Takes the contact out of the "Fav" list; the main list follows when it shows that tab.
void RemoveFromFavoritesTab(DWORD oid) {
    if (RemoveFirstWithOid(FavoritesTab, oid) && CurrentTab == FavoritesTab) ReloadList();
}

// After the chosen contact left the "Fav" list it was chosen on, the pair names it by its place in another
// list, so that the next command still reaches it and not the contact that moved up into its place.
void KeepChosenContact(UINT record) {
    if (SelectedTab != FavoritesTab) return;
    for (UINT tab = 0; tab < TabListCount; ++tab) {
        const TabList& list = TabIndex[tab];
        const UINT* const end = list.Entries + list.Count;
        const UINT* const found = std::find(list.Entries, end, record);
        if (found == end) continue;
        SelectedTab = tab;
        SelectedPosition = static_cast<UINT>(found - list.Entries);
        return;
    }
    SelectedPosition = TabIndex[SelectedTab].Count;  // no list holds it: name no contact at all
}

}  // namespace

void ToggleFavorite() {
    WaitCursor wait;
    OutlookConnection connection(OutlookConnection::Use::Items);
    if (!ChosenContactExists()) return;
    const UINT p = RecordAt(SelectedTab, SelectedPosition);
    ContactRecord& record = ContactTable[p];
    const DWORD oid = record.ItemOid;
    ComRef<IItem> item = OpenContactItem(connection.Items(), oid);
    if (!item) return;
    const bool letterTabs = Settings.ABC_TAB != CategoryTabs;
    // The store's answers are not waited on: the record and the list change in any case.
    if (record.IsFavorite == 1) {
        static_cast<void>(item->RemoveCategory(FavoritesCategory));
        record.IsFavorite = 0;
        if (letterTabs) {
            RemoveFromFavoritesTab(oid);
            KeepChosenContact(p);
        }
    } else {
        static_cast<void>(item->AddCategory(FavoritesCategory));
        record.IsFavorite = 1;
        if (letterTabs) {
            AppendToTab(FavoritesTab, p);
            if (TabIndex[FavoritesTab].Count >= 2) SortTab(FavoritesTab);
        }
    }
    static_cast<void>(item->Save());
}

bool DeleteChosenContact() {
    OutlookConnection connection(OutlookConnection::Use::Items);
    if (ChosenContactExists()) {
        ComRef<IItem> item = OpenContactItem(connection.Items(), OidAt(SelectedTab, SelectedPosition));
        if (item) static_cast<void>(item->Delete());
    }
    return SUCCEEDED(connection.Close());
}
