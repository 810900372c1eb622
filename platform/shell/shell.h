// The phone's shell services as one piece: menus, the soft-key menu bar, tap-and-hold, the input panel,
// the open-file dialogs, the camera and the contact editor form.
#pragma once

// Registers the shell's resources, the tap-and-hold time, the imaging classes the picture picker draws with
// and the contact editor form, and hands the soft keys to the menu bars (SetSoftKeyRouter). Safe to call
// more than once. The program's main adds it to the device's start hooks before running the device:
// AddDeviceStartHook(StartShell).
void StartShell();
