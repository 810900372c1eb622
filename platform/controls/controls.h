// The device's common controls: registration of their window classes and the notification codes they
// share.
//
// The controls are the list view (listview.h), the list box (listbox.h), the progress bar (progress.h), the
// dialog controls (static text, edit box, push button and check box: dialog_controls.h), dialogs
// (dialog.h), property sheets (propsheet.h) and message boxes (messagebox.h). Colours and the bordered
// pop-up they share are in theme.h.
#pragma once

#include "platform/base/types.h"

// Registers every control class and the dialog class ("Dialog") with the window manager. The device calls it
// at start; tests call it before creating controls. Calling it again does nothing.
void RegisterCommonControls();

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;  // kINITCOMMONCONTROLSEXSize
    DWORD dwICC;
};
inline constexpr DWORD kINITCOMMONCONTROLSEXSize = 8;
inline constexpr DWORD ICC_LISTVIEW_CLASSES = 0x1;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x20;

// Registers all classes whatever dwICC names; FALSE only for a record of the wrong size.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
void InitCommonControls();

// Notifications every control may send (WM_NOTIFY, NMHDR code).
inline constexpr UINT NM_FIRST = 0;
inline constexpr UINT NM_OUTOFMEMORY = static_cast<UINT>(-1);
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);  // the stylus went up over the control
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RETURN = static_cast<UINT>(-4);  // Return was pressed in the control
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);
// The stylus went down on a list view, after the row under it was selected and before any gesture
// tracking; the record is NMSTYLUSDOWN (listview.h).
inline constexpr UINT NM_STYLUSDOWN = static_cast<UINT>(-50);
