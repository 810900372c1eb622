// What the device's own parts (shell chrome, script runner, dump, display) see of the window manager.
// Not for programs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct WindowInfo {
    HWND handle;
    int depth;  // 0 for top-level windows
    std::u16string className;
    std::u16string title;
    RECT rect;  // screen coordinates
    bool visible;
    bool enabled;
    bool focus;
    bool foreground;
    bool topLevelOwned;  // a top-level window with an owner
};
// Every window in z-order, the top one first, each followed by its children (also in z-order).
std::vector<WindowInfo> WindowTree();

// Counts every release of a screen drawing context; the display copies the screen when it has moved.
unsigned long long ScreenGeneration();

// True when every thread that owns a window waits for messages with nothing to do now: no posted, sent or
// input message, no window to paint and no timer due. False while there is no such thread.
bool WindowThreadsIdle();
// Waits up to `timeoutMs` of real time for WindowThreadsIdle(); false when it did not come.
bool WaitForWindowThreadsIdle(int timeoutMs);
// Milliseconds until the first timer of any thread is due (0 if one is due now), or -1 with no timer.
long long NextTimerDelay();
// After the device clock moved: every thread looks at its timers again.
void WakeWindowThreads();

// Ends the message loop of a thread from outside it (the device powering off): its next GetMessageW
// returns WM_QUIT with `exitCode`.
void PostQuitToThread(DWORD threadId, int exitCode);

// When the program has returned: destroys every top-level window `keep` does not name (the windows each
// owns go with it: menu bars, pop-ups), puts the arrow cursor back, and drops the calling thread's
// window-less timers, posted messages and quit request, so that nothing of the program runs afterwards.
void EndProgramWindows(const std::function<bool(HWND)>& keep);

// The shell's top bar and home screen: repainted whenever the foreground window, the title or the
// visibility of a top-level window changes. The home screen stays below every other top-level window.
void SetShellWindows(HWND topBar, HWND homeScreen);
// True while the wait cursor is set.
bool WaitCursorShown();
