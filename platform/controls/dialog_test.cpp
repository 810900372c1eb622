/*
 * Registers text templates as dialog resources, opens them through the window API and checks
 * geometry, results, focus, keyboard and stylus behaviour. Modal tests block inside
 * DialogBoxParamW, so their checks run from the dialog procedure: it calls the hook gWhileOpen and
 * records what it saw in gSeen for the test to read afterwards. Modeless tests use
 * CreateDialogParamW, drive the dialog from the test body and destroy it themselves. Both globals
 * are shared by all the procedures and are reset in SetUp before each test.
 */
#include "platform/controls/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/base/wide.h"
#include "platform/controls/controls_test_support.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/progress.h"
#include "platform/resources/resources.h"

namespace controls_test {
namespace {

void RegisterDialog(WORD id, const std::string& text) {
    RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEW(id), text.data(), text.size());
}

// Has neither a caption nor WS_BORDER, yet the tests expect a frame one pixel wide, which leaves
// DS_MODALFRAME as the style asking for it.
constexpr const char* kLoading = R"(DIALOG 129 {
    SIZE 113 45
    STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP
    FONT 9 "Tahoma"
    CONTROL "Loading..." -1 "STATIC" SS_LEFT 6 9 99 8
    CONTROL "" 1000 "msctls_progress32" 0 6 25 102 11
})";

// Names no font, so it takes the parser's default, Tahoma 9. It also has no IDOK button and no
// default push button, which the Return test depends on.
constexpr const char* kForm = R"(DIALOG 140 {
    SIZE 138 90
    STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP
    CONTROL "" 1001 "EDIT" ES_AUTOHSCROLL | WS_TABSTOP 5 11 130 12
    CONTROL "Tab move U/D key." 1011 "BUTTON" BS_AUTOCHECKBOX | WS_TABSTOP 5 25 89 10
    CONTROL "File" 1003 "BUTTON" BS_PUSHBUTTON | WS_TABSTOP 102 40 33 12
})";

// What the dialog procedures below saw.
struct Seen {
    LPARAM initParam = 0;
    // Starts as true so that the test's check for false also proves that the WM_APP step ran.
    bool ownerEnabledDuring = true;
    HWND dialog = nullptr;
    RECT progressRect{};
    RECT labelRect{};
    COLORREF background = 0;
    // Mostly control ids from WM_COMMAND, but some procedures add markers of their own: 0xEC for a
    // changed edit text and 0x5 for a dialog being shown.
    std::vector<WORD> commands;
};
Seen gSeen;
std::function<void(HWND)> gWhileOpen;  // runs inside the modal loop, then the dialog ends with 42

// Converts only the top left corner to the dialog's client coordinates and carries the size over
// unchanged.
RECT RectIn(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    return RECT{corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
}

// Steps a modal dialog through its life by posted messages: WM_INITDIALOG posts WM_APP, which
// measures and runs the hook, and that posts WM_APP + 1, which ends the dialog with 42.
INT_PTR LoadingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            gSeen.initParam = lParam;
            gSeen.dialog = dialog;
            // Posted rather than sent, so the measuring waits until the dialog is complete and the
            // modal loop is taking messages; during WM_INITDIALOG the owner's state would not yet
            // tell anything about the loop.
            PostMessageW(dialog, WM_APP, 0, 0);
            return TRUE;
        case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
        case WM_APP:
            gSeen.ownerEnabledDuring = IsWindowEnabled(GetWindow(dialog, GW_OWNER));
            gSeen.progressRect = RectIn(dialog, GetDlgItem(dialog, 1000));
            // The label's id is -1, so it is looked up by class instead of by id. The 16 character
            // buffer cuts the 17 characters of "msctls_progress32", which does no harm because
            // only "STATIC" has to match.
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                WCHAR name[16] = {};
                GetClassNameW(child, name, 16);
                if (WideEqual(name, u"STATIC")) gSeen.labelRect = RectIn(dialog, child);
            }
            if (gWhileOpen) gWhileOpen(dialog);
            // Also posted, so that messages the hook itself put in the queue are handled first. A
            // direct EndDialog here would beat the WM_CLOSE that one test posts.
            PostMessageW(dialog, WM_APP + 1, 0, 0);
            return TRUE;
        case WM_APP + 1: EndDialog(dialog, 42); return TRUE;
        case WM_COMMAND:
            // Keeps the id and drops the notification code, so an edit box reporting its focus
            // shows up as 1001 like any other command from it.
            gSeen.commands.push_back(LOWORD(wParam));
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
            return TRUE;
        default: return FALSE;
    }
}

class DialogTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        RegisterDialog(129, kLoading);
        RegisterDialog(140, kForm);
        gSeen = Seen{};
        // The hooks capture locals of their test by reference, so none may survive into the next
        // test.
        gWhileOpen = nullptr;
    }
};

// The base units as the platform takes them from a font: the 52 letters' average width and the height.
std::pair<int, int> BaseUnitsOfTahoma9() {
    LOGFONTW font{};
    // A negative height asks for the character height without internal leading. At 96 pixels an
    // inch, 9 points give MulDiv(9, 96, 72) = 12, so lfHeight is -12.
    font.lfHeight = -MulDiv(9, GetDeviceCaps(nullptr, LOGPIXELSY), 72);
    WideCopy(font.lfFaceName, LF_FACESIZE, u"Tahoma");
    HFONT handle = CreateFontIndirectW(&font);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(dc, handle);
    SIZE size{};
    GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The font has to leave the context before it can be deleted.
    SelectObject(dc, before);
    DeleteDC(dc);
    DeleteObject(handle);
    // The same rounding as BaseUnitsOfFont, worked out separately here. An extent of 286 gives 286
    // / 26 = 11, then (11 + 1) / 2 = 6, which is the average 5.5 rounded up.
    return {(size.cx / 26 + 1) / 2, metrics.tmHeight};
}

TEST_F(DialogTest, modal_dialog_from_its_template_in_pixels_of_the_fonts_base_units) {
    gWhileOpen = [](HWND dialog) {
        SendDlgItemMessageW(dialog, 1000, PBM_SETRANGE, 0, MAKELPARAM(1, 300));
        SendDlgItemMessageW(dialog, 1000, PBM_SETPOS, 300, 0);
        // Paints the dialog and the bar at once; without this the pixel read below could come
        // before the first painting.
        UpdateWindow(dialog);
        UpdateWindow(GetDlgItem(dialog, 1000));
        // Lies left of and above both controls, the nearest of which starts at 6, 9 in dialog
        // units, so it shows the dialog's bare background.
        POINT corner{2, 2};
        ClientToScreen(dialog, &corner);
        gSeen.background = Pixel(corner.x, corner.y);
    };
    const INT_PTR result = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(129), parent_, LoadingProcedure, 77);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(gSeen.initParam, 77);
    EXPECT_FALSE(gSeen.ownerEnabledDuring);
    // The owner is disabled only while the modal loop runs and must be usable again once the call
    // returns.
    EXPECT_TRUE(IsWindowEnabled(parent_));
    EXPECT_FALSE(IsWindow(gSeen.dialog));

    const auto [baseX, baseY] = BaseUnitsOfTahoma9();
    // Position and size are converted separately and then added, because rounding the sum can
    // differ. With a base of 5, 6 units give 8 pixels and 102 give 128, so the right edge is 136,
    // while converting 108 in one go gives 135.
    const RECT expected{MulDiv(6, baseX, 4), MulDiv(25, baseY, 8),
                        MulDiv(6, baseX, 4) + MulDiv(102, baseX, 4),
                        MulDiv(25, baseY, 8) + MulDiv(11, baseY, 8)};
    EXPECT_EQ(gSeen.progressRect.left, expected.left);
    EXPECT_EQ(gSeen.progressRect.top, expected.top);
    EXPECT_EQ(gSeen.progressRect.right, expected.right);
    EXPECT_EQ(gSeen.progressRect.bottom, expected.bottom);
    EXPECT_EQ(gSeen.labelRect.top, MulDiv(9, baseY, 8));
    // The dialog's own answer paints it black behind its controls.
    EXPECT_EQ(gSeen.background, RGB(0, 0, 0));
}

TEST_F(DialogTest, centred_bordered_popup_without_caption_and_closing_is_cancel) {
    gWhileOpen = [](HWND dialog) {
        RECT window{};
        GetWindowRect(dialog, &window);
        const auto [baseX, baseY] = BaseUnitsOfTahoma9();
        // The template's size is the client area; the frame adds one pixel on each side.
        const int width = MulDiv(113, baseX, 4) + 2;
        const int height = MulDiv(45, baseY, 8) + 2;
        EXPECT_EQ(window.right - window.left, width);
        EXPECT_EQ(window.bottom - window.top, height);
        // The screen of the test is 240 by 320 pixels and the dialog is centred on it, not on its
        // owner.
        EXPECT_EQ(window.left, (240 - width) / 2);
        EXPECT_EQ(window.top, (320 - height) / 2);
        EXPECT_EQ(Pixel(window.left, window.top + 5), RGB(0, 0, 0));  // the frame
        // Enters the queue before the WM_APP + 1 that LoadingProcedure posts after this hook, so
        // the result is IDCANCEL and not 42.
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    };
    // WM_CLOSE arrives first and ends the dialog with IDCANCEL through the command.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(129), parent_, LoadingProcedure, 0), IDCANCEL);
    EXPECT_EQ(gSeen.commands, std::vector<WORD>{IDCANCEL});
}

