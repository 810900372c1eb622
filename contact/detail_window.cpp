// The detail window: every detail line of the open contact.
#include "contact/detail_window.h"

#include "platform/window/window.h"

HWND DetailWindow = nullptr;

void OpenDetailWindow(HWND) {}

LRESULT DetailWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT DetailNameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}
