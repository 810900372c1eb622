#include "platform/window/answering_wait.h"

#include "platform/base/threads.h"
#include "platform/window/window.h"

namespace {

// A thread message of the device's own, in the system's range, so no program posts it; the wait it ends
// is named by its lParam.
constexpr UINT kWaitDoneMessage = WM_USER - 1;

}  // namespace

void AnsweringWait::Done() {
    std::lock_guard lock(mutex_);
    done_ = true;
    // Posted under the lock: the waiter takes the lock once more before it returns, so it cannot have gone.
    if (waiter_ != 0) PostThreadMessageW(waiter_, kWaitDoneMessage, 0, reinterpret_cast<LPARAM>(this));
}

void AnsweringWait::Wait() {
    MSG message;
    // The thread's queue exists before Done can post to it.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    {
        std::lock_guard lock(mutex_);
        if (done_) return;
        waiter_ = GetCurrentThreadId();
    }
    bool quit = false;
    int quitCode = 0;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, kWaitDoneMessage, kWaitDoneMessage);
        if (got == 0) {
            quit = true;
            quitCode = static_cast<int>(message.wParam);
            continue;
        }
        if (got > 0 && message.lParam == reinterpret_cast<LPARAM>(this)) break;
    }
    {
        std::lock_guard lock(mutex_);
        waiter_ = 0;
    }
    if (quit) PostQuitMessage(quitCode);
}
