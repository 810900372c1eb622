// The single-line edit box: its text, caret, limit and scrolling, typing and drawing.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/wide.h"
#include "platform/controls/control_state.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/dialog_internal.h"
#include "platform/controls/registration.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// Whatever the limit, an edit box never holds more than this.
constexpr std::size_t kEditHardLimit = 32767;

// One per window, made in WM_NCCREATE and dropped in WM_NCDESTROY. Caret and anchor count
// characters and never pass the text's length; whatever changes the text must set both again, as
// ReplaceSelection and OnSetText do. Either one may be the smaller.
struct EditState {
    HFONT font = nullptr;
    std::u16string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;  // the other end of the selection (equal to caret: none)
    std::size_t limit = kEditDefaultLimit;
    int scroll = 0;  // pixels of text hidden on the left
};

ControlStates<EditState>& States() {
    static ControlStates<EditState> states;
    return states;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}
int Margin() {
    return 2 * ThemeScale();
}

// Sends rather than posts, so the parent's handler runs before this returns and may read or change
// the box. Callers therefore finish their update first and do not touch the state afterwards.
void Notify(HWND window, WORD code) {
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), code),
                 reinterpret_cast<LPARAM>(window));
}

// The stars match the text in length, so an index into the text is also valid in the shown string.
std::u16string Shown(HWND window, const EditState& state) {
    if (StyleOf(window) & ES_PASSWORD) return std::u16string(state.text.size(), u'*');
    return state.text;
}

// Pixel offsets of each caret position (0 .. length) in the shown text.
std::vector<int> CaretOffsets(HWND window, const EditState& state) {
    const std::u16string shown = Shown(window, state);
    // Entry 0 stays 0 and the measuring fills in the running widths after it: letters 6 and 5
    // pixels wide give 0, 6, 11. There is always at least one entry, which callers rely on for
    // back(). Without a context all offsets stay 0.
    std::vector<int> offsets(shown.size() + 1, 0);
    if (shown.empty()) return offsets;
    HDC dc = GetDC(window);
    if (dc == nullptr) return offsets;
    HGDIOBJ before = SelectObject(dc, state.font ? state.font : SystemFont());
    SIZE size{};
    // With no pointer for the fitting count the maximum width of 0 is ignored and every character
    // is measured.
    GetTextExtentExPointW(dc, shown.c_str(), static_cast<int>(shown.size()), 0, nullptr, offsets.data() + 1,
                          &size);
    if (before) SelectObject(dc, before);
    ReleaseDC(window, dc);
    return offsets;
}

int InnerWidth(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // At least 1, so the scrolling sums still work for a box narrower than its margins.
    return std::max<int>(client.right - client.left - 2 * Margin(), 1);
}

// Keeps the caret inside the box by scrolling the text (ES_AUTOHSCROLL).
void KeepCaretVisible(HWND window, EditState& state) {
    const std::vector<int> offsets = CaretOffsets(window, state);
    const int caretX = offsets[std::min(state.caret, offsets.size() - 1)];
    const int width = InnerWidth(window);
    // Puts the caret on the last visible pixel: at 150 in a box 100 wide, scroll becomes 51.
    if (caretX - state.scroll > width - 1) state.scroll = caretX - width + 1;
    // Going left jumps further than needed, so that a third of the box shows what stands before
    // the caret: at 90 with a width of 100, scroll becomes 57.
    if (caretX < state.scroll) state.scroll = std::max(caretX - width / 3, 0);
    // Pulls the text back after it has become shorter, so no more is hidden on the left than the
    // end of the text requires.
    state.scroll = std::clamp(state.scroll, 0, std::max(offsets.back() - width + 1, 0));
}

void Changed(HWND window, EditState& state) {
    KeepCaretVisible(window, state);
    InvalidateRect(window, nullptr, FALSE);
}

// Also serves as insertion, when caret and anchor are equal, and as deletion, when the new text is
// empty. Afterwards nothing is selected and the caret stands behind the new text.
void ReplaceSelection(EditState& state, std::u16string_view with) {
    const std::size_t from = std::min(state.caret, state.anchor);
    const std::size_t to = std::max(state.caret, state.anchor);
    state.text.replace(from, to - from, with);
    state.caret = state.anchor = from + with.size();
}

// Without ES_AUTOHSCROLL the width of the box limits typing, in addition to the character limit.
bool FitsWithoutScrolling(HWND window, const EditState& state) {
    if (StyleOf(window) & ES_AUTOHSCROLL) return true;
    return CaretOffsets(window, state).back() <= InnerWidth(window);
}

