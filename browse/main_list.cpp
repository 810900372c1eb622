// The main contact list.
#include "browse/main_list.h"

#include "index/tab_index.h"
#include "platform/controls/listview.h"
#include "platform/window/window.h"

HWND ContactList = nullptr;

void ReloadList() {
    if (!IsWindow(ContactList)) return;
    const UINT rows = CurrentTab < TabListCount ? TabIndex[CurrentTab].Count : 0;
    SendMessageW(ContactList, LVM_SETITEMCOUNT, 0, 0);
    SendMessageW(ContactList, LVM_SETITEMCOUNT, rows, 0);
}

void CreateContactList(HWND) {}
void SelectTab(UINT) {}
void JumpToNextInitial() {}
void EnsureSelectionVisible() {}
void OpenSelectedContact(bool) {}
void DrawListRow(const DRAWITEMSTRUCT*) {}
void GetRowTexts(UINT, WCHAR* line1, WCHAR* line2, std::size_t capacity, bool) {
    if (capacity == 0) return;
    line1[0] = 0;
    line2[0] = 0;
}
