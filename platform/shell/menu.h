// Menus: pop-up menus built in code or loaded from a MENU resource (grammar in docs/resources-menus.md),
// their check marks and greyed items, and tracking one on the screen.
//
// A menu handle is checked on every call: a destroyed or made-up HMENU fails and changes nothing.
// Destroying a menu destroys the pop-ups it holds.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

// Item flags (AppendMenuW, InsertMenuW) and the states CheckMenuItem and EnableMenuItem take and answer.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// TrackPopupMenuEx: where the menu stands against the point, and whether the choice is returned.
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

struct TPMPARAMS {
    UINT cbSize;  // kTPMPARAMSSize
    RECT rcExclude;
};
inline constexpr UINT kTPMPARAMSSize = 20;

// Items hold at most this many characters of text; a longer text is cut.
inline constexpr int kMenuTextCapacity = 256;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
// `item` is the command id, or the pop-up's HMENU with MF_POPUP (the menu then owns it).
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
// Before the item at `position` (MF_BYPOSITION; past the end appends) or before the item with that command.
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// By command (searching pop-ups too) or by position. The previous state (MF_CHECKED or MF_UNCHECKED;
// MF_GRAYED and MF_DISABLED bits), or 0xFFFFFFFF when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for a bad handle

// The MENU resource `name`: a menu whose items are the resource's top-level items. Null when it is missing
// or malformed (the reason, with its line, is written to standard error).
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);

// Shows the pop-up at (x, y) (screen pixels), kept inside the screen, and runs it modally until an item is
// chosen (stylus or Return) or it is dismissed (a tap outside, Escape or Back). The chosen command is
// posted to `owner` as WM_COMMAND once the menu has closed, or returned with TPM_RETURNCMD; dismissing
// sends nothing. Without TPM_RETURNCMD the answer is TRUE when the menu was shown.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
