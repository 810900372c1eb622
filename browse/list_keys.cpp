// The key chain of the main contact list. Start at RunListKeyChain: the tab step, then the tab keys, then
// the navigation keys; each runs only when the ones before it did not use the key.
#include "browse/list_keys.h"

#include "app/main_window.h"
#include "browse/list_layout.h"
#include "browse/main_list.h"
#include "browse/tab_strip.h"
#include "browse/tab_strip_layout.h"
#include "index/tab_index.h"
#include "platform/base/wide.h"
#include "platform/controls/listview.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

// Key codes become a tab change, a new selection or a step left to the control. The choices are
// made by StepTarget, TabForKey, DecideDown, DecideUp and NextInitialRow, which change no window,
// and the functions around them carry the choices out with messages to ContactList. CurrentTab and
// the two variables here carry state from one key to the next. A handler that returns true has
// used the key up; one that returns false may still have changed the tab or selection before the
// control acts on the same key.
TabKeyMemory tabKeyMemory;
// Set by the action key; the Return that the action key sends right after it is then not a tap.
bool actionKeyDown = false;

// Three letters share a tab: A to C give 0, and Z gives 25 / 3 = 8. F is tested first, because the
// division would put it on tab 1 with D and E.
UINT LetterTabForKey(UINT key) {
    if (key == 'F') return FavoritesTab;
    if (key >= 'A' && key <= 'Z') return (key - 'A') / 3;
    switch (key) {
        case KeyPound:
        case '1':
        case '8': return OtherTab;
        case KeyStar:
        case '2':
        case '9': return AllTab;
        case VK_SPACE:
        case '3':
        case '0': return FavoritesTab;
        default: return NoTab;
    }
}

// Follows the order of the digit keys: '1' to '9' give 0 to 8 and '0' gives 9. Whether such a
// category exists is checked later, in GoToTab.
UINT CategoryKeyPosition(UINT key) {
    if (key >= '1' && key <= '9') return key - '1';
    if (key == '0') return 9;
    return NoTab;
}

// CurrentTab must be set before ReloadList, which takes the row count from it.
void ShowTab(UINT tab) {
    CurrentTab = tab;
    InvalidateRect(TabStrip, nullptr, FALSE);
    ReloadList();
}

bool StepTab(UINT key) {
    if (key != VK_LEFT && key != VK_RIGHT) return false;
    ShowTab(StepTarget(CurrentTab, key == VK_RIGHT, InCategoryMode(), CategoryCount));
    return true;
}

bool RunTabKeys(UINT key) {
    const UINT n = TabForKey(key, InCategoryMode(), tabKeyMemory);
    if (n == NoTab) return false;
    GoToTab(n);
    return true;
}

