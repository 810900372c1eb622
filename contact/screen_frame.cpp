/*
 * Sizes a window and its list to the space the shell's bars leave, and manages their bitmaps and
 * child windows. The window must exist before its menu bar, and the bar's measured height then
 * gives the window's place and the list's first rectangle. FitAboveBars resizes both together.
 */
#include "contact/screen_frame.h"

#include "app/metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/shell/menubar.h"
#include "platform/shell/sip.h"
#include "platform/window/window.h"

namespace {

INT MenuBarWindowHeight(HWND menuBar) {
    RECT bar{};
    if (menuBar == nullptr || !GetWindowRect(menuBar, &bar)) return 0;
    return bar.bottom - bar.top;
}

}  // namespace

INT NameHeaderHeight() {
    return 40 * ScaleFactor + 1;
}

HWND CreateScreenMenuBar(HWND window, WORD menu) {
    SHMENUBARINFO info{};
    info.cbSize = kSHMENUBARINFOSize;
    info.hwndParent = window;
    info.dwFlags = SHCMBF_HMENU;
    info.nToolBarId = menu;
    info.hInstRes = GetModuleHandleW(nullptr);
    info.nBmpId = 0;
    info.cBmpImages = 0;
    return SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
}

void PlaceBetweenBars(HWND window, HWND menuBar) {
    if (menuBar == nullptr) return;
    const INT h = MenuBarWindowHeight(menuBar);
    // A top bar as high as the menu bar is assumed, hence 2 * h: on a screen 320 high, a bar of 26
    // gives y 26 and height 268.
    MoveWindow(window, 0, h, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 2 * h, FALSE);
}

RECT ListRectangle(HWND window, HWND menuBar) {
    RECT client{};
    GetClientRect(window, &client);
    const INT top = NameHeaderHeight();
    RECT bar{};
    INT height = client.bottom - top;
    // The bar's top less its height equals the window height from PlaceBetweenBars when the bar
    // ends at the screen's bottom: 294 - 26 = 268, and a header of 41 leaves 227.
    if (menuBar != nullptr && GetWindowRect(menuBar, &bar)) height = 2 * bar.top - bar.bottom - top;
    return RECT{client.left, top, client.right, top + height};
}

INT FitAboveBars(HWND window, HWND list, HWND menuBar) {
    RECT frame{};
    GetWindowRect(window, &frame);
    INT lower = GetSystemMetrics(SM_CYSCREEN) - MenuBarWindowHeight(menuBar);
    SIPINFO sip{};
    sip.cbSize = kSIPINFOSize;
    if (SipGetInfo(&sip) && (sip.fdwFlags & SIPF_ON)) lower = sip.rcSipRect.top;
    const INT width = frame.right - frame.left;
    const INT header = NameHeaderHeight();
    MoveWindow(window, frame.left, frame.top, width, lower - frame.top, FALSE);
    // lower is a screen coordinate while the list is placed relative to the window, so frame.top
    // comes off as well.
    if (list != nullptr) MoveWindow(list, 0, header, width, lower - header - frame.top, FALSE);
    return width;
}

void WidenUpdateToFullWidth(HWND list) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(list, &paint);
    if (dc == nullptr) return;
    RECT client{};
    RECT clip{};
    GetClientRect(list, &client);
    GetClipBox(dc, &clip);
    clip.right = client.right;
    // BeginPaint has emptied the update region, so what is added here outlasts EndPaint and is
    // there for the list's own painting.
    InvalidateRect(list, &clip, FALSE);
    EndPaint(list, &paint);
}

bool BackspaceGoesBack() {
    return GetSystemMetrics(SM_CXSCREEN) >= GetSystemMetrics(SM_CYSCREEN);
}

HBITMAP CreateSurface(HWND window, INT width, INT height) {
    HDC display = GetDC(window);
    HBITMAP surface = CreateCompatibleBitmap(display, width, height);
    ReleaseDC(window, display);
    return surface;
}

void DeleteSurface(HBITMAP* surface) {
    if (*surface != nullptr) DeleteObject(*surface);
    *surface = nullptr;
}

void RemakeSurface(HBITMAP* surface, HWND window, INT width, INT height) {
    DeleteSurface(surface);
    *surface = CreateSurface(window, width, height);
}

void DestroyParts(std::initializer_list<HWND*> parts) {
    for (HWND* part : parts) {
        // DestroyWindow also destroys child windows, so a child must be listed before its parent
        // or its handle is stale by its turn.
        if (*part != nullptr) DestroyWindow(*part);
        *part = nullptr;
    }
}
