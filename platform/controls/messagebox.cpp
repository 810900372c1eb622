// Message boxes: a bordered pop-up across the screen with an icon, the text and its buttons, run modally,
// each box and each answer written to the event log.
#include "platform/controls/messagebox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/events.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/dialog_internal.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// The id serves twice: it becomes the child control's id, so it comes back in WM_COMMAND, and it
// is the answer returned. The text points at a string literal and needs no owner.
struct ButtonSpec {
    int id;
    const WCHAR* text;
};

// The buttons from left to right; the first becomes the default and takes the focus. MB_YESNO |
// MB_ICONQUESTION masks down to MB_YESNO and gives Yes, No. A type not listed gives OK alone, so
// the result is never empty and CloseAnswer may call front().
std::vector<ButtonSpec> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
        case MB_YESNOCANCEL: return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
        case MB_YESNO: return {{IDYES, u"Yes"}, {IDNO, u"No"}};
        default: return {{IDOK, u"OK"}};
    }
}

// What closing the box from the top bar answers: Cancel when there is one, else No, else OK.
int CloseAnswer(UINT type) {
    const std::vector<ButtonSpec> buttons = ButtonsOf(type);
    // The wanted ids form the outer loop so that Cancel beats No: in a Yes, No, Cancel box the No
    // button comes earlier in the list.
    for (const int wanted : {IDCANCEL, IDNO}) {
        for (const ButtonSpec& button : buttons) {
            if (button.id == wanted) return wanted;
        }
    }
    return buttons.front().id;
}

// What BoxProcedure needs to paint and to close. It sits on MessageBoxW's stack and the dialog
// keeps only a pointer to it, so it has to outlive the modal run.
struct Box {
    std::u16string text;
    UINT type = 0;
    RECT textRect{};  // client coordinates
    RECT iconRect{};
};

// The icon: a square in the icon's colour with its sign, as the phone's small message icons.
void DrawIcon(HDC dc, const RECT& rect, UINT type) {
    COLORREF colour = 0;
    const WCHAR* sign = u"";
    switch (type & MB_ICONMASK) {
        case MB_ICONQUESTION: colour = RGB(0, 0, 255), sign = u"?"; break;
        case MB_ICONEXCLAMATION: colour = RGB(255, 255, 0), sign = u"!"; break;
        case MB_ICONASTERISK: colour = RGB(0, 0, 255), sign = u"i"; break;
        case MB_ICONHAND: colour = RGB(255, 0, 0), sign = u"X"; break;
        // A box without an icon leaves before anything is drawn; its iconRect has no size.
        default: return;
    }
    DrawPopupFrame(dc, rect, colour);
    RECT inside = rect;
    SetBkMode(dc, TRANSPARENT);
    // Black reads on the yellow square, white on the blue and red ones.
    const COLORREF before =
        SetTextColor(dc, (type & MB_ICONMASK) == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    DrawTextW(dc, sign, -1, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, before);
}

INT_PTR BoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(dialog, DWL_USER));
    switch (message) {
        case WM_INITDIALOG: SetWindowLongPtrW(dialog, DWL_USER, lParam); return TRUE;
        case WM_PAINT: {
            // The box pointer is null until WM_INITDIALOG has stored it, so an earlier paint is
            // left to the default handling.
            if (box == nullptr) return FALSE;
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(dialog, &paint);
            if (dc == nullptr) return TRUE;
            RECT client{};
            GetClientRect(dialog, &client);
            FillSolid(dc, client, GetSysColor(COLOR_STATIC));
            DrawIcon(dc, box->iconRect, box->type);
            HGDIOBJ before = SelectObject(dc, SystemFont());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));
            // A copy, because DrawTextW may write to its rectangle. The wrapping flags match those
            // used for measuring in MessageBoxW, so the lines break alike.
            RECT text = box->textRect;
            DrawTextW(dc, box->text.c_str(), static_cast<int>(box->text.size()), &text,
                      DT_WORDBREAK | DT_NOPREFIX);
            if (before) SelectObject(dc, before);
            EndPaint(dialog, &paint);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // A Cancel button sends this id too; a box that has one gets IDCANCEL back from
            // CloseAnswer, so both cases share the branch.
            if (id == IDCANCEL && box) {
                EndDialog(dialog, CloseAnswer(box->type));  // Escape or the top bar's X
            } else if (id == IDOK || id == IDYES || id == IDNO || id == IDCANCEL) {
                EndDialog(dialog, id);
            }
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace
}  // namespace controls

