// The device: its command line, screen, shell, display or script, and the program it runs.
//
// RunDevice sets the device folder (--device), makes the screen (--screen, --bpp), runs the start hooks,
// starts window sharing with other device processes, makes the shell's top bar and home screen, opens the
// SDL window (or, with --headless, none; with --script the device clock is manual and the script drives
// it), then runs `program` (the application's WinMain) on this, the main, thread. With no program, or after
// it returns, the home screen's own loop runs until the device powers off (the SDL window closed, the
// script ended); headless without a script ends when the program returns.
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"

using DeviceProgram = int (*)(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

// The exit code: with a script, 0 only when it ran to its end (and the program, if it returned, returned
// 0); otherwise the program's own code (0 with no program); 2 for a bad command line.
int RunDevice(int argc, char** argv, DeviceProgram program);

// Services that need starting with the device register here (before RunDevice); hooks run in the order
// added, after the device folder and the screen exist and before the program starts.
void AddDeviceStartHook(std::function<void()> hook);
// Services that need stopping register here too: stop hooks run in the order added once the program and
// the home screen have ended, before the device ends or starts again.
void AddDeviceStopHook(std::function<void()> hook);
// Services that show state in the script's `dump` add a line provider: each `dump` calls them in the order
// added, after the text lines and before the cursor line, and writes each answer that is not empty as a
// line of its own (line breaks in it become blanks). Add providers before RunDevice.
void AddDumpLineProvider(std::function<std::string()> provider);
// The instance handle WinMain receives (the module the program's resources come from); null unless set.
void SetDeviceProgramInstance(HINSTANCE instance);
