// Jvk's start: the screen metrics, the settings, the single-instance rule, the six window classes, the
// main window, the contact load behind the loading dialog, and the message loop.
//
// Start at `WinMain`; the loading dialog is in loading_dialog.cpp.
#pragma once

#include "platform/base/types.h"

// The program's entry: the exit code of the quit message, or 0 when start-up was refused.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
// True when MainWindow exists and is shown; false when start-up must end (another instance was brought
// forward, a class could not be registered, the window could not be made).
bool InitInstance(HINSTANCE instance, int show);
// The class identifier, 0 on failure.
ATOM RegisterWindowClass(HINSTANCE instance, LPCWSTR className,
                         LRESULT (*procedure)(HWND, UINT, WPARAM, LPARAM), COLORREF background);

// The module the program's resources come from.
extern HINSTANCE ProgramInstance;
