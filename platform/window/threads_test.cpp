// Windows of one thread reached from another: sends run on the owner thread while the sender waits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/threads.h"
#include "platform/window/window_test_support.h"

using namespace window_test;

namespace {

std::atomic<DWORD> answeredOn{0};

// Records the thread it runs on and doubles wParam, so a send of 21 comes back as 42.
LRESULT Answering(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        answeredOn = GetCurrentThreadId();
        return static_cast<LRESULT>(wParam) * 2;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class Threads : public WindowTest {};

TEST_F(Threads, send_from_another_thread_runs_on_the_owner_and_returns_its_answer) {
    HWND window = Make(u"W", WS_VISIBLE, 0, 26, 240, 294);
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Answering));
    Pump();
    std::atomic<LRESULT> result{0};
    const DWORD owner = GetCurrentThreadId();
    std::thread sender([&] {
        result = SendMessageW(window, WM_USER, 21, 0);
        RECT area{0, 0, 10, 10};
        InvalidateRect(window, &area, FALSE);  // safe from any thread
        PostThreadMessageW(owner, WM_APP, 0, 0);
    });
    RECT painted{};
    MSG message;
    // The owner has to keep fetching messages for the send to be answered; joining the sender
    // before this loop would leave both threads waiting.
    while (GetMessageW(&message, nullptr, 0, 0) && message.message != WM_APP) {
        if (message.message == WM_PAINT) {
            // The region is read before ValidateRect empties it. Without validation WM_PAINT would
            // keep coming, as this branch does not dispatch it.
            GetUpdateRect(window, &painted, FALSE);
            ValidateRect(window, nullptr);
        } else {
            DispatchMessageW(&message);
        }
    }
    sender.join();
    // Posted messages come before WM_PAINT, so WM_APP can end the loop before any paint is seen.
    // The update region is then still pending and is read here.
    if (painted.right == 0) GetUpdateRect(window, &painted, FALSE);
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(answeredOn.load(), owner);
    EXPECT_EQ(painted.right, 10);
}

// Set by the second thread before it sends WM_USER, and read by AskBack while that send is being
// handled.
HWND otherWindow = nullptr;

LRESULT AskBack(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handling a send from the other thread by sending back to it: the waiting sender answers.
    if (message == WM_USER) return 1 + SendMessageW(otherWindow, WM_USER + 1, 0, 0);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT AnswerBack(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) return 10;
    return DefWindowProcW(window, message, wParam, lParam);
}

// The second thread sends WM_USER to "Mine"; AskBack, on the test's thread, sends WM_USER + 1
// back. The second thread answers 10 from inside its waiting SendMessageW, and AskBack adds 1,
// which gives 11.
TEST_F(Threads, two_threads_sending_to_each_other_do_not_deadlock) {
    HWND mine = Make(u"Mine", 0, 0, 0, 10, 10);
    SetWindowLongPtrW(mine, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(AskBack));
    std::atomic<LRESULT> result{0};
    const DWORD owner = GetCurrentThreadId();
    std::thread other([&] {
        WNDCLASSW answering{};
        answering.lpfnWndProc = AnswerBack;
        answering.lpszClassName = u"AnswerBack";
        RegisterClassW(&answering);
        // Created on this thread so that this thread owns it and AnswerBack runs here.
        otherWindow =
            CreateWindowExW(0, u"AnswerBack", u"Other", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        result = SendMessageW(mine, WM_USER, 0, 0);
        // Only the owning thread can destroy the window, and the class cannot be unregistered
        // while the window exists.
        DestroyWindow(otherWindow);
        UnregisterClassW(u"AnswerBack", nullptr);
        PostThreadMessageW(owner, WM_APP, 0, 0);
    });
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) && message.message != WM_APP) DispatchMessageW(&message);
    other.join();
    EXPECT_EQ(result.load(), 11);
}

}  // namespace
