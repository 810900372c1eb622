// The main contact list: an owner-data list-view control showing the contacts of `CurrentTab`.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

struct DRAWITEMSTRUCT;

// The list-view control; null until the main window creates it.
extern HWND ContactList;

// Creates ContactList below the tab strip, as a child of the main window, and sets it up.
void CreateContactList(HWND mainWindow);

// Gives the list the row count of the current tab: first 0, which drops the previous tab's selection and
// scroll position, then the tab's Count. Does nothing while the control does not exist.
void ReloadList();

// Makes tab `tab` current, reloads the list and repaints the tab strip.
void SelectTab(UINT tab);
// Moves the selection to the next contact with another initial letter.
void JumpToNextInitial();
// Scrolls the selected row, if any, into view.
void EnsureSelectionVisible();
// Opens the contact window for the selected row; with no row selected, `fallback` shows the category menu.
void OpenSelectedContact(bool fallback);
// Paints one row of ContactList; the main window calls it on WM_DRAWITEM.
void DrawListRow(const DRAWITEMSTRUCT* item);
// The text lines of the contact at ContactTable position `position`; each buffer holds `capacity`
// characters. With `combine`, the second line is folded into the first where the row style needs it.
void GetRowTexts(UINT position, WCHAR* line1, WCHAR* line2, std::size_t capacity, bool combine);
