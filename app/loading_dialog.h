// The loading dialog (dialog 129): a progress bar that follows the contact loader, polled every 50 ms,
// over a black background, until the loader reports completion.
#pragma once

#include "platform/base/types.h"

// Starts the loader thread and runs the loading dialog over `owner` until the load is complete. When no
// thread can be started, the load runs here instead, without the dialog, so start-up never waits for a
// completion that cannot come; when the dialog cannot be shown, start-up waits for the thread.
void LoadContactsWithProgress(HWND owner);
// Runs the dialog modally over `owner` and returns when it has closed.
void ShowLoadingDialog(HWND owner);
INT_PTR LoadingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
