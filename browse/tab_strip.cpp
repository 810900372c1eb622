// The index tab strip.
#include "browse/tab_strip.h"

#include "platform/window/window.h"

void CreateTabStrip(HWND) {}

LRESULT TabStripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

void ShowCategoryMenu() {}

UINT GetCategoryName(UINT, WCHAR* name, std::size_t capacity) {
    if (capacity > 0) name[0] = 0;
    return 0;
}
