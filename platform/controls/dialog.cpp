// Dialogs: the "Dialog" class (DefDlgProcW), making a dialog from its template, and the modal loop.
// Start reading at CreateDialogFromTemplate; the items' helpers are in dialog_items.cpp.
#include "platform/controls/dialog.h"

#include <cstdio>
#include <memory>

#include "platform/base/wide.h"
#include "platform/controls/control_state.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/dialog_internal.h"
#include "platform/controls/registration.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/window/modal.h"

namespace controls {
namespace {

// What a modal loop waits for; shared with the loop, which outlives the window.
struct ModalEnd {
    // Kept apart from the result, because every result value, 0 included, is a valid answer.
    bool ended = false;
    INT_PTR result = 0;
};

// Lives from WM_NCCREATE to WM_NCDESTROY. The font is used by the dialog and its controls and is
// not deleted here. lastFocus is the control to focus when the dialog is shown or gets the focus
// back; it may name a window that is already gone, so it is checked before use.
struct DialogState {
    HFONT font = nullptr;
    DialogBaseUnits base;
    std::shared_ptr<ModalEnd> modal;  // null for a modeless dialog
    HWND lastFocus = nullptr;
};

ControlStates<DialogState>& States() {
    static ControlStates<DialogState> states;
    return states;
}

// Handed through CreateWindowExW to WM_NCCREATE.
struct DialogCreation {
    // Lives on the creator's stack and is valid only during CreateWindowExW, so WM_NCCREATE copies
    // the fields and does not keep the pointer.
    DLGPROC procedure;
    HFONT font;
    DialogBaseUnits base;
    bool modal;
};

// The range test relies on the WM_CTLCOLOR messages having consecutive numbers.
bool AnswersDirectly(UINT message) {
    // These answers are the procedure's own result, not DWL_MSGRESULT.
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG;
}

// The default colours are set first, so the dialog procedure can replace them while it answers
// WM_CTLCOLORDLG. The brush it returns is used for the background, and the system brush stands in
// when it returns none.
HBRUSH DialogBrush(HWND dialog, HDC dc) {
    SetBkColor(dc, GetSysColor(COLOR_STATIC));
    SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    return brush ? brush : GetSysColorBrush(COLOR_STATIC);
}

void PaintBackground(HWND dialog, HDC dc) {
    RECT client{};
    GetClientRect(dialog, &client);
    FillRect(dc, &client, DialogBrush(dialog, dc));
}

// Edit and list boxes get the window colours, everything else the static ones. The colours go into
// the control's context, and the returned brush matches its background.
LRESULT DefaultColour(HDC dc, UINT message) {
    const bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_STATICTEXT));
    SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_STATIC));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_STATIC));
}

// A dialog that loses activation keeps the control that had the focus, so that coming back (after a
// dialog of its own, say) gives the focus to that control and not to the one it began with.
void RememberFocus(HWND dialog, WORD activation) {
    if (activation != WA_INACTIVE) return;
    HWND focus = GetFocus();
    // The focus can be in another window by now, or nowhere; the earlier lastFocus is then kept.
    if (focus == nullptr || !IsChild(dialog, focus)) return;
    if (DialogState* state = States().Find(dialog)) state->lastFocus = focus;
}

void RestoreFocus(HWND dialog) {
    // IsWindow also covers a dialog that has no remembered control yet, as it is false for null.
    if (DialogState* state = States().Find(dialog); state && IsWindow(state->lastFocus)) {
        SetFocus(state->lastFocus);
    }
}

// What the dialog does with a message its procedure left alone.
LRESULT DefaultDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: PaintBackground(dialog, reinterpret_cast<HDC>(wParam)); return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            if (HDC dc = BeginPaint(dialog, &paint)) {
                PaintBackground(dialog, dc);
                EndPaint(dialog, &paint);
            }
            return 0;
        }
        case WM_CTLCOLORDLG: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_STATIC));
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return DefaultColour(reinterpret_cast<HDC>(wParam), message);
        // Closing is turned into the Cancel command, so the dialog procedure handles both in one
        // place. Nothing is destroyed here: a procedure that ignores IDCANCEL keeps its dialog
        // open.
        case WM_CLOSE: SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); return 0;
        case WM_ACTIVATE: RememberFocus(dialog, LOWORD(wParam)); return 0;
        case WM_SETFOCUS: RestoreFocus(dialog); return 0;
        // Names the OK button as the default; the high word says that the id is valid.
        case DM_GETDEFID: return MAKELPARAM(IDOK, DC_HASDEFID);
        case WM_NCDESTROY: States().Destroy(dialog); return 0;
        default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// WM_NCCREATE is handled here because the dialog procedure is not yet stored in the window and so
