// The other process of the window-sharing test: a hidden window that waits to be shown and brought forward
// from another process. Prints "ready" once it listens, "shown" when it is visible and foreground.
#include <cstdio>

#include "platform/base/device_folder.h"
#include "platform/window/remote_windows.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace {

HWND shared = nullptr;

LRESULT SharedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && window == shared &&
        IsWindowVisible(window)) {
        PostQuitMessage(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    SetDeviceFolder(argv[1]);
    CreateScreen(240, 320, 16);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = SharedProc;
    windowClass.lpszClassName = u"ShareTest";
    RegisterClassW(&windowClass);
    shared = CreateWindowExW(0, u"ShareTest", u"Shared", WS_POPUP, 0, 26, 240, 294, nullptr, nullptr, nullptr,
                             nullptr);
    // Another window of this process is in front, so that bringing "Shared" forward is seen.
    HWND front = CreateWindowExW(0, u"ShareTest", u"Front", WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
                                 nullptr, nullptr, nullptr);
    if (!shared || !front || !StartWindowSharing()) return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) DispatchMessageW(&message);
    std::printf("shown\n");
    std::fflush(stdout);
    StopWindowSharing();
    return GetForegroundWindow() == shared ? 0 : 1;
}
