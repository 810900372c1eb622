#include "platform/base/thread_start.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <memory>

std::size_t CoresAllowed() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
    return static_cast<std::size_t>(CPU_COUNT(&allowed));
}

std::thread StartThreadOffThisCore(std::function<void()> body) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const bool known = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0;
    auto placed = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([placed, known, allowed, body = std::move(body)] {
        // Set free only once the maker has moved it, or the move would outlast this.
        placed->wait(false);
        if (known) static_cast<void>(::pthread_setaffinity_np(::pthread_self(), sizeof allowed, &allowed));
        body();
    });
    const int here = ::sched_getcpu();
    if (known && here >= 0 && CPU_ISSET(here, &allowed) && CPU_COUNT(&allowed) > 1) {
        cpu_set_t elsewhere = allowed;
        CPU_CLR(here, &elsewhere);
        // A thread that cannot be moved simply starts where it is.
        static_cast<void>(::pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere));
    }
    placed->store(true);
    placed->notify_one();
    return thread;
}