TEST_F(DialogTest, missing_or_malformed_template_gives_minus_one) {
    RegisterDialog(141, "SIZE 10 10\nCONTROL \"\" 1 \"NoSuchClass\" 0 0 0 5 5\n");
    RegisterDialog(142, "SIZE 10 10 STYLE WS_FOO");
    // Three ways to fail: 141 parses but names a class nobody registered, 142 does not parse, and
    // 999 has no resource.
    for (const WORD id : {WORD{141}, WORD{142}, WORD{999}}) {
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(id), parent_, LoadingProcedure, 0), -1) << id;
    }
    // A failed call must not leave the owner disabled.
    EXPECT_TRUE(IsWindowEnabled(parent_));
}

// Ends itself while it is being made; a modal loop, should one run, would end it with 42 instead.
INT_PTR EndsAtOnceProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            gSeen.dialog = dialog;
            PostMessageW(dialog, WM_APP, 0, 0);
            EndDialog(dialog, 7);
            return TRUE;
        case WM_SHOWWINDOW:
            // A nonzero wParam means the window is being shown; hiding is not recorded.
            if (wParam) gSeen.commands.push_back(0x5);  // shown
            return FALSE;
        case WM_APP: EndDialog(dialog, 42); return TRUE;
        default: return FALSE;
    }
}

TEST_F(DialogTest, ending_inside_init_dialog_answers_the_result_without_showing) {
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(140), parent_, EndsAtOnceProcedure, 0), 7);
    EXPECT_TRUE(gSeen.commands.empty());
    // Proves that WM_INITDIALOG ran, so the empty command list above means the dialog was never
    // shown and not that it was never made.
    EXPECT_NE(gSeen.dialog, nullptr);
    EXPECT_FALSE(IsWindow(gSeen.dialog));
    EXPECT_TRUE(IsWindowEnabled(parent_));
    // A modeless dialog ended while it is made is simply gone.
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(140), parent_, EndsAtOnceProcedure, 0), nullptr);
    Pump();
}

// Records an EN_CHANGE as 0xEC so that it can be counted apart from the other notifications, which
// keep their control id. Returning TRUE for WM_INITDIALOG leaves the choice of the first focus to
// the dialog manager.
INT_PTR FormProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) gSeen.commands.push_back(HIWORD(wParam) == EN_CHANGE ? 0xEC : LOWORD(wParam));
    (void)dialog;
    return message == WM_INITDIALOG;
}

// Fills its edit box as a page does when it opens.
INT_PTR FilledFormProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) SetDlgItemTextW(dialog, 1001, u"\\Windows\\mailer.exe");
    return message == WM_INITDIALOG;
}

