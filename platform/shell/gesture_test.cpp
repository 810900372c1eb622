/*
 * Checks tap-and-hold recognition by playing stylus and key events against a clock that the tests
 * move by hand. Recognise puts the stylus down, runs the blocking SHRecognizeGesture while Drive
 * plays the steps, then lifts the stylus and hands back the answer. Around samples the screen
 * about the point, which shows whether the ring is there. The window, the event pump and the
 * recorded notifications come from the shared fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/gesture.h"
#include "platform/shell/shell_test_support.h"
#include "platform/window/input.h"
#include "platform/window/window_overview.h"

namespace {

using shell_test::ShellTest;

constexpr POINT kDown{120, 150};  // screen

class GestureTest : public ShellTest {
protected:
    // Puts the stylus down on the owner, then recognises while `steps` run.
    // `shift` moves the point handed over away from where the stylus is (a child's point given with its
    // parent as the client).
    DWORD Recognise(std::vector<std::function<void()>> steps, DWORD flags = SHRG_RETURNCMD, int shift = 0) {
        PostDeviceStylus(kDown.x, kDown.y, StylusAction::Down);
        // The press must be handled before the call: a WM_LBUTTONDOWN arriving inside the
        // recogniser's loop would end it as released.
        Pump();
        SHRGINFO info{kSHRGINFOSize, owner_, kDown, flags};
        ScreenToClient(owner_, &info.ptDown);
        info.ptDown.y -= shift;
        // Neither 0 nor GN_CONTEXTMENU, so a call that never gave an answer cannot pass for
        // either.
        DWORD answer = 12345;
        Drive([&] { answer = SHRecognizeGesture(&info); }, std::move(steps));
        // Sent even when a step has lifted the stylus already, so that each test leaves it up.
        PostDeviceStylus(kDown.x, kDown.y, StylusAction::Up);
        Pump();
        return answer;
    }
    static void Advance(DWORD milliseconds) {
        AdvanceClock(milliseconds);
        // The recogniser is waiting in its modal loop, and moving the clock is followed by a wake
        // so that it sees the timers now due.
        WakeWindowThreads();
    }
    static std::vector<COLORREF> Around() {
        std::vector<COLORREF> pixels;
        // At 96 dpi the dots stand 12 pixels from the centre and are 3 wide, so this square of 33
        // by 33 pixels takes in the whole ring.
        for (int y = kDown.y - 16; y <= kDown.y + 16; ++y) {
            for (int x = kDown.x - 16; x <= kDown.x + 16; ++x) pixels.push_back(Pixel(x, y));
        }
        return pixels;
    }
};

// The other tests advance by the constant while the recogniser sets its timer from the function,
// so their timing rests on the two being equal.
TEST_F(GestureTest, hold_time_is_the_devices_tap_and_hold_time) {
    EXPECT_EQ(TapAndHoldTime(), kTapAndHoldTime);
}

TEST_F(GestureTest, lifting_before_the_hold_time_is_no_gesture) {
    const DWORD answer = Recognise({[] { Advance(kTapAndHoldTime - 10); },
                                    [] { PostDeviceStylus(kDown.x, kDown.y, StylusAction::Up); }});
    EXPECT_EQ(answer, 0u);
}

TEST_F(GestureTest, holding_still_for_the_hold_time_is_the_context_menu_gesture_with_a_ring_meanwhile) {
    const std::vector<COLORREF> before = Around();
    std::vector<COLORREF> during;
    // The number of dots follows the elapsed time, so half the hold time shows about four of the
    // eight, even though the clock jumps there in one step.
    const DWORD answer = Recognise({[] { Advance(kTapAndHoldTime / 2); },
                                    [&] {
                                        during = Around();
                                        // Small moves within the slop keep the hold.
                                        PostDeviceStylus(kDown.x + 2, kDown.y - 2, StylusAction::Move);
                                    },
                                    [] { Advance(kTapAndHoldTime / 2); }});
    EXPECT_EQ(answer, GN_CONTEXTMENU);
    EXPECT_NE(during, before) << "the ring shows while the stylus is held";
    // The ring only invalidates the screen when it goes. The Pump at the end of Recognise lets the
    // windows paint over it before this comparison.
    EXPECT_EQ(Around(), before) << "and goes afterwards";
}

TEST_F(GestureTest, the_action_key_held_is_recognised_as_the_stylus_is_and_moves_do_not_count) {
    struct Case {
        DWORD heldFor;
        DWORD answer;
    } const cases[] = {
        // held for             answer
        {kTapAndHoldTime - 10, 0},
        {kTapAndHoldTime, GN_CONTEXTMENU},
    };
    for (const Case& c : cases) {
        SetFocus(owner_);
        // False presses the key and true lifts it. The press has to be pumped before the call,
        // which reads the key's state once at its start to tell a key hold from a stylus hold.
        PostDeviceKeyEvent(VK_ACTION, false);
        Pump();
        SHRGINFO info{kSHRGINFOSize, owner_, kDown, SHRG_RETURNCMD};
        ScreenToClient(owner_, &info.ptDown);
        DWORD answer = 12345;
        std::vector<std::function<void()>> steps{
            [] { PostDeviceStylus(kDown.x + 40, kDown.y + 40, StylusAction::Move); },
            [&] { Advance(c.heldFor); }};
        const bool liftedInside = c.answer == 0;  // a recognised hold ends the call before the key is lifted
        if (liftedInside) steps.push_back([] { PostDeviceKeyEvent(VK_ACTION, true); });
        Drive([&] { answer = SHRecognizeGesture(&info); }, std::move(steps));
        if (!liftedInside) PostDeviceKeyEvent(VK_ACTION, true);
        Pump();
        EXPECT_EQ(answer, c.answer) << "held for " << c.heldFor;
    }
}

TEST_F(GestureTest, the_ring_leaves_what_was_painted_beneath_it_meanwhile) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    WNDCLASSW patchClass{};
    patchClass.lpfnWndProc = DefWindowProcW;
    patchClass.lpszClassName = u"GestureTestPatch";
    patchClass.hbrBackground = red;
    RegisterClassW(&patchClass);
    HWND patch = nullptr;
    const DWORD answer =
        Recognise({[] { Advance(kTapAndHoldTime / 2); },
                   [&] {
                       // The window beneath the ring repaints while the ring shows.
                       POINT at{kDown.x - 30, kDown.y - 30};
                       ScreenToClient(owner_, &at);
                       patch = CreateWindowExW(0, u"GestureTestPatch", u"", WS_CHILD | WS_VISIBLE, at.x, at.y,
                                               60, 60, owner_, nullptr, nullptr, nullptr);
                   },
                   [] { Advance(kTapAndHoldTime / 2); }});
    EXPECT_EQ(answer, GN_CONTEXTMENU);
    for (COLORREF pixel : Around()) ASSERT_EQ(pixel, RGB(255, 0, 0));
    // The window goes before its class, and the brush the class paints with goes last.
    DestroyWindow(patch);
    UnregisterClassW(u"GestureTestPatch", nullptr);
    DeleteObject(red);
}

TEST_F(GestureTest, stillness_is_judged_where_the_stylus_is_not_at_the_point_handed_over) {
    // The point handed over is 33 pixels above the stylus. Measured from there this move would be
    // 34 pixels off and end the hold; measured from the cursor it is 1 pixel, within the slop of
    // 5.
    const DWORD answer = Recognise({[] { PostDeviceStylus(kDown.x + 1, kDown.y + 1, StylusAction::Move); },
                                    [] { Advance(kTapAndHoldTime); }},
                                   SHRG_RETURNCMD, 33);
    EXPECT_EQ(answer, GN_CONTEXTMENU);
}

TEST_F(GestureTest, moving_away_is_no_gesture) {
    const DWORD answer = Recognise(
        {[] { Advance(100); }, [] { PostDeviceStylus(kDown.x + 20, kDown.y, StylusAction::Move); }});
    EXPECT_EQ(answer, 0u);
}

TEST_F(GestureTest, without_return_flag_the_gesture_is_sent_as_a_notification) {
    // With no flags the notice goes to the client itself, here the owner, and the call still
    // answers GN_CONTEXTMENU.
    const DWORD answer = Recognise({[] { Advance(kTapAndHoldTime); }}, 0);
    EXPECT_EQ(answer, GN_CONTEXTMENU);
    EXPECT_EQ(notifications_, std::vector<UINT>{GN_CONTEXTMENU});
    // The size is checked before the loop starts, so this call returns at once and needs no Drive.
    SHRGINFO bad{kSHRGINFOSize + 4, owner_, kDown, SHRG_RETURNCMD};
    EXPECT_EQ(SHRecognizeGesture(&bad), 0u);
}

}  // namespace
