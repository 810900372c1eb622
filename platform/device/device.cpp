#include "platform/device/device.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/device_folder.h"
#include "platform/base/events.h"
#include "platform/base/threads.h"
#include "platform/device/device_keys.h"
#include "platform/device/device_options.h"
#include "platform/device/program_data.h"
#include "platform/device/script_runner.h"
#include "platform/device/sdl_display.h"
#include "platform/device/shell_chrome.h"
#include "platform/window/remote_windows.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/window/window_overview.h"

namespace {

// Real time the program's threads get to end once its WinMain has returned.
constexpr int kProgramThreadsGraceMs = 2000;
constexpr const char16_t* kInputPanelClass = u"InputPanel";

std::vector<std::function<void()>>& StartHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::vector<std::function<void()>>& StopHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

HINSTANCE programInstance = nullptr;

// The home screen's own loop: runs until the device powers off.
void RunHomeLoop() {
    MSG message;
    while (!device::PoweringOff() && GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The shell's own top-level windows, which outlive every program.
bool IsShellWindow(HWND window) {
    if (window == ShellTopBar() || window == ShellHomeScreen()) return true;
    for (const WindowInfo& w : WindowTree()) {
        if (w.handle == window) return w.className == kInputPanelClass;
    }
    return false;
}

// Whether the program left a window of its own when it returned; a start it refused (another instance
// was brought forward instead) leaves none.
bool ProgramLeftWindows() {
    for (const WindowInfo& w : WindowTree()) {
        if (w.depth == 0 && !IsShellWindow(w.handle)) return true;
    }
    return false;
}

// Threads of the program still running after the grace time (a thread asleep on a stopped device clock
// never ends).
int WaitForProgramThreads() {
    WaitForDeviceThreads([] { return DeviceThreadsRunning() == 0; }, kProgramThreadsGraceMs);
    return DeviceThreadsRunning();
}

// What a returning WinMain leaves behind goes, as when the phone ends a process: its windows, menu
// bars, timers and queued messages; the home screen comes to the front.
void EndProgram(int exitCode) {
    EndProgramWindows(IsShellWindow);
    const int threadsLeft = WaitForProgramThreads();
    Event event("exit");
    event.Add("code", exitCode);
    if (threadsLeft > 0) event.Add("threads", threadsLeft);
    event.Write();
    if (HWND home = ShellHomeScreen()) SetForegroundWindow(home);
}

// "\Program Files\Jvk\Jvk.exe" is offered as "Jvk".
std::u16string ProgramTitle() {
    std::u16string path = ProgramImagePath();
    std::u16string name = path.substr(path.find_last_of(u'\\') + 1);
    const std::size_t dot = name.find_last_of(u'.');
    return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool restartRequested = false;
// The name the device was started by (jvk, jvk-device), in front of every line it writes to stderr.
std::string programName = "jvk";

void SetProgramName(const char* path) {
    std::string_view name = path != nullptr && path[0] != 0 ? path : "jvk";
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    programName = name.empty() ? "jvk" : std::string(name);
}

void Complain(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), problem.c_str());
}

void RequestRestart() {
    restartRequested = true;
    PostQuitMessage(0);
}

// A new start is a new process with the same command line, so the program begins from a clean slate.
void Restart(char** argv) {
    ::execv("/proc/self/exe", argv);
    Complain(std::string("cannot start the program again: ") + std::strerror(errno));
}

// What the start made goes, the registered services last.
void StopServices() {
    StopWindowSharing();
    DestroyShellChrome();
    for (auto& hook : StopHooks()) hook();
}

void PrintUsage(const char* program, const std::string& problem) {
    Complain(problem);
    std::fputs(DeviceUsage(program).c_str(), stderr);
}

}  // namespace

void AddDeviceStartHook(std::function<void()> hook) {
    StartHooks().push_back(std::move(hook));
}

void AddDeviceStopHook(std::function<void()> hook) {
    StopHooks().push_back(std::move(hook));
}
void SetDeviceProgramInstance(HINSTANCE instance) {
    programInstance = instance;
}

int RunDevice(int argc, char** argv, DeviceProgram program) {
    SetProgramName(argc > 0 ? argv[0] : nullptr);
    auto parsed = ParseDeviceOptions(argc, argv);
    if (auto* problem = std::get_if<std::string>(&parsed)) {
        PrintUsage(argv[0], *problem);
        return 2;
    }
    const DeviceOptions& options = std::get<DeviceOptions>(parsed);
    if (options.help) {
        std::fputs(DeviceUsage(argv[0]).c_str(), stdout);
        return 0;
    }
    // Before anything is made in it: a folder the device cannot keep its files in stops the start.
    std::string unusable;
    if (!OpenDeviceFolder(options.deviceFolder, DeviceFolderUse::Run, unusable)) {
        Complain(unusable);
        return 1;
    }
    if (!options.scriptPath.empty()) SetManualClock(true);
    const ProgramDataPrefault prefault;
    if (!CreateScreen(options.width, options.height, options.bitsPerPixel)) {
        PrintUsage(argv[0], "the screen cannot be made");
        return 2;
    }
    for (auto& hook : StartHooks()) hook();
    device::SetProgramThread(GetCurrentThreadId());
    if (!StartWindowSharing()) Complain("other device processes cannot reach this one");
    CreateShellChrome();
    bool display = false;
    if (!options.headless) {
        display = StartSdlDisplay(options.zoom);
        if (!display) {
            Complain("no display for the device window: " + SdlDisplayProblem());
            Complain("without a window the device runs a script: " + programName +
                     " --headless --script FILE");
            StopServices();
            return 2;
        }
    }
    int scriptResult = 0;
    std::thread scriptThread;
    if (!options.scriptPath.empty()) {
        scriptThread = std::thread([&] { scriptResult = RunScriptFile(options.scriptPath); });
    }
    int result = 0;
    if (program) {
        std::u16string commandLine = ProgramCommandLine(options.programArguments);
        result = program(programInstance, nullptr, commandLine.data(), SW_SHOW);
        // A program that showed nothing ends the device window with it: the user is looking at the
        // instance it brought forward, not at a second home screen.
        if (!ProgramLeftWindows()) display = false;
        EndProgram(result);
        if (display && !scriptThread.joinable()) OfferProgramOnHome(ProgramTitle(), RequestRestart);
    }
    if (display || scriptThread.joinable()) RunHomeLoop();
    if (scriptThread.joinable()) {
        // The script may still wait for this thread to answer; keep the queue moving until it ends.
        while (!device::PoweringOff()) {
            MSG message;
            if (GetMessageW(&message, nullptr, 0, 0)) DispatchMessageW(&message);
        }
        scriptThread.join();
    }
    StopSdlDisplay();
    StopServices();
    if (restartRequested && !device::PoweringOff()) Restart(argv);
    if (!options.scriptPath.empty()) return scriptResult != 0 ? scriptResult : result;
    return result;
}
