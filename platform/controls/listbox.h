// The list box ("LISTBOX") as the device offers it: rows drawn by the parent, each with an item value and
// no text of its own (the device's list boxes are all owner-drawn; LBS_HASSTRINGS is not kept).
//
// With LBS_OWNERDRAWVARIABLE each row's height is asked with WM_MEASUREITEM (ODT_LISTBOX) when it is added;
// otherwise the first row's answer serves every row. Rows are drawn with
// WM_DRAWITEM on a context whose background colour is the window colour (or what the parent set while
// answering WM_CTLCOLORLISTBOX); the area below the last row is filled with the brush of that answer. Up and
// Down move the selection and stop at the ends; a tap selects the row under the stylus. With LBS_NOTIFY the
// parent gets LBN_SELCHANGE when the user changes the selection. WS_VSCROLL and WS_HSCROLL give scroll bars
// when the rows are taller or wider (LB_SETHORIZONTALEXTENT) than the box.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

inline constexpr const WCHAR* WC_LISTBOXW = u"LISTBOX";

// Styles.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;

// Messages.
inline constexpr UINT LB_ADDSTRING = 0x0180;     // lParam: the item value (or the text with LBS_HASSTRINGS)
inline constexpr UINT LB_INSERTSTRING = 0x0181;  // wParam: the position, -1 for the end
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;  // scrolls the row into view; -1 clears the selection
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
inline constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;

inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;

// Most rows a list box holds.
inline constexpr int kListBoxCapacity = 32767;

// Notifications (WM_COMMAND, high word of wParam) with LBS_NOTIFY.
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
