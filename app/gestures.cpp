// Taps on the contact list: a plain tap gives command 50201 at once; a tap-and-hold, once the shell has
// recognised it, gives 50200 200 ms later.
#include "app/main_window.h"
#include "app/main_window_parts.h"
#include "browse/main_list.h"
#include "platform/shell/gesture.h"
#include "platform/window/window.h"
#include "res/ids.h"

namespace {

constexpr UINT HoldDelay = 200;

}  // namespace

void OnListStylusDown(POINT listPoint) {
    SetForegroundWindow(MainWindow);
    POINT down = listPoint;
    MapWindowPoints(ContactList, MainWindow, &down, 1);
    SHRGINFO gesture{};
    gesture.cbSize = kSHRGINFOSize;
    gesture.hwndClient = MainWindow;
    gesture.ptDown = down;
    gesture.dwFlags = SHRG_RETURNCMD;
    if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU) {
        SetTimer(MainWindow, TimerHoldDelay, HoldDelay, nullptr);
    } else {
        SendMessageW(MainWindow, WM_COMMAND, CmdTapOnRow, 0);
    }
}

void OnHoldTimer() {
    KillTimer(MainWindow, TimerHoldDelay);
    SendMessageW(MainWindow, WM_COMMAND, CmdHoldOnRow, 0);
}
