/*
 * Checks the on-screen input panel from outside: through the calls that open, close and query it,
 * and through taps on its keys and on the menu bar. A test changes the panel, pumps the messages,
 * then compares SipGetInfo, the recorded setting changes or the text of an edit box. The panel is
 * not tied to a test's window, so the fixture closes it after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/dialog_controls.h"
#include "platform/shell/activation.h"
#include "platform/shell/menubar.h"
#include "platform/shell/shell_test_support.h"
#include "platform/shell/sip.h"

namespace {

using shell_test::ShellTest;

class InputPanelTest : public ShellTest {
protected:
    void TearDown() override {
        // Closed while the fixture's windows still exist, so that the next test starts with the
        // panel down and no setting change left over from this one.
        SipShowIM(SIPF_OFF);
        ShellTest::TearDown();
    }
    static SIPINFO Info() {
        SIPINFO info{};
        // The size must be filled in before the call; SipGetInfo refuses a record of another size.
        info.cbSize = kSIPINFOSize;
        EXPECT_TRUE(SipGetInfo(&info));
        return info;
    }
    HWND MakeEdit(int y) {
        return CreateWindowExW(0, WC_EDITW, u"", WS_CHILD | WS_VISIBLE, 10, y, 200, 20, owner_, nullptr,
                               nullptr, nullptr);
    }
};

TEST_F(InputPanelTest, opening_and_closing_tells_the_top_level_windows_and_moves_the_visible_desktop) {
    const SIPINFO closed = Info();
    EXPECT_EQ(closed.fdwFlags & SIPF_ON, 0u);
    EXPECT_EQ(closed.rcVisibleDesktop.top, 26);
    EXPECT_EQ(closed.rcVisibleDesktop.bottom, 320 - MenuBarHeight());
    // The rectangle is reported while the panel is closed too, and already ends where the open
    // panel will.
    EXPECT_EQ(closed.rcSipRect.bottom, 320 - MenuBarHeight()) << "just above the menu bar";

    EXPECT_TRUE(SipShowIM(SIPF_ON));
    Pump();
    EXPECT_EQ(settingChanges_, std::vector<WPARAM>{SPI_SETSIPINFO});
    const SIPINFO open = Info();
    EXPECT_EQ(open.fdwFlags & SIPF_ON, SIPF_ON);
    EXPECT_EQ(open.rcSipRect.left, 0);
    EXPECT_EQ(open.rcSipRect.right, 240);
    EXPECT_EQ(open.rcSipRect.bottom - open.rcSipRect.top, 80);
    // The open panel takes its 80 pixels from the visible desktop. If the menu bar were 20 high,
    // the desktop would end at 300 when closed and at 220 when open.
    EXPECT_EQ(open.rcVisibleDesktop.bottom, open.rcSipRect.top);
    EXPECT_TRUE(Shows(u"Space"));

    EXPECT_TRUE(SipShowIM(SIPF_ON));  // already open: nothing to tell
    EXPECT_TRUE(SipShowIM(SIPF_OFF));
    Pump();
    // Two notices for three calls: one for the opening and one for the closing.
    EXPECT_EQ(settingChanges_, (std::vector<WPARAM>{SPI_SETSIPINFO, SPI_SETSIPINFO}));
    EXPECT_EQ(Info().fdwFlags & SIPF_ON, 0u);
    EXPECT_FALSE(Shows(u"Space"));

    SIPINFO wrong{};
    wrong.cbSize = 52;
    EXPECT_FALSE(SipGetInfo(&wrong));
}

// What a window that lays itself out on WM_SETTINGCHANGE reads of the panel at that moment.
std::vector<DWORD> heardFlags;
// Asks for the state inside the message itself and keeps only the on bit. The list is global
// because a plain window procedure has no way to the test object.
LRESULT ListenerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTINGCHANGE) {
        SIPINFO info{};
        info.cbSize = kSIPINFOSize;
        SipGetInfo(&info);
        heardFlags.push_back(info.fdwFlags & SIPF_ON);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(InputPanelTest, windows_told_of_a_change_already_read_the_new_state) {
    WNDCLASSW listener{};
    listener.lpfnWndProc = ListenerProcedure;
    listener.lpszClassName = u"SipListener";
    RegisterClassW(&listener);
    HWND window = CreateWindowExW(0, u"SipListener", u"Listener", WS_POPUP | WS_VISIBLE, 0, 26, 240, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Drops whatever was heard while the window was being created.
    heardFlags.clear();
    SipShowIM(SIPF_ON);
    SipShowIM(SIPF_OFF);
    Pump();
    // Both changes come before the Pump, so the first entry can be SIPF_ON only if the window
    // hears of a change before the next is made. Notices handled in the Pump would both find the
    // panel closed.
    EXPECT_EQ(heardFlags, (std::vector<DWORD>{SIPF_ON, 0}));
    DestroyWindow(window);
}

TEST_F(InputPanelTest, menu_bar_button_between_the_soft_keys_toggles_the_panel) {
    SHMENUBARINFO bar{kSHMENUBARINFOSize, owner_, SHCMBF_EMPTYBAR, 0, nullptr, 0, 0, nullptr, 0};
    ASSERT_TRUE(SHCreateMenuBar(&bar));
    Pump();
    // The middle of the 240 pixel wide screen, at half the bar's height. The same spot serves for
    // the second tap because the open panel stands above the bar.
    Tap(120, 320 - MenuBarHeight() / 2);
    Pump();
    EXPECT_TRUE(SipIsOpen());
    Tap(120, 320 - MenuBarHeight() / 2);
    Pump();
    EXPECT_FALSE(SipIsOpen());
}

TEST_F(InputPanelTest, typing_on_the_panel_reaches_the_focused_edit_box) {
    HWND edit = MakeEdit(40);
    SetFocus(edit);
    SipShowIM(SIPF_ON);
    Pump();
    // Shift holds for one letter: the key reads "J" after it and "k" is lower case again. Back
    // then removes the "k", which leaves "hiJ " with the space at its end. Pumping after each tap
    // lets the keys change before the next one is looked up by its label.
    for (const char16_t* key : {u"h", u"i", u"Shift", u"J", u"Space", u"k", u"Back"}) {
        ASSERT_TRUE(TapText(key)) << static_cast<char>(key[0]);
        Pump();
    }
    WCHAR text[32] = {};
    GetWindowTextW(edit, text, 32);
    EXPECT_EQ(std::u16string(text), u"hiJ ");
    EXPECT_EQ(GetFocus(), edit) << "the panel never takes the focus";
}

TEST_F(InputPanelTest, input_method_status_is_kept) {
    // Both values are set and read back, so a fixed answer would fail.
    EXPECT_TRUE(ImmSetOpenStatus(nullptr, FALSE));
    EXPECT_FALSE(ImmGetOpenStatus(nullptr));
    EXPECT_TRUE(ImmSetOpenStatus(nullptr, TRUE));
    EXPECT_TRUE(ImmGetOpenStatus(nullptr));
}

TEST_F(InputPanelTest, activation_handler_gives_the_focus_back_to_where_it_was) {
    HWND first = MakeEdit(40);
    HWND second = MakeEdit(70);
    SHACTIVATEINFO info{kSHACTIVATEINFOSize, nullptr, 0};
    SetFocus(second);
    SipShowIM(SIPF_ON);
    EXPECT_TRUE(SHHandleWMActivate(owner_, MAKEWPARAM(WA_INACTIVE, 0), 0, &info, 0));
    EXPECT_EQ(info.hwndLastFocus, second);
    EXPECT_EQ(info.flags & SHAI_SIPUP, SHAI_SIPUP);
    // Moves the focus away in between; otherwise it would still be on `second` and the restoring
    // could not be seen.
    SetFocus(first);
    EXPECT_TRUE(SHHandleWMActivate(owner_, MAKEWPARAM(WA_ACTIVE, 0), 0, &info, 0));
    EXPECT_EQ(GetFocus(), second);
    SHACTIVATEINFO wrong{16, nullptr, 0};
    EXPECT_FALSE(SHHandleWMActivate(owner_, MAKEWPARAM(WA_ACTIVE, 0), 0, &wrong, 0));
}

}  // namespace
