/*
 * Checks that a thread blocked in AnsweringWait still answers messages sent to its window from
 * another thread, while posted messages and the quit request stay in its queue. A worker thread
 * sends or signals completion, the test thread waits, and once the worker is joined the test
 * drains its own queue to see what was left there.
 */
#include "platform/window/answering_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/window/window_test_support.h"

using namespace window_test;

namespace {

LRESULT Doubling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return static_cast<LRESULT>(wParam) * 2;
    return DefWindowProcW(window, message, wParam, lParam);
}

class Answering : public WindowTest {};

// What the waiting thread finds in its queue afterwards, in order: WM_QUIT carries its code.
std::vector<std::pair<UINT, WPARAM>> Queued() {
    std::vector<std::pair<UINT, WPARAM>> out;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        out.emplace_back(message.message, message.wParam);
    return out;
}

TEST_F(Answering, the_wait_answers_sends_until_done_and_leaves_posts_and_quit_queued) {
    HWND window = Make(u"W", WS_VISIBLE, 0, 26, 240, 294);
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Doubling));
    Pump();
    PostMessageW(window, WM_APP, 7, 0);
    PostQuitMessage(3);
    std::atomic<LRESULT> result{0};
    AnsweringWait wait;
    std::thread worker([&] {
        // The send blocks the worker until the waiting thread runs Doubling, which answers 21 * 2
        // = 42, so Done comes after the reply.
        result = SendMessageW(window, WM_USER, 21, 0);
        wait.Done();
    });
    wait.Wait();
    worker.join();
    EXPECT_EQ(result.load(), 42);
    const std::vector<std::pair<UINT, WPARAM>> left{{WM_APP, 7}, {WM_QUIT, 3}};
    EXPECT_EQ(Queued(), left);
}

TEST_F(Answering, done_before_the_wait_returns_at_once_and_posts_nothing) {
    AnsweringWait wait;
    std::thread worker([&] { wait.Done(); });
    // Joining here guarantees that Done has run before Wait starts.
    worker.join();
    wait.Wait();
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
