// The contact editor form: a label and an edit box per text property, taller than the screen, scrolled so
// that the field with the focus stays in view; OK saves the boxes into the record, Cancel leaves it alone.
#include "platform/shell/contact_editor_form.h"

#include <algorithm>
#include <vector>

#include "platform/controls/control_state.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/menubar.h"
#include "platform/shell/shell_internal.h"
#include "platform/shell/sip.h"
#include "platform/window/modal.h"
#include "platform/window/screen.h"

namespace shell {

namespace {

constexpr const WCHAR* kFormClass = u"ContactEditor";
constexpr int kLabelWidth = 78;  // pixels at 96 dpi
// Also in pixels at 96 dpi, multiplied by Scale() where used.
constexpr int kScrollStrip = 8;

using Field = std::u16string ContactFields::*;

// The pointer to member lets one loop fill the boxes from a record and another copy them back, so
// a new property needs only a new row in kRows.
struct FieldRow {
    const char16_t* label;
    Field field;
};

// label, field: in the order the form shows them.
const FieldRow kRows[] = {
    {u"First name", &ContactFields::firstName},
    {u"Last name", &ContactFields::lastName},
    {u"Company", &ContactFields::companyName},
    {u"Job title", &ContactFields::jobTitle},
    {u"Department", &ContactFields::department},
    {u"Office", &ContactFields::officeLocation},
    {u"Mobile tel", &ContactFields::mobilePhone},
    {u"Work tel", &ContactFields::businessPhone},
    {u"Work 2 tel", &ContactFields::business2Phone},
    {u"Home tel", &ContactFields::homePhone},
    {u"Home 2 tel", &ContactFields::home2Phone},
    {u"Company tel", &ContactFields::companyMainPhone},
    {u"Car tel", &ContactFields::carPhone},
    {u"Radio tel", &ContactFields::radioPhone},
    {u"Pager", &ContactFields::pager},
    {u"Work fax", &ContactFields::businessFax},
    {u"Home fax", &ContactFields::homeFax},
    {u"Assistant", &ContactFields::assistantName},
    {u"Assistant tel", &ContactFields::assistantPhone},
    {u"E-mail", &ContactFields::email1},
    {u"E-mail 2", &ContactFields::email2},
    {u"E-mail 3", &ContactFields::email3},
    {u"IM", &ContactFields::im1},
    {u"IM 2", &ContactFields::im2},
    {u"IM 3", &ContactFields::im3},
    {u"Web page", &ContactFields::webPage},
    {u"Manager", &ContactFields::managerName},
    {u"Work address", &ContactFields::businessAddress},
    {u"Home address", &ContactFields::homeAddress},
    {u"Other address", &ContactFields::otherAddress},
    {u"Customer ID", &ContactFields::customerId},
    {u"Government ID", &ContactFields::governmentId},
    {u"Account", &ContactFields::account},
    {u"Spouse", &ContactFields::spouse},
    {u"Children", &ContactFields::children},
    {u"Categories", &ContactFields::categories},
    {u"Notes", &ContactFields::notes},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// Entry i of labels and of edits belongs to kRows[i], and Place relies on both having kRowCount
// entries. scroll is the number of pixels of the form hidden above the client area. saved is set
// only together with done; done alone means cancelled.
struct Form {
    std::vector<HWND> labels;
    std::vector<HWND> edits;
    int scroll = 0;
    bool done = false;
    bool saved = false;
};

controls::ControlStates<Form>& Forms() {
    static controls::ControlStates<Form> forms;
    return forms;
}

Form* FormOf(HWND window) {
    return Forms().Find(window);
}

// The height of one row, including the gaps around its label and box. At scale 1 with a line
// height of 14 it is 24.
int Pitch() {
    return SystemLineHeight() + 10 * Scale();
}

// All rows plus a margin of 2 scaled pixels above and below: 37 rows of 24 at scale 1 make 892.
int ContentHeight() {
    return kRowCount * Pitch() + 4 * Scale();
}

int ClientHeight(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.bottom;
}

// Moves every label and box to where the scroll position puts it. Callers may set scroll to
// anything first, as it is brought into range here. The geometry is repeated in FillAroundRows, so
// the two must change together.
void Place(HWND window, Form& form) {
    RECT client{};
    GetClientRect(window, &client);
    const int s = Scale();
    // The inner max keeps the upper bound from going below 0 when the form fits, which std::clamp
    // does not allow. With content 892 and a client height of 250, scroll ends at 642.
    form.scroll = std::clamp(form.scroll, 0, std::max(ContentHeight() - client.bottom, 0));
    const int editLeft = kLabelWidth * s;
    const int editRight = client.right - (kScrollStrip + 2) * s;
    for (int i = 0; i < kRowCount; ++i) {
        const int y = 2 * s + i * Pitch() - form.scroll;
        MoveWindow(form.labels[static_cast<std::size_t>(i)], 3 * s, y + 3 * s, editLeft - 5 * s,
                   Pitch() - 6 * s, TRUE);
        MoveWindow(form.edits[static_cast<std::size_t>(i)], editLeft, y + s, editRight - editLeft,
                   Pitch() - 2 * s, TRUE);
    }
    // The moved children repaint themselves, but the gaps between them and the thumb in the scroll
    // strip belong to the form and need a paint of their own.
    InvalidateRect(window, nullptr, FALSE);
}

// Scrolls by the least amount that shows the whole row, and does nothing if it is already visible.
// With a pitch of 24, scale 1 and height 250, row 10 spans 242 to 266, so scroll goes from 0 to
// 16.
void KeepInView(HWND window, Form& form, int index) {
    const int top = 2 * Scale() + index * Pitch();
    const int height = ClientHeight(window);
    if (top < form.scroll) {
        form.scroll = top;
    } else if (top + Pitch() > form.scroll + height) {
        form.scroll = top + Pitch() - height;
    } else {
        return;
    }
    Place(window, form);
}

// Gives -1 for a window that is not one of the boxes, and also for null, because
// RunContactEditorForm refuses a form with a missing box.
int IndexOfEdit(const Form& form, HWND edit) {
    auto it = std::find(form.edits.begin(), form.edits.end(), edit);
    return it == form.edits.end() ? -1 : static_cast<int>(it - form.edits.begin());
}

void FocusRow(HWND window, Form& form, int index) {
    // Clamping means the focus stops at the first and last rows and does not wrap around.
    index = std::clamp(index, 0, kRowCount - 1);
    // Scrolling comes before the focus change, so the EN_SETFOCUS that follows finds the row in
    // view and moves nothing a second time.
    KeepInView(window, form, index);
    SetFocus(form.edits[static_cast<std::size_t>(index)]);
}

// The space above the input panel, or above the menu bar while the panel is closed.
void FitToScreen(HWND window) {
    SIPINFO info{};
    info.cbSize = kSIPINFOSize;
    int bottom = ScreenHeight() - MenuBarHeight();
    if (SipGetInfo(&info) && (info.fdwFlags & SIPF_ON)) bottom = info.rcSipRect.top;
    const int top = TopBarHeight();
    // At least one row stays tall enough to use, however little space the panel leaves.
    MoveWindow(window, 0, top, ScreenWidth(), std::max(bottom - top, Pitch()), TRUE);
}

// Fills only around the labels and boxes: a fill under a child would take its text from the screen's runs.
void FillAroundRows(HDC dc, const RECT& client, const Form& form, int stripLeft) {
    const int s = Scale();
    const COLORREF face = GetSysColor(COLOR_WINDOW);
    const int editLeft = kLabelWidth * s;
    const int editRight = client.right - (kScrollStrip + 2) * s;
    // Three full-height columns: left of the labels, between labels and boxes, and between the
    // boxes and the scroll strip. The loop then fills the thin bands above and below each label
    // and box.
    controls::FillSolid(dc, {0, 0, 3 * s, client.bottom}, face);
    controls::FillSolid(dc, {editLeft - 2 * s, 0, editLeft, client.bottom}, face);
    controls::FillSolid(dc, {editRight, 0, stripLeft, client.bottom}, face);
    for (int i = 0; i < kRowCount; ++i) {
        const int y = 2 * s + i * Pitch() - form.scroll;
        // Rows wholly above or below the client area need no filling.
        if (y + Pitch() < 0 || y > client.bottom) continue;
        // The label starts 3 scaled pixels into its row and ends 3 before the row does, while a
        // box leaves only 1 at either end; hence the different band heights.
        controls::FillSolid(dc, {3 * s, y, editLeft - 2 * s, y + 3 * s}, face);
        controls::FillSolid(dc, {3 * s, y + Pitch() - 3 * s, editLeft - 2 * s, y + Pitch()}, face);
        controls::FillSolid(dc, {editLeft, y, editRight, y + s}, face);
        controls::FillSolid(dc, {editLeft, y + Pitch() - s, editRight, y + Pitch()}, face);
    }
    // The margin above the first row. Once it has scrolled out, top is negative and the band
    // shrinks to nothing.
    const int top = 2 * s - form.scroll;
    controls::FillSolid(dc, {3 * s, 0, editRight, std::max(top, 0)}, face);
    controls::FillSolid(dc, {3 * s, std::max(top + kRowCount * Pitch(), 0), editRight, client.bottom}, face);
}

void PaintForm(HWND window, const Form& form) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    const int s = Scale();
    // The scroll strip: where the visible part stands in the whole form.
    const RECT strip{client.right - kScrollStrip * s, 0, client.right, client.bottom};
    FillAroundRows(dc, client, form, strip.left);
    controls::FillSolid(dc, strip, GetSysColor(COLOR_BTNFACE));
    const int content = std::max(ContentHeight(), 1);
    // The thumb's place and size are to the strip what the visible part is to the content.
    // Scrolled to 642 of 892 with height 250, it starts at 179 and is 70 high, ending at 249. The
    // product is formed in 64 bits so that it cannot overflow before the division.
    const int thumbTop = static_cast<int>(static_cast<long long>(form.scroll) * client.bottom / content);
    // A long form would shrink the thumb too far, so it keeps at least 4 scaled pixels; the fill
    // below stops at the client's bottom edge.
    const int thumbHeight = std::max<int>(
        static_cast<int>(static_cast<long long>(client.bottom) * client.bottom / content), 4 * s);
    controls::FillSolid(
        dc, {strip.left + s, thumbTop, strip.right - s, std::min<int>(thumbTop + thumbHeight, client.bottom)},
        GetSysColor(COLOR_BTNSHADOW));
    EndPaint(window, &paint);
}

// A tap on the scroll strip pages up or down.
void OnStylusDown(HWND window, Form& form, POINT at) {
    RECT client{};
    GetClientRect(window, &client);
    if (at.x < client.right - kScrollStrip * Scale()) return;
    // A page is one row less than the height, so a row of context remains. With height 250 and
    // pitch 24, taps in the lower half go from 0 to 226, 452 and then 678, which Place cuts to
    // 642.
    form.scroll += (at.y < client.bottom / 2 ? -1 : 1) * (client.bottom - Pitch());
    Place(window, form);
}

void OnCommand(HWND window, Form& form, WPARAM wParam, LPARAM lParam) {
    // A box reports the focus however it got it, so a box that is tapped while half hidden scrolls
    // into view just as one reached by key does.
    if (HIWORD(wParam) == EN_SETFOCUS) {
        const int index = IndexOfEdit(form, reinterpret_cast<HWND>(lParam));
        if (index >= 0) KeepInView(window, form, index);
    } else if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) {
        // Only the wish to save is noted; RunContactEditorForm copies the text once the loop has
        // ended.
        form.saved = true;
        form.done = true;
    } else if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == 0) {
        form.done = true;
    }
}

