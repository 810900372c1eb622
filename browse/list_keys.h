// The keys of the main contact list: Left and Right step through the tabs, letter and digit keys go to a
// tab and then on through its initials, and Down and Up run over a tab's ends. The decisions are plain
// functions of the list's state so they can be checked without a window. Internal to browse/.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

inline constexpr UINT NoTab = 0xFFFFFFFF;

// Key codes the list answers that the platform names otherwise or not at all.
inline constexpr UINT KeyControl = 17;
inline constexpr UINT KeyQ = 81;
inline constexpr UINT KeyAction = 134;
inline constexpr UINT KeyPound = 35;  // "#" as a key code
inline constexpr UINT KeyStar = 42;   // "*" as a key code

// The tab a step to the left or right of `current` leads to, with wrap-around.
UINT StepTarget(UINT current, bool right, bool categoryMode, UINT categoryCount);

// Control followed by Q is the phone's own shortcut; it must not move to a tab.
struct TabKeyMemory {
    bool control = false;
};
// The tab that key (or character) `key` asks for in the mode, or NoTab; keeps the Control memory. In
// category mode the answer is a key position (0 to 9), which GoToTab turns into a tab.
UINT TabForKey(UINT key, bool categoryMode, TabKeyMemory& memory);

// What Down and Up do before the control moves the selection itself. `selected` is -1 for none.
enum class EdgeStep {
    PassOn,          // nothing; the control moves the selection
    StepTab,         // show the next (Down) or previous (Up) tab
    ClearSelection,  // Down: start again at the top of the same tab
    SelectLast,      // Up: go to the last row of the same tab
};
EdgeStep DecideDown(UINT rows, int selected, bool tabScroll);
EdgeStep DecideUp(UINT rows, int selected, bool tabScroll);

struct TabList;
// The row JumpToNextInitial goes to in `list` from row `selected` (-1: none): row 0 when none is selected,
// else the next row whose sort name's upper-cased initial differs, or row 0 when no later row's does.
// -1 for an empty list.
int NextInitialRow(const TabList& list, int selected);

// Runs the key chain for a key that went down; true when the key was used and must not reach the control.
bool RunListKeyChain(UINT key);
// A character that reached the list; "*" and "#" run the tab-key mapping, nothing else does anything.
void RunListCharacter(WCHAR character);
// Makes tab-key position `n` the current tab (if it is not) and moves on to the next initial.
void GoToTab(UINT n);
// The selected row of ContactList, or -1.
int SelectedListRow();
// Selects and focuses `row` alone, and scrolls it into view.
void SelectListRow(int row);