TEST_F(DialogTest, the_edit_box_that_starts_with_the_focus_has_its_text_selected) {
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(140), parent_, FilledFormProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    // The path has 19 characters; the low word is the start and the high word the end. Setting a
    // text puts the caret at 0 with nothing selected, so this selection must have been made after
    // WM_INITDIALOG had filled the box.
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1001, EM_GETSEL, 0, 0), MAKELPARAM(0, 19));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, edit_box_types_cuts_and_tells_its_dialog) {
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(140), parent_, FormProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    HWND edit = GetDlgItem(dialog, 1001);
    SetFocus(edit);
    SendMessageW(edit, EM_LIMITTEXT, 5, 0);
    for (const WCHAR c : std::u16string(u"abcd")) PostDeviceChar(c);
    Pump();
    // The caret goes from 4 to 3, so the backspace leaves "abd" with the caret at 2, and X and Y
    // go in before the "d".
    Press(VK_LEFT);
    Press(VK_BACK);                                                  // takes the "c" before the caret
    for (const WCHAR c : std::u16string(u"XYZ")) PostDeviceChar(c);  // only two fit the limit of 5
    Pump();
    WCHAR text[8];
    EXPECT_EQ(GetDlgItemTextW(dialog, 1001, text, 8), 5u);
    EXPECT_EQ(std::u16string(text), u"abXYd");
    // A buffer of 3 holds two characters and the terminator.
    EXPECT_EQ(GetDlgItemTextW(dialog, 1001, text, 3), 2u);  // cut to the buffer
    EXPECT_EQ(std::u16string(text), u"ab");
    // Four letters typed, one deleted and two more typed make 7 changes. The refused Z sends
    // EN_MAXTEXT instead, which is recorded under the id 1001.
    EXPECT_EQ(std::count(gSeen.commands.begin(), gSeen.commands.end(), 0xEC), 7);
    UpdateWindow(edit);
    // The text must reach the screen as one run, which is why the edit box draws its caret before
    // the text.
    EXPECT_EQ(RunsOf(u"abXYd").size(), 1u);

    // The limit of 5 holds for typing only: a text set by the program is taken whole, and the read
    // below is cut by its buffer of 8.
    SetDlgItemTextW(dialog, 1001, u"\\Program Files\\Mail\\mail.exe");
    EXPECT_EQ(GetDlgItemTextW(dialog, 1001, text, 8), 7u);

    // Tab moves to the next control that stops tabs.
    SetFocus(edit);
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1011));
    // Back to the edit box by Shift+Tab: its whole text is selected, so typing replaces it.
    PostDeviceKeyEvent(VK_SHIFT, false);
    Pump();
    MSG back{GetDlgItem(dialog, 1011), WM_KEYDOWN, VK_TAB, 1, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dialog, &back));
    PostDeviceKeyEvent(VK_SHIFT, true);
    Pump();
    EXPECT_EQ(GetFocus(), edit);
    // The path set above has 28 characters, all of them selected.
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELPARAM(0, 28));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, check_box_toggles_and_push_button_clicks_only_when_lifted_inside) {
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(140), parent_, FormProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    Pump();
    // Gives screen coordinates, which is what the stylus helpers are fed with below.
    auto centre = [&](int id) {
        RECT rect{};
        GetWindowRect(GetDlgItem(dialog, id), &rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1011), BST_UNCHECKED);
    const POINT box = centre(1011);
    Tap(box.x, box.y);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1011), BST_CHECKED);
    CheckDlgButton(dialog, 1011, BST_UNCHECKED);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1011, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    const POINT button = centre(1003);
    // Drops what the check box reported, so that only the push button's commands are counted.
    gSeen.commands.clear();
    Stylus(button.x, button.y, StylusAction::Down);
    // Lifting the stylus well outside the button must cancel the click that began inside it.
    Stylus(button.x + 100, button.y + 100, StylusAction::Move);
    Stylus(button.x + 100, button.y + 100, StylusAction::Up);
    EXPECT_TRUE(gSeen.commands.empty());
    Tap(button.x, button.y);
    EXPECT_EQ(gSeen.commands, std::vector<WORD>{1003});
    EXPECT_EQ(RunsOf(u"File").size(), 1u);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, return_presses_the_focused_push_button_and_otherwise_the_default_one) {
    struct Case {
        int focus;
        WORD command;
    } const cases[] = {
        // focus   command that Return gives
        {1003, 1003},
        {1011, IDOK},
        {1001, IDOK},
    };
    for (const Case& c : cases) {
        gSeen.commands.clear();
        gWhileOpen = [&](HWND dialog) {
            HWND focus = GetDlgItem(dialog, c.focus);
            SetFocus(focus);
            MSG key{focus, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
            EXPECT_TRUE(IsDialogMessageW(dialog, &key));
        };
        // IDOK is only recorded by LoadingProcedure and does not end the dialog, so the result is
        // still 42.
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(140), parent_, LoadingProcedure, 0), 42);
        std::erase(gSeen.commands, WORD{1001});  // the edit box telling of its focus
        EXPECT_EQ(gSeen.commands, std::vector<WORD>{c.command}) << "focus on " << c.focus;
    }
}

TEST_F(DialogTest, focus_given_back_to_the_dialog_goes_to_the_control_it_had_when_it_lost_activation) {
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(140), parent_, FormProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    Pump();
    // The check box is not the first tab stop, so finding the focus there at the end cannot come
    // from the dialog simply choosing its first control.
    SetFocus(GetDlgItem(dialog, 1011));
    SetForegroundWindow(parent_);
    Pump();
    SetForegroundWindow(dialog);
    SetFocus(dialog);  // as when the control that held the focus inside it went away
    Pump();
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1011));
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace controls_test
