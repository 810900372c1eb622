// The phone's shell services as one piece: menus, the soft-key menu bar, tap-and-hold, the input panel,
// the open-file dialogs, the camera and the contact editor form.
#pragma once

// Registers the shell's classes and resources, the tap-and-hold time and the contact editor form. Safe to
// call more than once.
void StartShell();
// Adds StartShell to the device's start hooks (call before RunDevice).
void InstallShellAtDeviceStart();
