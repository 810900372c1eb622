// Threads that start working at once, on a core of their own.
//
// Linux first queues a new thread beside the thread that made it and may take a scheduler tick or more
// to move it to an idle core; a maker that goes on working (the device starting its program, the program
// drawing while its loader reads) keeps the new thread waiting all that time. A thread started here is
// moved off its maker's core before it runs, when another core is allowed, and is then free to run on
// every core its maker may use.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

// As std::thread(body), and throws as it does when no thread can be made.
std::thread StartThreadOffThisCore(std::function<void()> body);
// The cores this process may run on; 1 when the system cannot say.
std::size_t CoresAllowed();