// Index -1 addresses every row. The mask names both bits while the state stays 0, so both are
// cleared.
void ClearListSelection() {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(ContactList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

// Up onto the end of a tab: its last row is selected and shown, and the control must not move it again.
// A tab of one row or none is left to the control, which selects the first row when there is one.
bool SelectLastRow() {
    const UINT rows = CurrentRowCount();
    if (rows < 2) return false;
    SelectListRow(static_cast<int>(rows - 1));
    return true;
}

bool OnActionKey() {
    actionKeyDown = true;
    return false;
}

// Without a selected row, Return opens the category menu. With one, a plain Return is sent to the
// main window as a tap, while a Return that follows the action key goes on to the control and uses
// up the flag.
bool OnReturn() {
    if (SelectedListRow() < 0) {
        ShowCategoryMenu();
        return true;
    }
    if (!actionKeyDown) {
        SendMessageW(MainWindow, WM_COMMAND, CmdTapOnRow, 0);
        return true;
    }
    actionKeyDown = false;
    return false;
}

bool OnDown() {
    switch (DecideDown(CurrentRowCount(), SelectedListRow(), Settings.TAB_SCROLL == 1)) {
        case EdgeStep::StepTab: StepTab(VK_RIGHT); break;
        case EdgeStep::ClearSelection: ClearListSelection(); break;
        default: break;
    }
    return false;  // the control moves onto the first row itself
}

bool OnUp() {
    switch (DecideUp(CurrentRowCount(), SelectedListRow(), Settings.TAB_SCROLL == 1)) {
        // The row count is read after the step, so the last row is that of the newly shown tab.
        case EdgeStep::StepTab: StepTab(VK_LEFT); return SelectLastRow();
        case EdgeStep::SelectLast: return SelectLastRow();
        default: return false;
    }
}

bool RunNavigationKeys(UINT key) {
    switch (key) {
        case KeyAction: return OnActionKey();
        case VK_RETURN: return OnReturn();
        case VK_DOWN: return OnDown();
        case VK_UP: return OnUp();
        default: return false;
    }
}

}  // namespace

// Letter tabs form a ring from 0 to TabCount - 1. In category mode NoCategoryTab sits between the
// last category and the first: with 3 categories, steps to the right go 0, 1, 2, NoCategoryTab, 0.
UINT StepTarget(UINT current, bool right, bool categoryMode, UINT categoryCount) {
    if (!categoryMode) {
        if (right) return current + 1 >= TabCount ? 0 : current + 1;
        return current == 0 ? TabCount - 1 : current - 1;
    }
    // Has to come first, since categoryCount - 1 would wrap round to a huge unsigned value.
    if (categoryCount == 0) return NoCategoryTab;
    if (right) {
        if (current == NoCategoryTab) return 0;
        return current == categoryCount - 1 ? NoCategoryTab : current + 1;
    }
    if (current == 0) return NoCategoryTab;
    return current == NoCategoryTab ? categoryCount - 1 : current - 1;
}

UINT TabForKey(UINT key, bool categoryMode, TabKeyMemory& memory) {
    // Only a Q directly after Control is swallowed, because any other key clears the memory.
    // Without this, Q would select tab (81 - 65) / 3 = 5.
    if (memory.control && key == KeyQ) {
        memory.control = false;
        return NoTab;
    }
    if (key == KeyControl) {
        memory.control = true;
        return NoTab;
    }
    memory.control = false;
    return categoryMode ? CategoryKeyPosition(key) : LetterTabForKey(key);
}

// With 5 rows only row 4 is an edge; any other selection, or none (-1), is left to the control.
EdgeStep DecideDown(UINT rows, int selected, bool tabScroll) {
    if (rows >= 2) {
        if (selected != static_cast<int>(rows - 1)) return EdgeStep::PassOn;
        return tabScroll ? EdgeStep::StepTab : EdgeStep::ClearSelection;
    }
    // A single row that is not yet selected is first selected by the control; the next Down then
    // leaves the tab.
    if (rows == 1) return tabScroll && selected == 0 ? EdgeStep::StepTab : EdgeStep::PassOn;
    return tabScroll ? EdgeStep::StepTab : EdgeStep::PassOn;
}

EdgeStep DecideUp(UINT rows, int selected, bool tabScroll) {
    if (rows >= 2) {
        // Row 0 and no selection (-1) both count as the top edge.
        if (selected > 0) return EdgeStep::PassOn;
        return tabScroll ? EdgeStep::StepTab : EdgeStep::SelectLast;
    }
    return tabScroll ? EdgeStep::StepTab : EdgeStep::PassOn;
}

// For the initials A, A, B, C, row 0 leads to row 2, row 2 to row 3, and row 3 back to row 0.
int NextInitialRow(const TabList& list, int selected) {
    const int rows = static_cast<int>(list.Count);
    if (rows == 0) return -1;
    if (selected < 0 || selected >= rows) return 0;
    const WCHAR initial = WideToUpper(ContactTable[list.Entries[selected]].SortName[0]);
    for (int row = selected + 1; row < rows; ++row) {
        if (WideToUpper(ContactTable[list.Entries[row]].SortName[0]) != initial) return row;
    }
    return 0;
}

bool RunListKeyChain(UINT key) {
    return StepTab(key) || RunTabKeys(key) || RunNavigationKeys(key);
}

// The two characters have the same values as KeyPound and KeyStar, so the key mapping takes them
// as they are. In category mode that mapping answers NoTab and nothing happens.
void RunListCharacter(WCHAR character) {
    if (character == u'*' || character == u'#') RunTabKeys(character);
}

void GoToTab(UINT n) {
    UINT tab = n;
    if (InCategoryMode()) {
        // With 3 categories, positions 0 to 2 are categories, 3 is NoCategoryTab, and 4 to 9 do
        // nothing.
        if (n > CategoryCount) return;
        if (n == CategoryCount) tab = NoCategoryTab;
    }
    // Pressing the key of the tab already shown skips the reload, which keeps the selection that
    // the jump below starts from.
    if (tab != CurrentTab) ShowTab(tab);
    JumpToNextInitial();
}

int SelectedListRow() {
    if (!IsWindow(ContactList)) return -1;
    return static_cast<int>(
        SendMessageW(ContactList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectListRow(int row) {
    // The list allows several selected rows, so the old selection has to be cleared explicitly.
    // Callers must pass a real row, as -1 would select them all.
    ClearListSelection();
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(ContactList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    SendMessageW(ContactList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void JumpToNextInitial() {
    // An empty tab would make NextInitialRow answer -1, which SelectListRow would apply to every
    // row. The count is also 0 when CurrentTab is out of range, so TabIndex is not read then.
    if (CurrentRowCount() == 0) return;
    SelectListRow(NextInitialRow(TabIndex[CurrentTab], SelectedListRow()));
}
