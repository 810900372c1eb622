#include "platform/device/program_data.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "platform/base/thread_start.h"

// The linker's bounds of the program's zero-filled data.
extern "C" char __bss_start[];
extern "C" char _end[];

namespace {

constexpr std::size_t kFewestCores = 2;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif

void Prefault() {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Whole pages only: the first may hold the end of initialised data, which is present already.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(__bss_start) + page - 1) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(_end);
    // A piece at a time: the system holds the process's memory map while it fills a piece, and threads
    // that map memory meanwhile (a font opened, a block allocated) wait for it. An older system refuses
    // the request; the pages then come as they are written, as before.
    constexpr std::uintptr_t kPiece = 128 * 1024;
    for (std::uintptr_t at = first; at < end; at += kPiece) {
        if (::madvise(reinterpret_cast<void*>(at), std::min(kPiece, end - at), MADV_POPULATE_WRITE) != 0)
            return;
    }
}

}  // namespace

ProgramDataPrefault::ProgramDataPrefault() {
    // Worth a thread with a second core (measured on two cores as on fifteen); on one it would only take
    // the program's time.
    if (CoresAllowed() < kFewestCores) return;
    try {
        thread_ = StartThreadOffThisCore(Prefault);
    } catch (const std::system_error&) {}
}

ProgramDataPrefault::~ProgramDataPrefault() {
    if (thread_.joinable()) thread_.join();
}
