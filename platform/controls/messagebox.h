// Message boxes: a modal bordered pop-up with the text, an icon and its buttons, its caption shown in the
// shell's top bar. Each box shown and each answer is written to the device's event log ("message-box" with
// caption, text and type; then "message-box-answer" with the answer).
#pragma once

#include "platform/base/types.h"
#include "platform/controls/dialog.h"
#include "platform/window/window.h"

// Buttons (MB_OK is the window manager's).
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons (MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION and MB_ICONASTERISK are the window manager's).
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
// Accepted; a box is always in front of everything and foreground while it is open.
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// Shows the box and waits for the answer: IDOK, IDCANCEL, IDYES or IDNO. The owner (may be null) is
// disabled meanwhile. The top bar's X answers IDCANCEL, or IDNO for a box without a Cancel button, or IDOK
// for MB_OK. 0 when the box could not be shown.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
