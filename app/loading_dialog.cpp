// The loading dialog and the loader thread's start.
#include "app/loading_dialog.h"

#include "app/startup.h"
#include "platform/base/kernel_object.h"
#include "platform/base/threads.h"
#include "platform/controls/dialog.h"
#include "platform/controls/progress.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "store/contact_tables.h"
#include "store/loader.h"

namespace {

// Runs the contact load on a second thread while a modal dialog on the calling thread follows it
// by timer. The dialog only reads LoadComplete, StoreContactTotal and ContactCount. Each poll tick
// either closes the dialog through IDOK or updates the bar and sets the timer again.
// LoadContactsWithProgress joins the two sides and handles a thread or a dialog that cannot be
// created.
constexpr UINT PollInterval = 50;

DWORD LoaderThreadEntry(void*) {
    LoaderThread();
    return 0;
}

INT_PTR OnInitDialog(HWND dialog) {
    SetTimer(dialog, TimerLoadingPoll, PollInterval, nullptr);
    return TRUE;
}

// The progress is shown only once the store has said how many contacts there are.
void ShowProgress(HWND dialog) {
    const INT total = StoreContactTotal.load(std::memory_order_acquire);
    if (total == 0) return;
    SendDlgItemMessageW(dialog, ControlProgress, PBM_SETRANGE, 0, MAKELPARAM(1, static_cast<WORD>(total)));
    SendDlgItemMessageW(dialog, ControlProgress, PBM_SETPOS,
                        static_cast<WORD>(ContactCount.load(std::memory_order_relaxed)), 0);
    InvalidateRect(dialog, nullptr, FALSE);
}

// The timer is stopped first and set again only while the load is unfinished, so a tick that finds
// the load complete leaves no timer behind.
INT_PTR OnPollTimer(HWND dialog) {
    KillTimer(dialog, TimerLoadingPoll);
    // With acquire, whatever the loader wrote before a release store of 1 is visible here once 1
    // is read.
    if (LoadComplete.load(std::memory_order_acquire) == 1) {
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    ShowProgress(dialog);
    SetTimer(dialog, TimerLoadingPoll, PollInterval, nullptr);
    return TRUE;
}

INT_PTR OnTimer(HWND dialog, UINT_PTR timer) {
    return timer == TimerLoadingPoll ? OnPollTimer(dialog) : FALSE;
}

INT_PTR OnCommand(HWND dialog, WORD command) {
    if (command != IDOK) return FALSE;
    KillTimer(dialog, TimerLoadingPoll);
    // The result 0 keeps a normal close distinct from -1, which LoadContactsWithProgress takes as
    // a dialog that was not shown.
    EndDialog(dialog, 0);
    return TRUE;
}

INT_PTR OnDialogBackground() {
    // A stock brush belongs to the system, so nothing here has to delete it.
    return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
}

}  // namespace

// -1 when the dialog could not be shown.
static INT_PTR RunLoadingDialog(HWND owner) {
    return DialogBoxParamW(ProgramInstance, MAKEINTRESOURCEW(DialogLoading), owner, LoadingDialogProc, 0);
}

INT_PTR LoadingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: return OnInitDialog(dialog);
        case WM_TIMER: return OnTimer(dialog, wParam);
        case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam));
        case WM_CTLCOLORDLG: return OnDialogBackground();
        default: return FALSE;
    }
}

void ShowLoadingDialog(HWND owner) {
    RunLoadingDialog(owner);
}

void LoadContactsWithProgress(HWND owner, ThreadStarter startThread) {
    HANDLE loader = startThread(nullptr, 0, LoaderThreadEntry, nullptr, 0, nullptr);
    if (loader == nullptr) {
        LoaderThread();
        return;
    }
    const INT_PTR shown = RunLoadingDialog(owner);
    // Without the dialog nothing kept the user away from the tables the thread is still writing.
    if (shown == -1) WaitForSingleObject(loader, INFINITE);
    // This gives up the handle only; it does not end the thread.
    CloseHandle(loader);
}