LRESULT OnChar(HWND window, EditState& state, WCHAR character) {
    if (StyleOf(window) & ES_READONLY) return 0;
    if (character == u'\b') {
        // With nothing selected, backspace first selects the character before the caret, so both
        // cases share one deletion. At the start of the text there is still nothing selected, and
        // it leaves without an EN_CHANGE.
        if (state.caret == state.anchor && state.caret > 0) state.anchor = state.caret - 1;
        if (state.caret == state.anchor) return 0;
        ReplaceSelection(state, u"");
    } else if (character >= u' ' && character != 0x7F) {
        if ((StyleOf(window) & ES_NUMBER) && (character < u'0' || character > u'9')) return 0;
        const std::size_t selected =
            std::max(state.caret, state.anchor) - std::min(state.caret, state.anchor);
        // Selected characters are about to be replaced and do not count: at a limit of 5, a text
        // of 5 with 2 selected counts as 3 and accepts the key.
        if (state.text.size() - selected >= std::min(state.limit, kEditHardLimit)) {
            Notify(window, EN_MAXTEXT);
            return 0;
        }
        // Whether the text fits can only be measured with the character in place, so the whole
        // state is kept and put back, selection included, if it does not.
        const EditState before = state;
        ReplaceSelection(state, std::u16string_view(&character, 1));
        if (!FitsWithoutScrolling(window, state)) {
            state = before;
            Notify(window, EN_MAXTEXT);
            return 0;
        }
    } else {
        return 0;
    }
    Changed(window, state);
    Notify(window, EN_CHANGE);
    return 0;
}

// Moving keys work out a new caret and share the end of the function; Delete and Tab return on
// their own. Shift leaves the anchor where it is, which extends the selection, while a move
// without it drops the selection.
LRESULT OnKeyDown(HWND window, EditState& state, WPARAM key) {
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    std::size_t caret = state.caret;
    switch (key) {
        case VK_LEFT: caret = caret > 0 ? caret - 1 : 0; break;
        case VK_RIGHT: caret = std::min(caret + 1, state.text.size()); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = state.text.size(); break;
        case VK_DELETE:
            if (StyleOf(window) & ES_READONLY) return 0;
            // The counterpart of backspace: selects the character after the caret, and does
            // nothing at the end of the text.
            if (state.caret == state.anchor && state.caret < state.text.size())
                state.anchor = state.caret + 1;
            if (state.caret == state.anchor) return 0;
            ReplaceSelection(state, u"");
            Changed(window, state);
            Notify(window, EN_CHANGE);
            return 0;
        case VK_TAB: TabToNextControl(window, extend); return 0;
        default: return 0;
    }
    state.caret = caret;
    if (!extend) state.anchor = caret;
    Changed(window, state);
    return 0;
}

LRESULT OnStylusDown(HWND window, EditState& state, LPARAM lParam) {
    if (GetFocus() != window) SetFocus(window);
    // Turns a client position into a text position, the reverse of what Paint does: a tap at 30
    // with a margin of 2 and a scroll of 40 is pixel 68 of the text.
    const int x = GET_X_LPARAM(lParam) - Margin() + state.scroll;
    const std::vector<int> offsets = CaretOffsets(window, state);
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // On a tie the earlier position wins: with offsets 0, 6, 11 a tap at 3 puts the caret at
        // 0.
        if (std::abs(offsets[i] - x) < std::abs(offsets[nearest] - x)) nearest = i;
    }
    state.caret = state.anchor = nearest;
    Changed(window, state);
    return 0;
}

LRESULT OnSetText(HWND window, EditState& state, LPCWSTR text) {
    // A null text counts as empty. The copy is complete before the old text is replaced. Neither
    // the typing limit nor ES_NUMBER is applied here, only the hard limit.
    std::u16string value = text ? std::u16string(text, WideLengthBounded(text, kEditHardLimit)) : u"";
    state.text = std::move(value);
    state.caret = state.anchor = 0;
    state.scroll = 0;
    // Hands the default handler the same text, already cut to the hard limit, so that it does not
    // work with a different one.
    DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.c_str()));
    InvalidateRect(window, nullptr, FALSE);
    Notify(window, EN_CHANGE);
    return TRUE;
}

// Gives the real text even for a password box. The result counts the characters that fitted,
// without the terminator: 28 characters read into a buffer of 8 give 7.
LRESULT OnGetText(const EditState& state, WPARAM capacity, LPWSTR buffer) {
    if (buffer == nullptr || capacity == 0) return 0;
    WideCopy(buffer, capacity, std::u16string_view(state.text));
    return static_cast<LRESULT>(WideLength(buffer));
}

