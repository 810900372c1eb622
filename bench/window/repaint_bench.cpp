// One full repaint of a 480 x 640 screen drawn like the contact list: a fill, then per row a row bitmap
// composed off screen (fill and text) and copied to the window in one transfer; forty rows.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace {

// 40 rows of 16 pixels fill the 640-pixel height exactly.
constexpr int kRows = 40;
constexpr int kRowHeight = 16;

// FullRepaint makes these and ListProc draws with them, so they must exist before the first
// UpdateWindow.
HDC rowDC = nullptr;
HBITMAP rowBitmap = nullptr;
HGDIOBJ oldBitmap = nullptr;

LRESULT ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Without this the text would paint its background colour over the row's fill.
    SetBkMode(rowDC, TRANSPARENT);
    for (int row = 0; row < kRows; ++row) {
        // Each row is drawn at the top of the same bitmap; only the copy moves it, row 3 to y =
        // 48.
        RECT area{0, 0, client.right, kRowHeight};
        FillRect(rowDC, &area, static_cast<HBRUSH>(GetStockObject(row % 2 ? WHITE_BRUSH : LTGRAY_BRUSH)));
        std::u16string text = u"Taro Yamada " + std::u16string(1, static_cast<char16_t>(u'A' + row % 26));
        DrawTextW(rowDC, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_NOPREFIX);
        BitBlt(dc, 0, row * kRowHeight, client.right, kRowHeight, rowDC, 0, 0, SRCCOPY);
    }
    EndPaint(window, &paint);
    return 0;
}

void FullRepaint(benchmark::State& state) {
    SetManualClock(true);
    CreateScreen(480, 640, 16);
    WNDCLASSW list{};
    list.lpfnWndProc = ListProc;
    list.lpszClassName = u"BenchList";
    RegisterClassW(&list);
    HWND window = CreateWindowExW(0, u"BenchList", u"Bench", WS_POPUP | WS_VISIBLE, 0, 0, 480, 640, nullptr,
                                  nullptr, nullptr, nullptr);
    HDC screen = GetDC(window);
    rowDC = CreateCompatibleDC(screen);
    // Made to match the screen, not `rowDC`: a new memory DC holds a monochrome bitmap, and one
    // matching it would lose the colours.
    rowBitmap = CreateCompatibleBitmap(screen, 480, kRowHeight);
    oldBitmap = SelectObject(rowDC, rowBitmap);
    ReleaseDC(window, screen);
    UpdateWindow(window);
    for (auto _ : state) {
        // A null rectangle marks the whole client area, with no erase since ListProc fills it;
        // UpdateWindow then paints within the iteration.
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(rowDC, oldBitmap);
    DeleteObject(rowBitmap);
    DeleteDC(rowDC);
    DestroyWindow(window);
    UnregisterClassW(u"BenchList", nullptr);
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
