/*
 * Runs a nested message loop until the caller's condition holds, the watched window is gone or a
 * quit arrives. The result is 0 for the first two and -1 for a quit or a failed retrieval.
 */
#include "platform/window/modal.h"

#include "platform/window/window.h"

int RunModalLoop(HWND modalWindow, const std::function<bool()>& finished) {
    return RunModalLoop(modalWindow, finished, nullptr);
}

int RunModalLoop(HWND modalWindow, const std::function<bool()>& finished,
                 const std::function<bool(MSG*)>& preTranslate) {
    const bool watchWindow = modalWindow != nullptr;
    while (!finished()) {
        if (watchWindow && !IsWindow(modalWindow)) return 0;
        MSG message;
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The outer loop must see the quit too.
            PostQuitMessage(static_cast<int>(message.wParam));
            return -1;
        }
        if (got < 0) return -1;
        // A true answer means the message was consumed, so it is neither translated nor
        // dispatched.
        if (preTranslate && preTranslate(&message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
