#include "platform/device/script_runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/base/clock.h"
#include "platform/base/events.h"
#include "platform/base/host.h"
#include "platform/base/threads.h"
#include "platform/device/cursor_overlay.h"
#include "platform/device/device_keys.h"
#include "platform/device/dump.h"
#include "platform/device/script_line.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/window/window_overview.h"

namespace {

constexpr int kIdleTimeoutMs = 30000;     // real time for the program to finish reacting to one input
constexpr int kSettleTimeoutMs = 120000;  // real time for settle (threads included)
constexpr long long kSettleDeviceLimit = 3600000;  // device time settle may move through
constexpr long long kSettleHorizon = 250;
constexpr int kThreadTurnMs = 2000;  // real time `wait` gives threads to end or fall asleep

struct Failure {
    std::string message;
};

void WaitIdle() {
    if (!WaitForWindowThreadsIdle(kIdleTimeoutMs)) throw Failure{"the device did not become idle"};
}

void Advance(DWORD milliseconds) {
    AdvanceClock(milliseconds);
    WakeWindowThreads();
    WaitIdle();
}

// Milliseconds until the first thread asleep on the device clock wakes, or -1 with none asleep.
long long NextSleeperDelay() {
    if (ManualClockSleepers() == 0) return -1;
    const DWORD wake = NextSleeperWakeTime();
    const DWORD now = GetTickCount();
    return wake > now ? static_cast<long long>(wake - now) : 0;
}

long long Earliest(long long a, long long b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// Every thread started with CreateThread has ended or sleeps on the device clock: nothing moves until the
// clock does. (Threads asleep that were not started with CreateThread count too.)
bool ThreadsAllAsleep() {
    const int running = DeviceThreadsRunning();
    return running == 0 || ManualClockSleepers() >= running;
}

// Gives the threads real time to finish their turn (end, or fall asleep on the device clock) before the
// clock moves. A thread that waits for something else (an event, a message) is given up on after a while.
void LetSleepersRun() {
    // A sleeper whose time has come still counts as asleep until it has actually woken.
    WaitForDeviceThreads([] { return NextSleeperDelay() != 0 && ThreadsAllAsleep(); }, kThreadTurnMs);
    WaitIdle();
}

// Moves the device clock by `total`, stopping at each timer and each sleeper's waking time on the way so
// that each fires (or wakes) at its time.
void WaitDeviceTime(long long total) {
    long long remaining = total;
    LetSleepersRun();
    while (remaining > 0) {
        const long long sleeper = NextSleeperDelay();
        long long next = Earliest(NextTimerDelay(), sleeper);
        long long step = (next < 0 || next > remaining) ? remaining : std::max(next, 1LL);
        Advance(static_cast<DWORD>(step));
        remaining -= step;
        if (sleeper >= 0 && sleeper <= step) LetSleepersRun();
    }
}

// Milliseconds of real time until `deadline`, 0 once it has passed.
DWORD RealTimeLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

void Settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleTimeoutMs);
    long long moved = 0;
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline || moved > kSettleDeviceLimit) {
            throw Failure{"the device did not settle (threads running or timers due all the time)"};
        }
        WaitIdle();
        long long next = NextTimerDelay();
        if (DeviceThreadsRunning() > 0) {
            if (!ThreadsAllAsleep()) {
                // Threads run on real time; their work cannot be hurried, only waited for.
                WaitForDeviceThreads(ThreadsAllAsleep, RealTimeLeft(deadline));
                continue;
            }
            // Every thread sleeps on the device clock: it moves to the first to wake, or to a timer before.
            const long long sleeper = NextSleeperDelay();
            const long long step = std::max(Earliest(next, sleeper), 1LL);
            Advance(static_cast<DWORD>(step));
            moved += step;
            if (sleeper >= 0 && sleeper <= step) LetSleepersRun();
            continue;
        }
        if (next < 0 || next > kSettleHorizon) return;
        if (next == 0) next = 1;
        Advance(static_cast<DWORD>(next));
        moved += next;
    }
}

void CheckPoint(int x, int y) {
    if (x >= ScreenWidth() || y >= ScreenHeight()) throw Failure{"coordinates off the screen"};
}

