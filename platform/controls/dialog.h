// Dialogs: windows of class "Dialog" built from a DIALOG resource (grammar in docs/resources-dialogs.md),
// run modally with DialogBoxParamW or modelessly with CreateDialogParamW, and the helpers over their items.
//
// Dialog units become pixels through the dialog font's base units (dialog_units.h). A dialog with
// DS_CENTER is centred on the screen; DS_MODALFRAME or WS_BORDER gives it the phone's bordered pop-up frame
// and no caption bar is ever drawn inside it: a dialog's caption goes to the shell's top bar.
//
// The dialog procedure answers TRUE for a message it handled; a result for the sender goes through
// SetWindowLongPtrW(dialog, DWL_MSGRESULT, ...). WM_CTLCOLORDLG's answer is the brush the dialog is painted
// with, WM_CTLCOLORSTATIC's the brush a static control is painted with.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr const WCHAR* WC_DIALOGW = u"Dialog";

// Commands and message-box answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_SETFOREGROUND = 0x200;
inline constexpr DWORD DS_CONTROL = 0x400;
inline constexpr DWORD DS_CENTER = 0x800;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// The resource type of dialog templates.
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(5);

// Runs the dialog modally: the owner is disabled until the dialog ends and enabled again afterwards. Returns
// the EndDialog result, or -1 when the template is missing or malformed or the window could not be made.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM param);
inline INT_PTR DialogBoxW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure) {
    return DialogBoxParamW(instance, templateName, owner, procedure, 0);
}
// Makes the dialog and returns it (shown when the template has WS_VISIBLE); null on failure. With WS_CHILD
// in the template the dialog is a child of `parent` (a property sheet's page).
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param);
// Ends a modal dialog with `result` (the loop ends after the current message); destroys a modeless one.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Keyboard navigation of a dialog: Tab and Shift+Tab move the focus among WS_TABSTOP controls, Return
// presses the default button (IDOK without one), Escape is IDCANCEL. TRUE when the message was used.
BOOL IsDialogMessageW(HWND dialog, MSG* message);

// Dialog items.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// Copies at most capacity - 1 characters and terminates; returns the number copied (0 for no item).
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// Dialog units to pixels with the dialog's own base units.
BOOL MapDialogRect(HWND dialog, RECT* rect);