using namespace controls;

// The whole layout is computed before the window exists. At scale 1 on a 240 x 320 screen, with an
// icon and 16 pixels of text: width 240 - 16 = 224, text from x = 48, body 32, height 8 + 32 + 8 +
// 22 + 8 + 2 = 80, so the box covers (8, 120) to (232, 200).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    Box box;
    box.text = text ? text : u"";
    box.type = type;
    const std::u16string title = caption ? caption : u"Error";
    Event("message-box")
        .Add("caption", title)
        .Add("text", box.text)
        .Add("type", static_cast<long long>(type))
        .Write();

    const int s = ThemeScale();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int margin = 8 * s;
    const int width = std::max(screenWidth - 2 * margin, 64 * s);
    const bool hasIcon = (type & MB_ICONMASK) != 0;
    const int icon = hasIcon ? 32 * s : 0;
    const int textLeft = margin + (hasIcon ? icon + margin : 0);
    RECT measured{0, 0, std::max(width - 2 - textLeft - margin, 16 * s), 0};
    // Measures the wrapped text in a memory DC, as there is no window yet. Only the bottom is used
    // afterwards; without a DC it stays 0 and the icon alone sets the body height.
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        HGDIOBJ before = SelectObject(dc, SystemFont());
        DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &measured,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        if (before) SelectObject(dc, before);
        DeleteDC(dc);
    }
    // Long text is cut at half the screen's height, which leaves room for the buttons.
    const int textHeight = std::min<int>(measured.bottom, screenHeight / 2);
    const int buttonHeight = 22 * s;
    const int buttonWidth = 60 * s;
    const int body = std::max(textHeight, icon);
    // The last 2 allows for a border pixel at the top and bottom; width - 2 does the same for the
    // sides in client coordinates.
    const int height = margin + body + margin + buttonHeight + margin + 2;
    box.iconRect = {margin, margin, margin + icon, margin + icon};
    box.textRect = {textLeft, margin, width - 2 - margin, margin + textHeight};
    const RECT onScreen{(screenWidth - width) / 2, (screenHeight - height) / 2,
                        (screenWidth - width) / 2 + width, (screenHeight - height) / 2 + height};

    HWND dialog = CreateDialogWindow(title.c_str(), WS_POPUP | WS_BORDER, WS_EX_TOPMOST, onScreen, owner,
                                     BoxProcedure, reinterpret_cast<LPARAM>(&box));
    // The box is already in the log here, but no answer event follows when the window can't be
    // made.
    if (dialog == nullptr) return 0;
    const std::vector<ButtonSpec> buttons = ButtonsOf(type);
    const int count = static_cast<int>(buttons.size());
    const int rowWidth = count * buttonWidth + (count - 1) * margin;
    // Centres the row in the client area. At scale 1 in a box 224 wide, two buttons take 128, so
    // they start at (222 - 128) / 2 = 47 and at 47 + 68 = 115.
    int x = (width - 2 - rowWidth) / 2;
    const int y = margin + body + margin;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button =
            CreateWindowExW(0, WC_BUTTONW, buttons[i].text, style, x, y, buttonWidth, buttonHeight, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons[i].id)), nullptr, nullptr);
        if (button && i == 0) SetDialogFocusControl(dialog, button);
        x += buttonWidth + margin;
    }
    // Blocks until BoxProcedure calls EndDialog, whose value is the answer.
    const int answer = static_cast<int>(RunModalDialog(dialog, owner));
    Event("message-box-answer").Add("caption", title).Add("text", box.text).Add("answer", answer).Write();
    return answer;
}
