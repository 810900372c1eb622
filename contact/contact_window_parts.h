// The pieces of the contact window, shared by its procedure (contact_window.cpp) and its commands
// (contact_commands.cpp).
#pragma once

#include "platform/base/types.h"

extern HWND ContactMenuBar;
extern HWND ContactHeader;

// Runs the menu or soft-key command `id`; false for a command the window does not know.
bool RunContactCommand(HWND window, WORD id);