void Tap(const script::Tap& tap) {
    CheckPoint(tap.x, tap.y);
    PostDeviceStylus(tap.x, tap.y, StylusAction::Down);
    PostDeviceStylus(tap.x, tap.y, StylusAction::Up);
    WaitIdle();
}

void Hold(const script::Hold& hold) {
    CheckPoint(hold.x, hold.y);
    PostDeviceStylus(hold.x, hold.y, StylusAction::Down);
    WaitDeviceTime(TapAndHoldTime());
    PostDeviceStylus(hold.x, hold.y, StylusAction::Up);
    WaitIdle();
}

void Snapshot(const std::string& path) {
    WaitIdle();
    gdi::Surface copy = ScreenCopy();
    if (WaitCursorShown()) DrawWaitCursor(copy);
    errno = 0;
    if (!gdi::WritePng(copy, path)) {
        throw Failure{"cannot write " + path + (errno == EINVAL ? ": not a regular file" : "")};
    }
}

void Dump(const std::string& path) {
    WaitIdle();
    if (!WriteOutputFile(path, DumpDevice())) {
        throw Failure{"cannot write " + path + ": " +
                      (errno == EINVAL ? "not a regular file" : ErrnoText(errno))};
    }
}

void Run(const script::Command& command) {
    if (auto* tap = std::get_if<script::Tap>(&command)) return Tap(*tap);
    if (auto* hold = std::get_if<script::Hold>(&command)) return Hold(*hold);
    if (auto* key = std::get_if<script::Key>(&command)) {
        device::PressKey(key->virtualKey, key->character, key->shift);
        return WaitIdle();
    }
    if (auto* soft = std::get_if<script::SoftKey>(&command)) {
        device::PressKey(soft->number == 1 ? VK_F1 : VK_F2, 0, false);
        return WaitIdle();
    }
    if (auto* type = std::get_if<script::Type>(&command)) {
        for (WCHAR c : type->text) {
            device::TypeCharacter(c);
            WaitIdle();
        }
        return;
    }
    if (auto* wait = std::get_if<script::Wait>(&command)) return WaitDeviceTime(wait->milliseconds);
    if (std::holds_alternative<script::Settle>(command)) return Settle();
    if (auto* snapshot = std::get_if<script::Snapshot>(&command)) return Snapshot(snapshot->path);
    if (auto* dump = std::get_if<script::Dump>(&command)) return Dump(dump->path);
}

// One line of at most kMaxLineLength + 1 bytes (a longer one is cut there, and refused by the parser);
// the rest of an overlong line is skipped. False at the end of the file.
bool ReadBoundedLine(std::istream& in, std::string& line) {
    line.clear();
    bool any = false;
    for (int c; (c = in.get()) != EOF;) {
        any = true;
        if (c == '\n') return true;
        if (line.size() <= script::kMaxLineLength) line.push_back(static_cast<char>(c));
    }
    return any;
}

int Report(int line, const std::string& message) {
    std::fprintf(stderr, "script line %d: %s\n", line, message.c_str());
    Event("script-error").Add("line", line).Add("message", message).Write();
    return 1;
}

// A problem of the script as a whole (it cannot be read, the program never became idle) has no line.
int ReportScript(const std::string& message) {
    std::fprintf(stderr, "script %s\n", message.c_str());
    Event("script-error").Add("message", message).Write();
    return 1;
}

}  // namespace

int RunScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const int openError = errno;
    int result = 0;
    if (!in) {
        result = ReportScript(path + ": cannot be read: " + std::strerror(openError));
    } else {
        try {
            // The program first reaches its message loop.
            WaitIdle();
            std::string line;
            int number = 0;
            while (ReadBoundedLine(in, line)) {
                ++number;
                auto parsed = script::ParseScriptLine(line, number);
                if (auto* error = std::get_if<script::Error>(&parsed)) {
                    result = Report(error->line, error->message);
                    break;
                }
                try {
                    Run(std::get<script::Command>(parsed));
                } catch (const Failure& failure) {
                    result = Report(number, failure.message);
                    break;
                }
            }
        } catch (const Failure& failure) {
            result = ReportScript(path + ": " + failure.message);
        }
    }
    device::PowerOff();
    return result;
}
