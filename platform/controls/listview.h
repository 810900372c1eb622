// The list view ("SysListView32") as the device offers it: report view of fixed-height owner-drawn rows,
// usually in owner-data mode (the control holds only a row count), single selection, a vertical scroll bar.
//
// Painting: for every visible row the parent gets WM_DRAWITEM (ODT_LISTVIEW) with a context whose
// background colour is the list's; the area below the last row is filled with that colour. The row height is
// asked once, with WM_MEASUREITEM, while the list is created.
//
// Stylus: going down on a row selects and focuses it (on no row it clears the selection) and then sends
// NM_STYLUSDOWN to the parent; going up sends NM_CLICK. Dragging on the rows does not scroll; dragging the
// scroll bar's thumb does, and a tap on the bar above or below the thumb moves by a page.
//
// Keys: Up, Down, Home, End, Page Up and Page Down move the selection and the focus together. Return sends
// NM_RETURN. The action key on a selected row sends NM_STYLUSDOWN at the row's centre, so that a press or a
// press and hold of it is recognised as the stylus's would be. Characters go to type-to-find: the list holds
// no texts, so it asks its parent with LVN_ODFINDITEMW for the row that starts with what was typed; a program
// that wants the characters for itself subclasses the list and keeps them from it.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

inline constexpr const WCHAR* WC_LISTVIEWW = u"SysListView32";

// Styles.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
inline constexpr DWORD LVS_OWNERDATA = 0x1000;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

// Messages.
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
inline constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
inline constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;

// LVM_GETNEXTITEM: which row to look for, after the row in wParam (-1: from the start).
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

// Row state bits (LVITEMW state and stateMask).
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;

// LVM_SETITEMCOUNT flags (lParam).
inline constexpr LPARAM LVSICF_NOINVALIDATEALL = 0x1;
inline constexpr LPARAM LVSICF_NOSCROLL = 0x2;

// LVM_GETITEMRECT: the RECT's left field says which part; every part of an owner-drawn row is the row.
inline constexpr LONG LVIR_BOUNDS = 0;
inline constexpr LONG LVIR_ICON = 1;
inline constexpr LONG LVIR_LABEL = 2;
inline constexpr LONG LVIR_SELECTBOUNDS = 3;

// Record masks.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;

// Notifications.
inline constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
// Type-to-find in a list that holds no texts: the parent answers the row to go to, or -1.
inline constexpr UINT LVN_ODFINDITEMW = LVN_FIRST - 79;
inline constexpr UINT LVFI_STRING = 0x0002;
inline constexpr UINT LVFI_PARTIAL = 0x0008;
inline constexpr UINT LVFI_WRAP = 0x0020;
// LVM_SETCOLUMNWIDTH: a width that fills the rest of the rows' width.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};

struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
};

struct LVFINDINFOW {
    UINT flags;
    LPCWSTR psz;  // the characters typed so far
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};

struct NMLVFINDITEMW {
    NMHDR hdr;
    int iStart;  // the row to start looking at (the one after the focus)
    LVFINDINFOW lvfi;
};

// NM_CLICK from a list view carries this record; NM_RETURN a plain NMHDR.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;  // the row under the stylus, -1 for none
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;  // list client coordinates
    LPARAM lParam;
    UINT uKeyFlags;
};

// NM_STYLUSDOWN: the stylus went down at ptAction (list client coordinates) on row iItem (-1: below the
// rows). On the 32-bit device the record is 24 bytes: the 12-byte header, iItem, then the point.
struct NMSTYLUSDOWN {
    NMHDR hdr;
    int iItem;
    POINT ptAction;
};
inline constexpr DWORD kNMSTYLUSDOWNSize = 24;