// cannot be called. All later messages go through DefDlgProcW. A window of this class made without
// creation data still gets a state, but no procedure.
LRESULT DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const auto* creation = create ? static_cast<const DialogCreation*>(create->lpCreateParams) : nullptr;
        DialogState* state = States().Create(dialog);
        if (creation) {
            state->font = creation->font;
            state->base = creation->base;
            // From the start, so that EndDialog inside WM_INITDIALOG already ends the modal run.
            if (creation->modal) state->modal = std::make_shared<ModalEnd>();
            SetWindowLongPtrW(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(creation->procedure));
        }
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
    return DefDlgProcW(dialog, message, wParam, lParam);
}

void ReportBadDialog(LPCWSTR what, const std::u16string& detail) {
    std::fprintf(stderr, "dialog: %s%s\n", ToUtf8(what ? std::u16string_view(what) : u"").c_str(),
                 ToUtf8(detail).c_str());
}

}  // namespace

bool IsDialog(HWND window) {
    return States().Find(window) != nullptr;
}

HFONT DialogFontOf(HWND dialog) {
    const DialogState* state = States().Find(dialog);
    return state ? state->font : SystemFont();
}

DialogBaseUnits DialogBaseUnitsOf(HWND dialog) {
    const DialogState* state = States().Find(dialog);
    return state ? state->base : BaseUnitsOfFont(SystemFont());
}

