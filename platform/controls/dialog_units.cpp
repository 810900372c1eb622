/*
 * Measures a dialog font to get its base units and scales dialog unit rectangles to pixels with
 * them.
 */
#include "platform/controls/dialog_units.h"

#include "platform/gdi/gdi.h"

namespace controls {

DialogBaseUnits BaseUnitsOfFont(HFONT font) {
    static constexpr WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    DialogBaseUnits base{4, 8};  // what a context that cannot measure gives: one unit a pixel
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return base;
    HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (GetTextExtentPoint32W(dc, kLetters, 52, &extent) && GetTextMetricsW(dc, &metrics) && extent.cx > 0) {
        // Rounds the average of 52 letters to the nearest pixel: 338 / 26 = 13, then 14 / 2 = 7
        // for 6.5.
        base.x = (extent.cx / 26 + 1) / 2;
        base.y = metrics.tmHeight;
    }
    if (before) SelectObject(dc, before);
    DeleteDC(dc);
    return base;
}

RECT DialogUnitsToPixels(int x, int y, int cx, int cy, DialogBaseUnits base) {
    const int left = MulDiv(x, base.x, 4);
    const int top = MulDiv(y, base.y, 8);
    // Sizes are scaled apart from positions, so equal controls stay equally large wherever they
    // stand.
    return RECT{left, top, left + MulDiv(cx, base.x, 4), top + MulDiv(cy, base.y, 8)};
}

}  // namespace controls
