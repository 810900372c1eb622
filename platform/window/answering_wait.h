// A thread waits for work another thread does while it keeps answering what other threads send it: the
// work may need this thread's windows (a request of another device process, a copy of the screen).
#pragma once

#include <mutex>

#include "platform/base/types.h"

class AnsweringWait {
public:
    AnsweringWait() = default;
    AnsweringWait(const AnsweringWait&) = delete;
    AnsweringWait& operator=(const AnsweringWait&) = delete;

    // From the working thread, once; before or during the wait. Nothing of it is touched afterwards, so the
    // waiter may destroy it as soon as its wait returns.
    void Done();
    // Answers sent messages (taking no posted one, and leaving a quit request as it was) until Done.
    void Wait();

private:
    std::mutex mutex_;
    bool done_ = false;
    DWORD waiter_ = 0;  // the waiting thread, 0 while none waits
};
