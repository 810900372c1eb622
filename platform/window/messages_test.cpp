// Sending, posting, the quit message, timers on the device clock and the modal loop.
#include <gmock/gmock.h>

#include "platform/base/threads.h"
#include "platform/window/modal.h"
#include "platform/window/window_test_support.h"

using namespace window_test;
using ::testing::ElementsAre;

namespace {

class Messages : public WindowTest {};

int depthSeen = 0;

// Each level below 5 adds 1 to the result of the nested send: starting at 1, the innermost call
// returns 1 and the outer ones make it 2, 3, 4 and 5. The total is right only if every send
// finishes before it returns.
LRESULT Reentrant(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        depthSeen = std::max(depthSeen, static_cast<int>(wParam));
        if (wParam < 5) return 1 + SendMessageW(window, WM_USER, wParam + 1, 0);
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(Messages, send_is_synchronous_and_reentrant) {
    HWND window = Make(u"R", 0, 0, 0, 10, 10);
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Reentrant));
    EXPECT_EQ(SendMessageW(window, WM_USER, 1, 0), 5);
    EXPECT_EQ(depthSeen, 5);
}

TEST_F(Messages, posted_messages_come_in_order_and_quit_comes_after_them) {
    HWND window = Make(u"P", 0, 0, 0, 10, 10);
    PostMessageW(window, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    // Posted after the quit request yet delivered before it, because quit waits until no matching
    // posted message is left.
    PostMessageW(window, WM_USER + 2, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    std::vector<UINT> seen;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) seen.push_back(message.message);
    EXPECT_THAT(seen, ElementsAre(WM_USER + 1, WM_USER + 2, WM_USER + 3));
    // The loop ends on WM_QUIT, so the structure still holds it, with the exit code in wParam.
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(Messages, timers_fire_in_due_order_on_the_device_clock_and_can_be_replaced_or_killed) {
    HWND window = Make(u"T", 0, 0, 0, 10, 10);
    Log().clear();
    SetTimer(window, 1, 100, nullptr);
    SetTimer(window, 2, 50, nullptr);
    SetTimer(window, 3, 70, nullptr);
    SetTimer(window, 3, 1000, nullptr);  // replaces the first timer 3
    Pump();
    EXPECT_TRUE(Log().empty());
    // At 100 ms timer 2 (due at 50) comes before timer 1 (due at 100). Timer 2 appears once
    // although two of its periods have passed, and timer 3 now waits for 1000.
    AdvanceClock(100);
    Pump();
    EXPECT_THAT(Log(), ElementsAre("T:WM_TIMER(2)", "T:WM_TIMER(1)"));
    Log().clear();
    EXPECT_TRUE(KillTimer(window, 2));
    EXPECT_FALSE(KillTimer(window, 2));
    AdvanceClock(100);
    Pump();
    EXPECT_THAT(Log(), ElementsAre("T:WM_TIMER(1)"));
    Log().clear();
    DestroyWindow(window);  // its timers go with it
    // Destroying the window logs messages of its own; they are cleared so that only a surviving
    // timer could fill the log.
    Log().clear();
    AdvanceClock(2000);
    Pump();
    EXPECT_TRUE(Log().empty());
}

int procedureTicks = 0;
void CountTick(HWND, UINT, UINT_PTR, DWORD) {
    ++procedureTicks;
}

// Both timers ask for id 0 and must still get different ids. With no window to receive WM_TIMER,
// the count rises only if dispatching calls the procedure.
TEST_F(Messages, a_timer_without_a_window_gets_a_fresh_id_and_calls_its_procedure) {
    UINT_PTR a = SetTimer(nullptr, 0, 20, CountTick);
    UINT_PTR b = SetTimer(nullptr, 0, 20, CountTick);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    AdvanceClock(20);
    Pump();
    EXPECT_EQ(procedureTicks, 2);
    KillTimer(nullptr, a);
    KillTimer(nullptr, b);
}

TEST_F(Messages, modal_loop_runs_until_finished_and_hands_quit_back_to_the_outer_loop) {
    HWND window = Make(u"M", 0, 0, 0, 10, 10);
    Log().clear();
    SetTimer(window, 9, 30, nullptr);
    int ticks = 0;
    // The loop blocks in GetMessageW; the clock moves only when asked, here from finished().
    EXPECT_EQ(RunModalLoop(window,
                           [&] {
                               // Each tick leaves one log entry. The condition runs before every
                               // blocking retrieval, so it moves the clock 30 ms at counts 0, 1
                               // and 2 and stops the loop at 3.
                               ticks = static_cast<int>(Log().size());
                               if (ticks < 3) AdvanceClock(30);
                               return ticks >= 3;
                           }),
              0);
    EXPECT_EQ(ticks, 3);
    PostQuitMessage(7);
    // The inner loop uses up the quit, returns -1 and posts it again, so the retrieval below still
    // finds code 7.
    EXPECT_EQ(RunModalLoop(nullptr, [] { return false; }), -1);
    MSG message;
    EXPECT_FALSE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.wParam, 7u);
    KillTimer(window, 9);
    // A destroyed modal window ends the loop.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunModalLoop(window, [] { return false; }), 0);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
