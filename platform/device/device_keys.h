// Keys as the device's buttons press them, shared by the script and the SDL window.
#pragma once

#include "platform/base/types.h"

namespace device {

// Presses and releases one key. The action key (the centre of the direction pad) reports itself and then
// Return, as the phone's does: VK_ACTION down, VK_RETURN down, VK_RETURN up, VK_ACTION up. "*" and "#" with
// their character are the keypad's star and pound keys (VK_F8, VK_F9), which type the character.
void PressKey(BYTE virtualKey, WCHAR character, bool shift);
// Types one character: its key when it has one (KeyForCharacter), else WM_CHAR alone.
void TypeCharacter(WCHAR character);
// Writes the "power-off" event once and ends the program's message loop (it sees WM_QUIT, exit code 0).
void PowerOff();
bool PoweringOff();
// The thread that runs the program (the device's main thread).
void SetProgramThread(DWORD threadId);

}  // namespace device
