// What the main list's procedure, its row painter and the direct-dial menu share. Internal to browse/.
#pragma once

#include "platform/base/types.h"

// The one bitmap every row of ContactList is composed in: ScreenExtent wide, as tall as the tallest row.
extern HBITMAP RowBitmap;

// 33 x ScaleFactor: the list starts where the tab strip ends.
INT TabStripHeight();
// 40 x ScaleFactor + 1, a picture row.
INT TallestRowHeight();
// The Count of the current tab's list: the list's row count.
UINT CurrentRowCount();

// A command that arrived at ContactList from the direct-dial menu or the country menu it opens; false
// when the command is none of theirs.
bool RunNumberMenuCommand(UINT command);
