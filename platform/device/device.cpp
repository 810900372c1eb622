#include "platform/device/device.h"

#include <cstdio>
#include <thread>
#include <variant>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/device_folder.h"
#include "platform/base/threads.h"
#include "platform/device/device_keys.h"
#include "platform/device/device_options.h"
#include "platform/device/script_runner.h"
#include "platform/device/sdl_display.h"
#include "platform/device/shell_chrome.h"
#include "platform/window/remote_windows.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace {

std::vector<std::function<void()>>& StartHooks() {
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

void PrintUsage(const char* program, const std::string& problem) {
    std::fprintf(stderr, "jvk: %s\n%s", problem.c_str(), DeviceUsage(program).c_str());
}

}  // namespace

void AddDeviceStartHook(std::function<void()> hook) {
    StartHooks().push_back(std::move(hook));
}
void SetDeviceProgramInstance(HINSTANCE instance) {
    programInstance = instance;
}

int RunDevice(int argc, char** argv, DeviceProgram program) {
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
        std::fprintf(stderr, "jvk: %s\n", unusable.c_str());
        return 1;
    }
    if (!options.scriptPath.empty()) SetManualClock(true);
    if (!CreateScreen(options.width, options.height, options.bitsPerPixel)) {
        PrintUsage(argv[0], "the screen cannot be made");
        return 2;
    }
    for (auto& hook : StartHooks()) hook();
    device::SetProgramThread(GetCurrentThreadId());
    if (!StartWindowSharing()) std::fprintf(stderr, "jvk: other device processes cannot reach this one\n");
    CreateShellChrome();
    bool display = false;
    if (!options.headless) {
        display = StartSdlDisplay(options.zoom);
        if (!display) {
            std::fprintf(stderr, "jvk: no display for the device window (use --headless)\n");
            StopWindowSharing();
            DestroyShellChrome();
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
    StopWindowSharing();
    DestroyShellChrome();
    if (!options.scriptPath.empty()) return scriptResult != 0 ? scriptResult : result;
    return result;
}