void OnSettingChange(HWND window, Form& form) {
    // The order matters: Place limits the scroll by the new client height, and only then can the
    // focused row be checked against it. This keeps a field visible when the input panel takes
    // part of the screen.
    FitToScreen(window);
    Place(window, form);
    if (int index = IndexOfEdit(form, GetFocus()); index >= 0) KeepInView(window, form, index);
}

// Labels and boxes get the same background colour that FillAroundRows uses, so no seams show
// between them and the form.
LRESULT OnControlColor(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

LRESULT FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is dropped first, so the lookup below finds nothing and this last message falls
    // through to the default handling.
    if (message == WM_NCDESTROY) Forms().Destroy(window);
    Form* form = FormOf(window);
    // Also the path for messages that arrive while CreateWindowExW is still running, before the
    // state exists.
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: PaintForm(window, *form); return 0;
        // PaintForm fills the gaps itself, and an erase beforehand would only flicker.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: OnStylusDown(window, *form, PointFromLParam(lParam)); return 0;
        case WM_COMMAND: OnCommand(window, *form, wParam, lParam); return 0;
        case WM_SETTINGCHANGE: OnSettingChange(window, *form); return 0;
        case WM_CTLCOLORSTATIC: return OnControlColor(reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLOREDIT: return OnControlColor(reinterpret_cast<HDC>(wParam));
        // Closing counts as cancelling. The window stays until RunContactEditorForm destroys it,
        // so the state can still be read after the loop.
        case WM_CLOSE: form->done = true; return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Up and Down (and Tab) move between the fields, Escape cancels; everything else goes to the edit box.
bool OnFormKey(HWND window, Form& form, MSG* message) {
    if (message->message != WM_KEYDOWN) return false;
    // A key message carries the window that has the focus, so this is the row being edited, or -1
    // when the focus is elsewhere.
    const int index = IndexOfEdit(form, message->hwnd);
    switch (message->wParam) {
        case VK_ESCAPE: form.done = true; return true;
        case VK_UP:
            if (index < 0) return false;
            FocusRow(window, form, index - 1);
            return true;
        case VK_DOWN:
        case VK_TAB:
            if (index < 0) return false;
            // A negative key state means Shift is held down, which turns Tab backwards.
            FocusRow(window, form,
                     (message->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0) ? index - 1 : index + 1);
            return true;
        default: return false;
    }
}

std::u16string TextOf(HWND edit) {
    const int length = GetWindowTextLengthW(edit);
    // One unit more than the text for the terminator: "Ann" needs 4, and the resize to the 3
    // copied takes it off again. An empty box still gets a buffer of one unit.
    std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    const int copied = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

}  // namespace

}  // namespace shell

using namespace shell;

// Builds the form, runs it modally and copies the boxes back into fields only after OK. S_OK means
// saved; S_FALSE means left without saving, which includes the window being destroyed from
// outside; E_FAIL means the form could not be built. In the last two cases fields is unchanged.
HRESULT RunContactEditorForm(HWND parent, ContactFields& fields) {
    if (!EnsureWindowClass(kFormClass, FormProcedure)) return E_FAIL;
    HWND owner = parent && IsWindow(parent) ? parent : nullptr;
    HWND window = CreateWindowExW(WS_EX_CAPTIONOKBTN, kFormClass, u"Contact", WS_POPUP | WS_CLIPCHILDREN, 0,
                                  0, ScreenWidth(), ScreenHeight(), owner, nullptr, nullptr, nullptr);
    if (!window) return E_FAIL;
    // The reference is valid only as long as the window, since WM_NCDESTROY frees the state.
    Form& form = *Forms().Create(window);
    for (const FieldRow& row : kRows) {
        // The sizes of 10 are placeholders; Place sets the real ones once the form has its final
        // size.
        form.labels.push_back(CreateWindowExW(0, WC_STATICW, row.label,
                                              WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 10, 10,
                                              window, nullptr, nullptr, nullptr));
        const std::u16string& value = fields.*row.field;
        form.edits.push_back(CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, value.c_str(),
                                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10,
                                             10, window, nullptr, nullptr, nullptr));
    }
    // Rows are found by box handle and every box is read on saving, so one that is missing ends
    // the attempt. The owner has not been disabled yet, so destroying the form is all there is to
    // undo.
    if (std::find(form.edits.begin(), form.edits.end(), nullptr) != form.edits.end()) {
        DestroyWindow(window);
        return E_FAIL;
    }
    // The form was created at full screen size; it has to be fitted first because Place works from
    // the client area.
    FitToScreen(window);
    Place(window, form);
    SHMENUBARINFO bar{kSHMENUBARINFOSize, window, 0, kDialogBarId, ShellInstance(), 0, 0, nullptr, 0};
    SHCreateMenuBar(&bar);
    // Remembered so that an owner which was already disabled is not enabled at the end.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    FocusRow(window, form, 0);
    RunModalLoop(
        window, [&] { return !IsWindow(window) || form.done; },
        [&](MSG* message) { return OnFormKey(window, form, message); });
    // The form's state goes with its window: read it only while the window lives.
    const bool saved = IsWindow(window) && form.saved;
    // The boxes are children of the form, so their text must be taken before the window is
    // destroyed below.
    if (saved) {
        for (int i = 0; i < kRowCount; ++i)
            fields.*kRows[i].field = TextOf(form.edits[static_cast<std::size_t>(i)]);
    }
    // Enabled before the form goes, so that the owner is able to receive the activation.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(window)) DestroyWindow(window);
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    return saved ? S_OK : S_FALSE;
}