// Makes the hidden dialog window, then its controls in template order, gives each control the
// font, and only then sends WM_INITDIALOG, so the procedure finds every control in place. Returns
// null if a window cannot be made or if the procedure destroys the dialog during WM_INITDIALOG.
// Showing it is left to the caller.
HWND CreateDialogFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND parent, DLGPROC procedure,
                              LPARAM param, DialogMode mode) {
    DialogCreation creation{
        procedure, FontOfPoints(t.faceName.c_str(), t.pointSize), {}, mode == DialogMode::Modal};
    // Dialog units scale with the font, so the base units must come from the same font the
    // controls will use.
    creation.base = BaseUnitsOfFont(creation.font);
    // No caption bar is drawn inside a dialog: the caption belongs in the shell's top bar. A modal frame is
    // the one-pixel border of the phone's pop-ups.
    DWORD style = t.style & ~(WS_CAPTION | WS_VISIBLE | WS_THICKFRAME);
    // Tests the template's style and not the reduced one: WS_CAPTION contains the WS_BORDER and
    // WS_DLGFRAME bits, so the line above has just removed them. A template with a caption
    // therefore gets the thin border.
    if (t.style & (DS_MODALFRAME | WS_BORDER | WS_DLGFRAME)) style |= WS_BORDER;
    const bool child = style & WS_CHILD;
    const RECT client = DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, creation.base);
    const int frame = (style & WS_BORDER) ? 1 : 0;
    // The template gives the client size, so the border is added on both sides: 200 pixels inside
    // need a window of 202.
    const int width = client.right - client.left + 2 * frame;
    const int height = client.bottom - client.top + 2 * frame;
    int x = client.left;
    int y = client.top;
    if (!child && (t.style & DS_CENTER)) {
        // A width of 202 on a screen of 240 starts at 19.
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else if (!child && parent != nullptr) {
        // Without centring, a pop-up's position counts from the client area of its top-level owner
        // and has to be turned into screen coordinates. A child's position is already relative to
        // its parent.
        POINT origin{x, y};
        ClientToScreen(ModalOwnerOf(parent), &origin);
        x = origin.x;
        y = origin.y;
    }
    // A child dialog stays inside the parent it was given; any other is owned by the top-level
    // window above it, the one a modal run disables.
    HWND dialog = CreateWindowExW(t.exStyle, WC_DIALOGW, t.caption.c_str(), style, x, y, width, height,
                                  child ? parent : ModalOwnerOf(parent), nullptr, instance, &creation);
    if (dialog == nullptr) return nullptr;

    HWND firstTabStop = nullptr;
    for (const DialogItemTemplate& item : t.items) {
        const RECT r = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, creation.base);
        HWND control =
            CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style, r.left,
                            r.top, r.right - r.left, r.bottom - r.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        // A dialog lacking a control is not handed out; destroying it also destroys the controls
        // already made.
        if (control == nullptr) {
            ReportBadDialog(u"cannot make a control of class ", item.className);
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(creation.font), FALSE);
        // The first enabled tab stop in template order is offered as the starting focus.
        if (!firstTabStop && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED)) firstTabStop = control;
    }
    // The procedure gets that control in wParam. It answers non-zero to accept it, or zero after
    // choosing the focus itself.
    const INT_PTR focusDefault =
        DefDlgProcW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), param);
    // EndDialog during WM_INITDIALOG destroys a modeless dialog at once, while a modal one
    // survives here with its end already marked.
    if (!IsWindow(dialog)) return nullptr;
    if (focusDefault && firstTabStop && IsWindow(firstTabStop)) {
        // Only remembered for now, as the dialog is still hidden; the focus is set when it is
        // shown modally or receives WM_SETFOCUS.
        if (DialogState* state = States().Find(dialog)) state->lastFocus = firstTabStop;
        // An edit box that starts with the focus has its whole text selected, as one reached by Tab.
        if (SendMessageW(firstTabStop, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageW(firstTabStop, EM_SETSEL, 0, -1);
    }
    return dialog;
}

// For dialogs built without a template: the rectangle is the outer window in screen pixels, so no
// border is added. WM_INITDIALOG gets no focus control, and its answer is not used;
// SetDialogFocusControl chooses one afterwards.
HWND CreateDialogWindow(LPCWSTR caption, DWORD style, DWORD exStyle, const RECT& screenRect, HWND owner,
                        DLGPROC procedure, LPARAM param, DialogMode mode) {
    DialogCreation creation{procedure, SystemFont(), BaseUnitsOfFont(SystemFont()),
                            mode == DialogMode::Modal};
    HWND dialog =
        CreateWindowExW(exStyle, WC_DIALOGW, caption ? caption : u"", style & ~WS_VISIBLE, screenRect.left,
                        screenRect.top, screenRect.right - screenRect.left,
                        screenRect.bottom - screenRect.top, ModalOwnerOf(owner), nullptr, nullptr, &creation);
    if (dialog == nullptr) return nullptr;
    DefDlgProcW(dialog, WM_INITDIALOG, 0, param);
    return IsWindow(dialog) ? dialog : nullptr;
}

void SetDialogFocusControl(HWND dialog, HWND control) {
    if (DialogState* state = States().Find(dialog)) state->lastFocus = control;
}

// Runs the dialog until EndDialog marks it ended or the loop stops for another reason, then
// destroys the window and returns the result. The dialog must already exist, and its handle is no
// longer valid afterwards.
INT_PTR RunModalDialog(HWND dialog, HWND owner, bool keyboard) {
    DialogState* state = States().Find(dialog);
    // The local pointer keeps the end mark alive after the window and its state are gone. A dialog
    // created as modeless gets a mark here, so EndDialog stops the loop instead of destroying the
    // window.
    std::shared_ptr<ModalEnd> end = state && state->modal ? state->modal : std::make_shared<ModalEnd>();
    if (state) state->modal = end;
    std::function<bool(MSG*)> navigation;
    // Lets Tab, Return and similar keys act on the dialog before normal dispatch; left empty when
    // the caller wants to handle keys itself.
    if (keyboard) navigation = [dialog](MSG* message) { return IsDialogMessageW(dialog, message) != FALSE; };
    // A dialog ended while it was being made is never shown.
    if (!end->ended)
        RunModalWindow(
            dialog, ModalOwnerOf(owner), [end] { return end->ended; }, navigation);
    // The dialog may have been destroyed from inside the loop; with no end marked, the run counts
    // as cancelled.
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return end->ended ? end->result : IDCANCEL;
}

// Climbs from a control to the top-level window that holds it, and gives null for null. It stops
// at the first window without WS_CHILD, because GetParent would go on from there to that window's
// owner.
HWND ModalOwnerOf(HWND window) {
    while (window && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
    return window;
}

void RunModalWindow(HWND window, HWND owner, const std::function<bool()>& finished,
                    const std::function<bool(MSG*)>& preTranslate) {
    // Only an owner disabled here is enabled again. In nested runs with the same owner, the inner
    // run finds it disabled and leaves it so for the outer one.
    const bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    if (DialogState* state = States().Find(window); state && IsWindow(state->lastFocus)) {
        // Set after activation, so that activating the window cannot move the focus away from the
        // chosen control.
        SetFocus(state->lastFocus);
    }
    // Paints at once, before the loop starts waiting for messages.
    UpdateWindow(window);
    RunModalLoop(window, finished, preTranslate);
    // Enabled while the modal window still exists, so activation can return to the owner when that
    // window is destroyed. A handler may have destroyed the owner meanwhile.
    if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
}

void RegisterDialogClass() {
    // The extra bytes hold the DWL_DLGPROC and DWL_MSGRESULT values.
    RegisterControlClass(DialogProcedure, WC_DIALOGW, kDialogWindowExtra);
}

}  // namespace controls

using namespace controls;

// Offers each message to the dialog procedure first and falls back to the default handling when it
// answers zero. For most messages a non-zero answer only means handled, and the value to return is
// read from DWL_MSGRESULT.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWL_DLGPROC));
    if (procedure != nullptr && message != WM_NCDESTROY) {
        // Cleared before each call, so a procedure that handles a message without setting a result
        // returns 0 and not the answer to an earlier message.
        SetWindowLongPtrW(dialog, DWL_MSGRESULT, 0);
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled) {
            if (AnswersDirectly(message)) return handled;
            // The procedure may have destroyed the dialog, and then there are no window bytes left
            // to read.
            return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWL_MSGRESULT) : 0;
        }
        if (!IsWindow(dialog)) return 0;
    }
    // The procedure hears of the final message, but its answer is ignored: the default handling
    // must run to free the dialog's state.
    if (message == WM_NCDESTROY && procedure != nullptr) procedure(dialog, message, wParam, lParam);
    return DefaultDialogMessage(dialog, message, wParam, lParam);
}

