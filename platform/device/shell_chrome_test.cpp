// The shell's home screen: which windows it offers as running programs.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/clock.h"
#include "platform/device/shell_chrome.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace {

// Handles what is waiting and returns, where GetMessageW would block once the queue is empty.
void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Compares a whole drawn run, so a title shortened by an ellipsis would not count as shown.
bool ScreenShows(const std::u16string& text) {
    for (const gdi::TextRun& run : Screen()->TextRuns()) {
        if (run.text == text) return true;
    }
    return false;
}

TEST(HomeScreen, lists_the_unowned_titled_windows_that_can_be_brought_forward) {
    // Set before the shell is created, so its start tick comes from the manual clock too.
    SetManualClock(true);
    ASSERT_TRUE(CreateScreen(240, 320, 16));
    ASSERT_TRUE(CreateShellChrome());
    WNDCLASSW plain{};
    plain.lpfnWndProc = DefWindowProcW;
    plain.lpszClassName = u"HomeTestWindow";
    ASSERT_NE(RegisterClassW(&plain), 0);
    // Covers the screen below a 26-pixel bar (26 + 294 = 320). It is also the owner for the second
    // case, so it must exist before the loop.
    HWND program = CreateWindowExW(0, u"HomeTestWindow", u"Program", WS_POPUP, 0, 26, 240, 294, nullptr,
                                   nullptr, nullptr, nullptr);
    struct Case {
        const char16_t* title;
        DWORD exStyle;
        HWND owner;
        bool listed;
    } cases[] = {
        {u"Second", 0, nullptr, true},
        {u"Owned pop-up", 0, program, false},
        {u"Input Panel", WS_EX_NOACTIVATE | WS_EX_TOPMOST, nullptr, false},  // the shell's own keyboard
    };
    std::vector<HWND> made{program};
    for (const Case& c : cases) {
        made.push_back(CreateWindowExW(c.exStyle, u"HomeTestWindow", c.title, WS_POPUP, 0, 200, 240, 100,
                                       c.owner, nullptr, nullptr, nullptr));
    }
    // The home screen was created before these windows, so it is asked to draw its list again.
    InvalidateRect(ShellHomeScreen(), nullptr, FALSE);
    Pump();
    EXPECT_TRUE(ScreenShows(u"Program"));
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenShows(c.title), c.listed)
            << std::string(c.title, c.title + std::char_traits<char16_t>::length(c.title));
    }
    // Newest first, so the owned pop-up goes before its owner; destroying the owner would take the
    // pop-up along and leave a dead handle in the list.
    for (auto it = made.rbegin(); it != made.rend(); ++it) DestroyWindow(*it);
    DestroyShellChrome();
    Pump();
    UnregisterClassW(u"HomeTestWindow", nullptr);
}

}  // namespace
