// The repaint of a 480 x 640 16-bit screen as the contact list does it: a fill, then per row a fill of a
// memory row bitmap, two lines of Tahoma at 192 pixels per inch, a separator and one transfer to the screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

// Times the repaint of a whole list screen in memory. The surface, the row bitmap and the drawing
// objects are made once; a timed pass fills the screen, then composes the rows one after another
// in the same bitmap and copies each to its place.
constexpr int kWidth = 480;
constexpr int kHeight = 640;
constexpr int kRows = 20;
// 640 / 20 gives 32 with no remainder, so the rows cover the screen exactly.
constexpr int kRowHeight = kHeight / kRows;

void ListRepaint(benchmark::State& state) {
    auto screen = std::make_shared<gdi::Surface>(kWidth, kHeight, 16);
    gdi::SetScreenSurface(screen);
    HDC screenDc = gdi::CreateSurfaceDC(screen, POINT{0, 0}, {RECT{0, 0, kWidth, kHeight}});
    HDC rowDc = CreateCompatibleDC(screenDc);
    HBITMAP rowBitmap = CreateCompatibleBitmap(screenDc, kWidth, kRowHeight);
    HGDIOBJ previousBitmap = SelectObject(rowDc, rowBitmap);
    LOGFONTW logFont{};
    // A negative height asks for character height without internal leading: 9 points at 192 pixels
    // per inch give -24.
    logFont.lfHeight = -MulDiv(9, GetDeviceCaps(rowDc, LOGPIXELSY), 72);
    WideCopy(logFont.lfFaceName, LF_FACESIZE, u"Tahoma");
    HFONT font = CreateFontIndirectW(&logFont);
    HGDIOBJ previousFont = SelectObject(rowDc, font);
    HPEN separator = CreatePen(PS_SOLID, 1, RGB(141, 164, 178));
    HGDIOBJ previousPen = SelectObject(rowDc, separator);
    HBRUSH face = CreateSolidBrush(RGB(255, 255, 255));
    SetBkMode(rowDc, TRANSPARENT);
    WCHAR name[64];
    WCHAR number[64];
    for (auto _ : state) {
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(screenDc, &all, face);
        for (int row = 0; row < kRows; ++row) {
            const RECT rowArea{0, 0, kWidth, kRowHeight};
            // The text is drawn transparently, so the previous row must be wiped from the bitmap
            // first.
            FillRect(rowDc, &rowArea, face);
            WideFormat(name, 64, u"Contact %d Yamada Taro", row);
            WideFormat(number, 64, u"+81 90-1234-%04d", row);
            RECT text{8, 0, kWidth, kRowHeight / 2};
            DrawTextW(rowDc, name, -1, &text, DT_SINGLELINE | DT_NOPREFIX);
            text = RECT{8, kRowHeight / 2, kWidth, kRowHeight};
            DrawTextW(rowDc, number, -1, &text, DT_SINGLELINE | DT_NOPREFIX);
            // The separator lies on the row's last pixel line, y 31. LineTo leaves out its end
            // point, so ending at 480 still colours x 479.
            MoveToEx(rowDc, 0, kRowHeight - 1, nullptr);
            LineTo(rowDc, kWidth, kRowHeight - 1);
            // Row 3, for example, goes to y 96.
            BitBlt(screenDc, 0, row * kRowHeight, kWidth, kRowHeight, rowDc, 0, 0, SRCCOPY);
        }
        benchmark::DoNotOptimize(screen->Bits());
    }
    // The original objects are put back first, since a pen, font or bitmap still selected into a
    // DC must not be deleted.
    SelectObject(rowDc, previousPen);
    SelectObject(rowDc, previousFont);
    SelectObject(rowDc, previousBitmap);
    DeleteObject(separator);
    DeleteObject(face);
    DeleteObject(font);
    DeleteObject(rowBitmap);
    DeleteDC(rowDc);
    DeleteDC(screenDc);
    gdi::SetScreenSurface(nullptr);
}
BENCHMARK(ListRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
