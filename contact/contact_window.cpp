// The contact window: the open contact's name header over its action list.
#include "contact/contact_window.h"

#include "platform/window/window.h"

HWND ContactWindow = nullptr;

void OpenContactWindow(HWND) {}

LRESULT ContactWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ContactNameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}
