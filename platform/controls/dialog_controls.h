// The controls dialogs are made of: static text ("STATIC"), the single-line edit box ("EDIT") and buttons
// ("BUTTON": push buttons and check boxes).
//
// Static text paints itself with the brush its parent answers to WM_CTLCOLORSTATIC (its text and background
// colours set on the context the parent was handed), or the dialog colours. The edit box takes characters
// (WM_CHAR, from keys and the input panel), Backspace, Delete, Left, Right, Home and End, keeps at most its
// limit (EM_LIMITTEXT, 30000 by default) and sends EN_CHANGE after each change of its text. A push button
// sends BN_CLICKED when the stylus goes up inside it; a check box toggles itself (BS_AUTOCHECKBOX) and
// sends BN_CLICKED.
#pragma once

#include "platform/base/types.h"

inline constexpr const WCHAR* WC_STATICW = u"STATIC";
inline constexpr const WCHAR* WC_EDITW = u"EDIT";
inline constexpr const WCHAR* WC_BUTTONW = u"BUTTON";

// Static styles.
inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
inline constexpr DWORD SS_NOPREFIX = 0x80;

// Edit styles, messages and notifications.
inline constexpr DWORD ES_LEFT = 0x0;
inline constexpr DWORD ES_CENTER = 0x1;
inline constexpr DWORD ES_RIGHT = 0x2;
inline constexpr DWORD ES_MULTILINE = 0x4;  // read from resources; the edit control shows one line
inline constexpr DWORD ES_PASSWORD = 0x20;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_READONLY = 0x800;
inline constexpr DWORD ES_NUMBER = 0x2000;
inline constexpr UINT EM_GETSEL = 0x00B0;     // answers start in the low word, end in the high word
inline constexpr UINT EM_SETSEL = 0x00B1;     // the caret goes to the end of the selection
inline constexpr UINT EM_LIMITTEXT = 0x00C5;  // wParam: the most characters; 0 means the default
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_MAXTEXT = 0x0501;
inline constexpr int kEditDefaultLimit = 30000;

// Button styles, messages and notifications.
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BST_UNCHECKED = 0x0;
inline constexpr UINT BST_CHECKED = 0x1;
inline constexpr UINT BST_PUSHED = 0x4;
inline constexpr UINT BST_FOCUS = 0x8;
inline constexpr WORD BN_CLICKED = 0;
