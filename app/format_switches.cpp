// The three format switches: row style, tab mode, and name and sort order. Each saves the whole settings
// record at once and rebuilds only what the new value changes, under the wait cursor.
#include "app/main_window.h"
#include "browse/main_list.h"
#include "browse/tab_strip.h"
#include "index/rebuild_all.h"
#include "index/tab_index.h"
#include "platform/window/window.h"
#include "settings/settings.h"
#include "store/contact_tables.h"
#include "store/wait_cursor.h"

namespace {

// The tab of contacts without a category: the only tab with contacts when there are no categories.
constexpr UINT UncategorisedTab = 32;

}  // namespace

// The new list asks for the new row height when it is created. It is made to reach the menu bar, so it is
// fitted again: with the input panel open it would otherwise run on under the panel.
void SwitchListFormat(DWORD listFormat) {
    WaitCursor waiting;
    Settings.LIST_FORMAT = static_cast<INT>(listFormat);
    SaveSettings();
    UpdateListFormatChecks();
    if (IsWindow(ContactList)) DestroyWindow(ContactList);
    CreateContactList(MainWindow);
    FitToInputPanel(MainWindow);
}

void SwitchTabMode(DWORD tabMode) {
    WaitCursor waiting;
    Settings.ABC_TAB = static_cast<INT>(tabMode);
    CurrentTab = (tabMode == CategoryTabs && CategoryCount == 0) ? UncategorisedTab : 0;
    SaveSettings();
    UpdateTabModeChecks();
    InvalidateRect(TabStrip, nullptr, FALSE);
    RebuildAll();
}

void SwitchNameFormat(DWORD sortFormat, DWORD nameFormat) {
    WaitCursor waiting;
    Settings.SORT_FORMAT = static_cast<INT>(sortFormat);
    Settings.NAME_FORMAT = static_cast<INT>(nameFormat);
    SaveSettings();
    UpdateNameFormatChecks();
    RebuildAll();
}