// Returns -1 when the template cannot be loaded or the dialog cannot be made, otherwise the value
// given to EndDialog, or IDCANCEL if the run stopped without one.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM param) {
    const std::optional<DialogTemplate> dialogTemplate = LoadDialogTemplate(instance, templateName);
    if (!dialogTemplate) return -1;
    DialogTemplate popup = *dialogTemplate;
    // A modal dialog has to be a top-level window, since its owner is disabled while it runs and a
    // child would be disabled along with it.
    popup.style &= ~WS_CHILD;
    const HWND modalOwner = ModalOwnerOf(owner);
    HWND dialog = CreateDialogFromTemplate(popup, instance, modalOwner, procedure, param, DialogMode::Modal);
    if (dialog == nullptr) return -1;
    return RunModalDialog(dialog, modalOwner);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param) {
    const std::optional<DialogTemplate> dialogTemplate = LoadDialogTemplate(instance, templateName);
    if (!dialogTemplate) return nullptr;
    HWND dialog = CreateDialogFromTemplate(*dialogTemplate, instance, parent, procedure, param);
    // The dialog was created hidden whatever its template says, so the template's WS_VISIBLE is
    // honoured here, once all controls are in place.
    if (dialog && (dialogTemplate->style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

// A modal dialog is only marked as ended; its window stays until RunModalDialog leaves the loop,
// so the procedure that called this can still use it. A modeless dialog is destroyed at once and
// the result is dropped. FALSE if the window is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = States().Find(dialog);
    if (state == nullptr) return FALSE;
    if (state->modal) {
        state->modal->ended = true;
        state->modal->result = result;
        return TRUE;
    }
    return DestroyWindow(dialog);
}
