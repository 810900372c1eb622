// The main window and the input panel: the window and the list end at the panel's top while it is open,
// at the menu bar while it is closed; and the input method stays off while Jvk is in front.
#include "app/main_window.h"
#include "app/main_window_parts.h"
#include "app/metrics.h"
#include "browse/main_list.h"
#include "platform/controls/listview.h"
#include "platform/shell/sip.h"
#include "platform/window/window.h"
#include "res/ids.h"

namespace {

constexpr UINT ImeGuardInterval = 1000;
constexpr int TabStripHeight = 33;
constexpr int PictureColumnWidth = 40;
constexpr int NameColumn = 1;

// The screen row where the main window must end.
int LowerEdge() {
    int lower = GetSystemMetrics(SM_CYSCREEN);
    RECT bar{};
    if (MainMenuBar != nullptr && GetWindowRect(MainMenuBar, &bar)) lower -= bar.bottom - bar.top;
    SIPINFO panel{};
    panel.cbSize = kSIPINFOSize;
    if (SipGetInfo(&panel) && (panel.fdwFlags & SIPF_ON)) lower = panel.rcSipRect.top;
    return lower;
}

}  // namespace

void FitToInputPanel(HWND) {
    RECT main{};
    GetWindowRect(MainWindow, &main);
    const int lower = LowerEdge();
    const int width = main.right - main.left;
    MoveWindow(MainWindow, main.left, main.top, width, lower - main.top, FALSE);
    const int listTop = TabStripHeight * ScaleFactor;
    MoveWindow(ContactList, 0, listTop, width, lower - listTop - main.top, FALSE);
    const int nameWidth = width - PictureColumnWidth * ScaleFactor - GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(ContactList, LVM_SETCOLUMNWIDTH, NameColumn, MAKELPARAM(static_cast<WORD>(nameWidth), 0));
    EnsureSelectionVisible();
}

void StartImeGuard() {
    SetTimer(MainWindow, TimerImeGuard, ImeGuardInterval, nullptr);
}
void StopImeGuard() {
    KillTimer(MainWindow, TimerImeGuard);
}

// Another window in front (the contact window, a dialog) keeps its own input method state.
void OnImeGuardTimer() {
    StopImeGuard();
    if (GetForegroundWindow() == MainWindow) ImmSetOpenStatus(nullptr, FALSE);
    StartImeGuard();
}
