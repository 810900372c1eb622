// Scrolling the contact list by a page: a 4100-row owner-data list view on a 480 x 640 screen, every
// visible row composed in a row bitmap with two lines of text and copied to the list, as the program's
// rows are.
#include <benchmark/benchmark.h>

#include "platform/base/clock.h"
#include "platform/base/wide.h"
#include "platform/controls/controls.h"
#include "platform/controls/listview.h"
#include "platform/controls/owner_draw.h"
#include "platform/gdi/gdi.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace {

// Times how fast an owner-drawn list scrolls, with nothing timed but the scroll and the repaint it
// causes. The benchmark builds a parent window, a row bitmap and the list once; the list then asks
// its parent for the row height and for the drawing of rows, and ParentProcedure passes the
// drawing on to DrawRow. gRowDC is shared between them and must hold the row bitmap before the
// first row is painted. gRowsDrawn is counted in DrawRow and read after the loop.
HDC gRowDC = nullptr;
long long gRowsDrawn = 0;

void DrawRow(const DRAWITEMSTRUCT& draw) {
    ++gRowsDrawn;
    const int width = draw.rcItem.right - draw.rcItem.left;
    const int height = draw.rcItem.bottom - draw.rcItem.top;
    const COLORREF face =
        (draw.itemState & ODS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor(draw.hDC);
    const RECT all{0, 0, width, height};
    SetBkColor(gRowDC, face);
    // Zero characters with ETO_OPAQUE draw no text and only fill the rectangle with the background
    // colour. The one bitmap serves row after row, so without this fill the previous row's text
    // would show through the transparent text below.
    ExtTextOutW(gRowDC, 0, 0, ETO_OPAQUE, &all, u"", 0, nullptr);
    SetBkMode(gRowDC, TRANSPARENT);
    WCHAR first[64];
    WCHAR second[64];
    WideFormat(first, 64, u"Contact number %d", static_cast<int>(draw.itemID));
    WideFormat(second, 64, u"Company %d Ltd.", static_cast<int>(draw.itemID % 97));
    // In an 81-pixel row this spans y 6 to 69: the first line sits at its top and DT_BOTTOM, which
    // needs DT_SINGLELINE, puts the second at its foot.
    RECT text{100, 6, width, height - 12};
    DrawTextW(gRowDC, first, -1, &text, DT_NOPREFIX | DT_SINGLELINE);
    DrawTextW(gRowDC, second, -1, &text, DT_NOPREFIX | DT_SINGLELINE | DT_BOTTOM);
    BitBlt(draw.hDC, draw.rcItem.left, draw.rcItem.top, width, height, gRowDC, 0, 0, SRCCOPY);
}

LRESULT ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        // The row bitmap is made 81 pixels high to match; change both together, or taller rows
        // lose their lower part.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 81;  // picture rows at scale 2
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void BM_ScrollContactListByAPage(benchmark::State& state) {
    SetManualClock(true);
    CreateScreen(480, 640, 16);
    RegisterCommonControls();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ParentProcedure;
    windowClass.lpszClassName = u"BenchParent";
    RegisterClassW(&windowClass);
    HWND parent = CreateWindowExW(0, u"BenchParent", u"Jvk", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    HDC screen = GetDC(nullptr);
    gRowDC = CreateCompatibleDC(screen);
    HBITMAP rowBitmap = CreateCompatibleBitmap(screen, 640, 81);
    SelectObject(gRowDC, rowBitmap);
    ReleaseDC(nullptr, screen);
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                WS_CHILD | WS_VISIBLE | WS_HSCROLL | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                    LVS_OWNERDATA | LVS_NOCOLUMNHEADER,
                                0, 66, 480, 640 - 52 - 66 - 52, parent, nullptr, nullptr, nullptr);
    LVCOLUMNW column{LVCF_FMT | LVCF_WIDTH, LVCFMT_LEFT, 80, nullptr, 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    // The second column takes what the first leaves, less the width of the vertical scroll bar.
    column.cx = 480 - 80 - GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    // An owner-data list stores no items: the count alone gives it 4100 rows to scroll.
    SendMessageW(list, LVM_SETITEMCOUNT, 4100, 0);
    SetFocus(list);
    Pump();
    const int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    int target = 0;
    // Rows painted while the window was set up must not enter the average.
    gRowsDrawn = 0;
    for (auto _ : state) {
        // With a page of 5 the targets run 5, 10 and so on to 4095, then wrap to 0, one long jump
        // back to the top.
        target = (target + page) % 4100;
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(target), FALSE);
        // Paints at once, inside the timed pass, instead of leaving WM_PAINT for a message loop
        // that does not run here.
        UpdateWindow(list);
    }
    state.counters["rows_per_page"] =
        benchmark::Counter(static_cast<double>(gRowsDrawn), benchmark::Counter::kAvgIterations);
    DestroyWindow(parent);
    // The DC goes before the bitmap, because a bitmap still selected into a DC cannot be deleted.
    DeleteDC(gRowDC);
    DeleteObject(rowBitmap);
    // The library may call this function several times while it settles the iteration count, so
    // the class name must be free again for the next call.
    UnregisterClassW(u"BenchParent", nullptr);
}
BENCHMARK(BM_ScrollContactListByAPage)->Unit(benchmark::kMillisecond);

}  // namespace
