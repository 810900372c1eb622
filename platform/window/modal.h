// The modal loop that dialogs, message boxes, pop-up menus and gesture tracking share.
#pragma once

#include <functional>

#include "platform/base/types.h"
#include "platform/window/window.h"

// Runs the calling thread's messages (GetMessageW, TranslateMessage, DispatchMessageW; painting and timers
// come as GetMessageW gives them) until finished() returns true. finished() is asked before every wait, so
// it is asked again after each dispatched message; it is not asked while a message is being handled.
// `modalWindow` may be null; when it is given and stops being a window, the loop ends.
// WM_QUIT ends the loop and is posted again (same exit code), so that the outer loop ends as well.
// Returns 0 when finished() or the end of modalWindow ended it, -1 when WM_QUIT did.
// The loop disables nothing: the caller disables the owner chain before and enables it after, and waits
// for input only through this loop (or GetMessageW/WaitMessage), never by polling with Sleep, so that the
// headless device sees it idle.
int RunModalLoop(HWND modalWindow, const std::function<bool()>& finished);
// The same, with `preTranslate` asked first about each message (IsDialogMessageW, a menu's keys); when it
// returns true the message was handled and is neither translated nor dispatched.
int RunModalLoop(HWND modalWindow, const std::function<bool()>& finished,
                 const std::function<bool(MSG*)>& preTranslate);