void Paint(HWND window, const EditState& state) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, ControlBrush(window, dc, WM_CTLCOLOREDIT));
    const DWORD style = StyleOf(window);
    const bool framed = (style & WS_BORDER) || (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // Drawn inside the client area only when neither style asks for a border, so there are not two
    // frames.
    if (!framed) DrawOutline(dc, client, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ before = SelectObject(dc, state.font ? state.font : SystemFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Centres the line vertically: a height of 20 and a font of 14 give 3.
    const int y = (client.bottom - client.top - metrics.tmHeight) / 2;
    const RECT inner{client.left + Margin(), client.top + 1, client.right - Margin(), client.bottom - 1};
    const std::u16string shown = Shown(window, state);
    // The caret goes first: a fill drawn over the text would take the text run apart.
    if (GetFocus() == window) {
        const std::vector<int> offsets = CaretOffsets(window, state);
        const int x = inner.left - state.scroll + offsets[std::min(state.caret, offsets.size() - 1)];
        // The fill is not clipped to the inner rectangle as the text is, so a caret scrolled out
        // of it has to be left out here.
        if (x >= inner.left && x < inner.right) {
            FillSolid(dc, {x, y, x + ThemeScale(), y + metrics.tmHeight}, GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, inner.left - state.scroll, y, ETO_CLIPPED, &inner, shown.c_str(),
                static_cast<UINT>(shown.size()), nullptr);
    if (before) SelectObject(dc, before);
    EndPaint(window, &paint);
}

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        EditState* state = States().Create(window);
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create && create->lpszName) {
            state->text.assign(create->lpszName, WideLengthBounded(create->lpszName, kEditHardLimit));
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    EditState* state = States().Find(window);
    // Messages can arrive before WM_NCCREATE or after WM_NCDESTROY, when there is no state to work
    // on.
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_NCDESTROY: States().Destroy(window); return 0;
        case WM_PAINT: Paint(window, *state); return 0;
        // Claims the erasing as done, because Paint fills the whole client area itself and a
        // separate erase would only flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SETFOCUS:
            InvalidateRect(window, nullptr, FALSE);
            Notify(window, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            InvalidateRect(window, nullptr, FALSE);
            Notify(window, EN_KILLFOCUS);
            return 0;
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            if (lParam) InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
        // DLGC_HASSETSEL tells the dialog manager that it may select the whole text when it moves
        // the focus here. Tab is not claimed.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        case WM_CHAR: return OnChar(window, *state, static_cast<WCHAR>(wParam));
        case WM_KEYDOWN: return OnKeyDown(window, *state, wParam);
        case WM_LBUTTONDOWN: return OnStylusDown(window, *state, lParam);
        case WM_SETTEXT: return OnSetText(window, *state, reinterpret_cast<LPCWSTR>(lParam));
        case WM_GETTEXT: return OnGetText(*state, wParam, reinterpret_cast<LPWSTR>(lParam));
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state->text.size());
        case EM_LIMITTEXT:
            // Zero brings back the default and larger values are cut to the hard limit. A text
            // already longer than the new limit stays as it is; only further typing is refused.
            state->limit = wParam == 0 ? kEditDefaultLimit : std::min<std::size_t>(wParam, kEditHardLimit);
            return 0;
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(state->limit);
        case EM_GETSEL:
            // The lower index goes first whichever way the selection was made. Texts end at 32767
            // characters, so both fit in a word.
            return MAKELPARAM(static_cast<WORD>(std::min(state->caret, state->anchor)),
                              static_cast<WORD>(std::max(state->caret, state->anchor)));
        case EM_SETSEL: {
            // -1 as the start removes the selection; an end of -1 or past the text means the end.
            const auto clampTo = [&](LPARAM at) {
                return at < 0 ? state->text.size()
                              : std::min<std::size_t>(static_cast<std::size_t>(at), state->text.size());
            };
            const auto start = static_cast<INT_PTR>(wParam);
            state->anchor = start < 0 ? state->caret : clampTo(start);
            // The caret goes to the end that was given, so Changed scrolls that end into view; an
            // end before the start selects backwards.
            state->caret = start < 0 ? state->caret : clampTo(lParam);
            if (start < 0) state->anchor = state->caret;
            Changed(window, *state);
            return 0;
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void RegisterEditControl() {
    RegisterControlClass(EditProcedure, WC_EDITW);
}

}  // namespace controls
