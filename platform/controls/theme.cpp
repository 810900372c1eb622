// The phone's look of controls; see theme.h.
#include "platform/controls/theme.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"

namespace controls {

// There is no step between the two scales: 96 dpi or less gives 1, and anything above, such as
// 131, gives 2. A failed query that answers 0 also gives 1.
int ThemeScale() {
    const int dpi = GetDeviceCaps(nullptr, LOGPIXELSY);
    return dpi > 96 ? 2 : 1;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    // Empty and inverted rectangles draw nothing, so callers can pass the strips of a very small
    // box without checking them.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const COLORREF before = SetBkColor(dc, colour);
    ExtTextOutW(dc, rect.left, rect.top, ETO_OPAQUE, &rect, u"", 0, nullptr);
    // The background colour is put back, so a fill leaves the caller's context as it was.
    SetBkColor(dc, before);
}

// The side strips leave out the top and bottom rows, so in a box at least two pixels high and wide
// each edge pixel is painted once.
void DrawOutline(HDC dc, const RECT& r, COLORREF colour) {
    FillSolid(dc, {r.left, r.top, r.right, r.top + 1}, colour);
    FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
    FillSolid(dc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, colour);
    FillSolid(dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, colour);
}

// The strips share out the corners: top right and bottom left are shadow, bottom right is
// highlight.
void DrawSunkenFrame(HDC dc, const RECT& r) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    FillSolid(dc, {r.left, r.top, r.right, r.top + 1}, shadow);
    FillSolid(dc, {r.left, r.top + 1, r.left + 1, r.bottom}, shadow);
    FillSolid(dc, {r.left + 1, r.bottom - 1, r.right, r.bottom}, light);
    FillSolid(dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, light);
}

RECT DrawPopupFrame(HDC dc, const RECT& rect, COLORREF face) {
    DrawOutline(dc, rect, GetSysColor(COLOR_WINDOWFRAME));
    const RECT inside{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    FillSolid(dc, inside, face);
    return inside;
}

void DrawPushButtonFace(HDC dc, const RECT& rect, LPCWSTR text, bool pressed, bool isDefault, bool focused) {
    const COLORREF face = GetSysColor(pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    const COLORREF ink = GetSysColor(pressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    DrawOutline(dc, rect, frame);
    RECT inside{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    // The second outline takes one more pixel from each side: a button from 0 to 60 has its face
    // and text between 2 and 58 instead of 1 and 59.
    if (isDefault || focused) {
        DrawOutline(dc, inside, frame);
        inside = {inside.left + 1, inside.top + 1, inside.right - 1, inside.bottom - 1};
    }
    FillSolid(dc, inside, face);
    // The face is already filled, so the text is drawn without a background; mode and text colour
    // are put back afterwards.
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF before = SetTextColor(dc, ink);
    DrawTextW(dc, text ? text : u"", -1, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, before);
    SetBkMode(dc, mode);
}

void DrawCheckMark(HDC dc, const RECT& box, bool checked) {
    DrawOutline(dc, box, GetSysColor(COLOR_WINDOWFRAME));
    const RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    FillSolid(dc, inside, GetSysColor(COLOR_WINDOW));
    if (!checked) return;
    // A tick of two strokes, three pixels thick at 96 dpi, scaled with the box.
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const int w = inside.right - inside.left;
    const int h = inside.bottom - inside.top;
    // In a box of 22 pixels the inside is 20 by 20: the strokes are 3 thick, start at x = 4, turn
    // at x = 8, y = 15 and end before x = 17, counted from the inside's corner.
    const int thickness = std::max(w / 6, 1);
    const int downX = inside.left + w / 5;
    const int bottomX = inside.left + w * 2 / 5;
    const int bottomY = inside.top + h * 3 / 4;
    // Both strokes are built from one-pixel columns that reach upwards from y. This one goes down
    // a pixel per column, from y = 11 to 14 in the example, and the next climbs from 15 to 7.
    for (int x = downX; x < bottomX; ++x) {
        const int y = bottomY - (bottomX - x);
        FillSolid(dc, {x, y - thickness + 1, x + 1, y + 1}, ink);
    }
    const int endX = inside.right - w / 6;
    for (int x = bottomX; x < endX; ++x) {
        const int y = bottomY - (x - bottomX);
        FillSolid(dc, {x, y - thickness + 1, x + 1, y + 1}, ink);
    }
}

void DrawArrowGlyph(HDC dc, const RECT& rect, ArrowDirection direction, COLORREF colour) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    // A 15 by 15 rectangle gives 5 rows around the centre 7, 7. Pointing up, the tip is at y = 5
    // and the last row, at y = 9, is 9 pixels long, from x = 3 to 11. Even a tiny rectangle gets
    // one pixel.
    const int size = std::max(std::min(w, h) / 3, 1);  // rows of the triangle
    const int cx = rect.left + w / 2;
    const int cy = rect.top + h / 2;
    for (int i = 0; i < size; ++i) {
        // Row i is 2i + 1 pixels long, from the tip outwards.
        switch (direction) {
            case ArrowDirection::Up: {
                const int y = cy - size / 2 + i;
                FillSolid(dc, {cx - i, y, cx + i + 1, y + 1}, colour);
                break;
            }
            case ArrowDirection::Down: {
                const int y = cy + size / 2 - i;
                FillSolid(dc, {cx - i, y, cx + i + 1, y + 1}, colour);
                break;
            }
            case ArrowDirection::Left: {
                const int x = cx - size / 2 + i;
                FillSolid(dc, {x, cy - i, x + 1, cy + i + 1}, colour);
                break;
            }
            case ArrowDirection::Right: {
                const int x = cx + size / 2 - i;
                FillSolid(dc, {x, cy - i, x + 1, cy + i + 1}, colour);
                break;
            }
        }
    }
}

// The lock covers both lookup and creation, so two threads asking for the same font get one
// handle. Callers share that handle and must not delete it.
HFONT FontOfPoints(LPCWSTR face, int points) {
    static std::mutex mutex;
    static std::map<std::pair<std::u16string, int>, HFONT> fonts;
    const int dpi = GetDeviceCaps(nullptr, LOGPIXELSY);
    const std::u16string name = face ? face : u"Tahoma";
    std::lock_guard lock(mutex);
    // Size and resolution are packed into one number, so 8 points at 96 dpi is 8096 and at 192 dpi
    // 8192; a change of resolution gets a font of its own.
    auto& font = fonts[{name, points * 1000 + dpi}];
    // A failed creation leaves a null entry, so the next call for the same font tries again.
    if (font == nullptr) {
        LOGFONTW logical{};
        // A negative height asks for the character height without internal leading: 8 points at 96
        // dpi gives -11.
        logical.lfHeight = -MulDiv(points, dpi > 0 ? dpi : 96, 72);
        logical.lfWeight = FW_NORMAL;
        logical.lfCharSet = DEFAULT_CHARSET;
        WideCopy(logical.lfFaceName, LF_FACESIZE, name);
        font = CreateFontIndirectW(&logical);
    }
    return font;
}

HFONT SystemFont() {
    // A stock object belongs to the system, so callers have no need to delete it.
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

}  // namespace controls
