// What the main window's files share among themselves: the handlers its procedure calls and the shell's
// activation record. Other areas use app/main_window.h.
#pragma once

#include "platform/base/types.h"
#include "platform/shell/activation.h"

extern SHACTIVATEINFO ActivateInfo;

// main_commands.cpp: WM_COMMAND by the command id; the exit sequence runs once however often it is asked.
LRESULT OnMainCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RunExitSequence();

// gestures.cpp: the stylus went down on ContactList at `listPoint` (list client coordinates); the hold timer.
void OnListStylusDown(POINT listPoint);
void OnHoldTimer();

// input_panel.cpp: the input-method guard; started at creation, every second.
void StartImeGuard();
void StopImeGuard();
void OnImeGuardTimer();

// shared_pictures.cpp: the eleven icons and the button strip, loaded at creation and released at exit.
void LoadSharedPictures();
void ReleaseSharedIcons();
void ReleaseButtonStrip();
