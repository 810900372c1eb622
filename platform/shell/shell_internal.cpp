/*
 * Helpers the shell's windows build on: registering a window class, measuring and drawing in the
 * system font, and publishing the soft keys of the shell's dialogs. The measuring functions work
 * on a temporary memory DC, so they need no window. The drawing functions put back what they
 * change in the caller's DC.
 */
#include "platform/shell/shell_internal.h"

#include <algorithm>
#include <string_view>

#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"

namespace shell {

bool EnsureWindowClass(LPCWSTR name, WNDPROC procedure) {
    WNDCLASSW existing{};
    if (GetClassInfoW(nullptr, name, &existing)) return true;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    windowClass.cbWndExtra = 8;
    // If registration fails because the class appeared in the meantime, the second lookup still
    // reports success.
    return RegisterClassW(&windowClass) != 0 || GetClassInfoW(nullptr, name, &existing);
}

int Scale() {
    return controls::ThemeScale();
}

int SystemLineHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(dc, controls::SystemFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    if (before) SelectObject(dc, before);
    DeleteDC(dc);
    // The floor of 8 also covers a failed metrics call, which leaves the height at zero.
    return std::max<int>(metrics.tmHeight, 8);
}

int SystemTextWidth(const std::u16string& text) {
    if (text.empty()) return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(dc, controls::SystemFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (before) SelectObject(dc, before);
    DeleteDC(dc);
    return size.cx;
}

void DrawTick(HDC dc, const RECT& r, COLORREF colour) {
    const int s = Scale();
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ before = SelectObject(dc, pen);
    // Each pass draws the tick one pixel lower, making it 2 * s pixels thick. LineTo leaves out
    // its end point, hence the extra pixel: at scale 1 around (10, 10) the first pass aims at (14,
    // 6) and last paints (13, 7).
    for (int t = 0; t < 2 * s; ++t) {
        MoveToEx(dc, cx - 3 * s, cy - s + t, nullptr);
        LineTo(dc, cx - s, cy + s + t);
        LineTo(dc, cx + 3 * s + 1, cy - 3 * s + t - 1);
    }
    // The pen has to leave the DC before it is deleted.
    if (before) SelectObject(dc, before);
    DeleteObject(pen);
}

void DrawLabel(HDC dc, const std::u16string& text, RECT rect, COLORREF colour, UINT format) {
    HGDIOBJ before = SelectObject(dc, controls::SystemFont());
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              format | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    SetTextColor(dc, ink);
    SetBkMode(dc, mode);
    if (before) SelectObject(dc, before);
}

// Right and bottom edges are outside, so a point on the border of two adjoining rectangles belongs
// to one of them.
bool PointIn(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

HINSTANCE ShellInstance() {
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x00050000));
}

void RegisterShellResources() {
    // Static storage keeps the bytes alive after the call returns.
    static constexpr std::string_view kDialogBar = "BUTTON 1 \"OK\"\nBUTTON 2 \"Cancel\"\n";
    RegisterResource(ShellInstance(), RT_RCDATA, MAKEINTRESOURCEW(static_cast<WORD>(kDialogBarId)),
                     kDialogBar.data(), kDialogBar.size());
}

}  // namespace shell
