// The dialog manager's own pieces, shared by dialogs, property sheets, message boxes and the dialog
// controls. Internal to platform/controls.
#pragma once

#include <functional>
#include <optional>

#include "platform/base/types.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_template.h"
#include "platform/controls/dialog_units.h"

namespace controls {

// The number of window extra bytes of the dialog class (DWL_MSGRESULT, DWL_DLGPROC, DWL_USER).
inline constexpr int kDialogWindowExtra = 12;

// Reads and parses a DIALOG resource; a missing or malformed one is reported once on standard error.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name);

// A modal dialog (one RunModalDialog will run) takes EndDialog as its result from the moment it exists,
// even inside WM_INITDIALOG; a modeless one is destroyed by EndDialog.
enum class DialogMode { Modeless, Modal };

// Makes the dialog window and its controls and sends WM_INITDIALOG; the window is not shown. With WS_CHILD
// in the template's style the dialog is a child of `parent`, otherwise a pop-up owned by it. Null when a
// control could not be made.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND parent,
                              DLGPROC procedure, LPARAM param, DialogMode mode = DialogMode::Modeless);

// A dialog window without a template (message boxes, property sheets): the system font, the given styles
// and screen rectangle; WM_INITDIALOG is sent with `param`. Not shown.
HWND CreateDialogWindow(LPCWSTR caption, DWORD style, DWORD exStyle, const RECT& screenRect, HWND owner,
                        DLGPROC procedure, LPARAM param, DialogMode mode = DialogMode::Modeless);
// The control that gets the focus when the dialog is shown or activated.
void SetDialogFocusControl(HWND dialog, HWND control);
// Runs a dialog modally over `owner` until EndDialog, destroys it and returns the EndDialog result
// (IDCANCEL when it went away otherwise). A dialog made with DialogMode::Modal that was ended while it was
// made is destroyed without being shown. With `keyboard`, its messages go through IsDialogMessageW first
// (Tab, Return, Escape).
INT_PTR RunModalDialog(HWND dialog, HWND owner, bool keyboard = false);

// The window that owns modal windows on behalf of `window`: its top-level window (a child cannot own).
HWND ModalOwnerOf(HWND window);
// Runs a modal loop for `window` over `owner`: the owner is disabled, the window shown and brought to the
// front, the loop runs until `finished` or the window's end, and the owner is enabled again (before the
// caller destroys the window, so that the owner gets the activation back).
void RunModalWindow(HWND window, HWND owner, const std::function<bool()>& finished,
                    const std::function<bool(MSG*)>& preTranslate = nullptr);

// Dialog state for those who build on dialogs.
bool IsDialog(HWND window);
HFONT DialogFontOf(HWND dialog);
DialogBaseUnits DialogBaseUnitsOf(HWND dialog);

// The brush a control paints its background with: the parent's answer to `message` (WM_CTLCOLORSTATIC,
// WM_CTLCOLOREDIT, ...) with the context's colours set by it, or the system's for that kind of control.
HBRUSH ControlBrush(HWND control, HDC dc, UINT message);

// Moves the focus from `control` to the next (or previous) WS_TABSTOP control of its dialog. Controls call
// it for Tab themselves, so that Tab works in every modal loop.
void TabToNextControl(HWND control, bool previous);

}  // namespace controls
