// The modal loop that dialogs, message boxes, pop-up menus and gesture tracking share.
#pragma once

#include <functional>

#include "platform/base/types.h"

// Runs the calling thread's messages (get, translate, dispatch; painting and timers as GetMessageW gives them)
// until finished() returns true; finished() is asked before each wait and after each dispatched message.
// `modalWindow` may be null; when it is destroyed during the loop, the loop ends. WM_QUIT ends the loop and
// is posted again, so that the outer loop sees it too. Returns 0 when finished() (or the window's end) ended it,
// or -1 when WM_QUIT did; the exit code of WM_QUIT stays in the re-posted message. The loop does not disable
// the owner chain: the caller disables and re-enables the owners it means to.
int RunModalLoop(HWND modalWindow, const std::function<bool()>& finished);
