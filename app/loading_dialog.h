// The loading dialog (dialog 129): a progress bar that follows the contact loader, polled every 50 ms,
// over a black background, until the loader reports completion.
#pragma once

#include <cstddef>

#include "platform/base/threads.h"
#include "platform/base/types.h"

using ThreadStarter = HANDLE (*)(void* attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                                 void* parameter, DWORD flags, DWORD* threadId);

// Starts the loader thread and runs the loading dialog over `owner` until the load is complete. When no
// thread can be started, the load runs here instead, without the dialog, so start-up never waits for a
// completion that cannot come; when the dialog cannot be shown, start-up waits for the thread.
// `startThread` is CreateThread but in tests.
void LoadContactsWithProgress(HWND owner, ThreadStarter startThread = CreateThread);
// Runs the dialog modally over `owner` and returns when it has closed.
void ShowLoadingDialog(HWND owner);
INT_PTR LoadingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
