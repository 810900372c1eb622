// Painting the index tab strip: the caption, the button picture, the base line and the tabs of the mode,
// composed in the strip bitmap and copied to the window in one transfer.
#include "app/main_window.h"
#include "app/metrics.h"
#include "browse/tab_strip.h"
#include "browse/tab_strip_layout.h"
#include "index/tab_index.h"
#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "store/contact_tables.h"

namespace {

constexpr const WCHAR* kFaceName = u"Tahoma";
constexpr int kCaptionPoints = 10;
constexpr int kLetterTabPoints = 8;
constexpr int kCategoryTabPoints = 11;

constexpr COLORREF kStripBackground = RGB(236, 233, 216);
constexpr COLORREF kCaptionText = RGB(128, 128, 128);
constexpr COLORREF kOutline = RGB(141, 164, 178);
constexpr COLORREF kCurrentFace = RGB(255, 255, 255);
constexpr COLORREF kCurrentLabel = RGB(64, 64, 64);
constexpr COLORREF kOtherFace = RGB(240, 240, 240);
constexpr COLORREF kOtherLabel = RGB(128, 128, 128);

constexpr INT kCurrentTabTop = 15;  // x ScaleFactor
constexpr INT kOtherTabTop = 17;    // x ScaleFactor: the other tabs stand lower than the current one

constexpr const WCHAR* kLetterLabels[TabCount] = {u"ABC", u"DEF", u"GHI", u"JKL", u"MNO", u"PQR",
                                                  u"STU", u"VWX", u"YZ",  u" # ", u"All", u"Fav"};
constexpr const WCHAR* kCaptionPrefix = u"Category : ";
constexpr const WCHAR* kCategoryCaption = u"Category";

constexpr UINT kCaptionFlags = DT_NOPREFIX | DT_NOCLIP;
// Labels are single lines: the device centres text vertically only for a single line.
constexpr UINT kLabelFlags = DT_NOPREFIX | DT_NOCLIP | DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// FillRect leaves out the right and bottom edges, so the rectangles here end one pixel past the
// last one painted.
void Fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LineTo leaves out its end point: a line from x = 1 to x = 19 colours columns 1 to 18. The tab
// outlines below count on this. The colour is that of the pen the caller has selected.
void Line(HDC dc, INT x1, INT y1, INT x2, INT y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Text in `font`, selected for the call only.
void DrawInFont(HDC dc, HFONT font, COLORREF colour, const WCHAR* text, RECT rect, UINT flags) {
    // The previous font goes back before returning, because the callers delete theirs afterwards
    // and a font must not be deleted while a DC holds it.
    HGDIOBJ previous = SelectObject(dc, font);
    SetTextColor(dc, colour);
    DrawTextW(dc, text, -1, &rect, flags);
    SelectObject(dc, previous);
}

void PaintCaption(HDC dc, INT extent, INT height) {
    // Room for the prefix, which has 11 characters, plus a name of full length.
    WCHAR caption[64 + CategoryNameCapacity];
    if (InCategoryMode()) {
        WideCopy(caption, std::size(caption), kCategoryCaption);
    } else {
        WCHAR name[CategoryNameCapacity];
        // A filter whose category has gone becomes no filter here; the saved name stays until a new choice.
        // Only a change is stored: the loader still reads the filter while the strip repaints during
        // start-up.
        const UINT shown = GetCategoryName(CategoryFilter, name, std::size(name));
        if (shown != CategoryFilter) CategoryFilter = shown;
        WideFormat(caption, std::size(caption), u"%s%s", kCaptionPrefix, name);
    }
    HFONT font = CreatePointFont(dc, kFaceName, kCaptionPoints, FW_DONTCARE);
    DrawInFont(dc, font, kCaptionText, caption, RECT{2 * ScaleFactor, 0, extent, height}, kCaptionFlags);
    DeleteObject(font);
}

void PaintButtons(HDC dc, INT screenWidth) {
    // Without the button picture the caption line keeps its plain background, though OnCaptionTap
    // still answers taps there.
    if (ButtonStripDC == nullptr) return;
    const INT s = ScaleFactor;
    // The copy isn't scaled, so ButtonStripDC must already hold the picture at ScaleFactor size.
    // It fills rows 1 to 16 * s - 1, which reach the top of the current letter tab at 15 * s; the
    // tabs are painted later and win where they overlap.
    BitBlt(dc, screenWidth - ButtonStripWidth * s, 1, ButtonStripWidth * s, 16 * s - 1, ButtonStripDC, 0, 0,
           SRCCOPY);
}

void PaintCurrentLetterTab(HDC dc, HFONT font, INT x, INT w, INT bottom, const WCHAR* label) {
    const INT top = kCurrentTabTop * ScaleFactor;
    // The top line starts one pixel in from the left side and the sides start one row lower, which
    // leaves the corners open and makes them look rounded. For x = 0 and w = 20 the sides stand in
    // columns 0 and 19, and the face fills columns 1 to 18.
    Line(dc, x + 1, top, x + w - 1, top);
    Line(dc, x + w - 1, top + 1, x + w - 1, bottom);
    Line(dc, x, top + 1, x, bottom);
    const RECT face{x + 1, top + 1, x + w - 1, bottom};
    Fill(dc, face, kCurrentFace);  // over the base line: the tab opens into the list
    DrawInFont(dc, font, kCurrentLabel, label, face, kLabelFlags);
}

void PaintOtherLetterTab(HDC dc, HFONT font, INT x, INT w, INT bottom, const WCHAR* label) {
    const INT top = kOtherTabTop * ScaleFactor;
    Line(dc, x + 1, top, x + w - 2, top);
    // The right side stands one column further left than on the current tab, leaving a gap before
    // the next tab. For x = 0 and w = 20 it is column 18, and column 19 stays background.
    Line(dc, x + w - 2, top + 1, x + w - 2, bottom);
    Line(dc, x, top + 1, x, bottom);
    // Ends at bottom - 1, which keeps the base line in the last row visible. That line is what
    // separates these tabs from the list, unlike the current one.
    Fill(dc, RECT{x + 1, top + 1, x + w - 3, bottom - 1}, kOtherFace);
    DrawInFont(dc, font, kOtherLabel, label, RECT{x + 1, top + 1, x + w - 2, bottom - 1}, kLabelFlags);
}

void PaintLetterTabs(HDC dc, INT screenWidth, INT bottom) {
    const LetterTabPlaces tabs = LetterTabsFor(screenWidth);
    // One font serves all the labels and is deleted after the loop, when DrawInFont has taken it
    // out of the DC again.
    HFONT font = CreatePointFont(dc, kFaceName, kLetterTabPoints, FW_DONTCARE);
    for (UINT i = 0; i < TabCount; ++i) {
        const INT x = tabs.FirstX + static_cast<INT>(i) * tabs.Width;
        if (i == CurrentTab) {
            PaintCurrentLetterTab(dc, font, x, tabs.Width, bottom, kLetterLabels[i]);
        } else {
            PaintOtherLetterTab(dc, font, x, tabs.Width, bottom, kLetterLabels[i]);
        }
    }
    DeleteObject(font);
}

const WCHAR* CategoryTabLabel() {
    // Tested before the table lookup, so that this tab can't show a category's name. A tab number
    // beyond the table gives an empty label instead of reading past its end.
    if (CurrentTab == NoCategoryTab) return NoCategoryLabel;
    return CurrentTab < CategoryCapacity ? CategoryTable[CurrentTab].Name : u"";
}

void PaintCategoryTab(HDC dc, INT screenWidth, INT bottom) {
    // Category mode has a single tab, which spans the screen between two margins. At a width of
    // 240 and a ScaleFactor of 1 its sides are at 20 and 220 and the face fills columns 21 to 219.
    // The fill runs down to the last row and so covers the base line, as for the current letter
    // tab.
    const INT left = CategoryTabMargin * ScaleFactor;
    const INT right = screenWidth - CategoryTabMargin * ScaleFactor;
    const INT top = kOtherTabTop * ScaleFactor;
    Line(dc, left + 1, top, right, top);
    Line(dc, right, top + 1, right, bottom);
    Line(dc, left, top + 1, left, bottom);
    const RECT face{left + 1, top + 1, right, bottom};
    Fill(dc, face, kCurrentFace);
    HFONT font = CreatePointFont(dc, kFaceName, kCategoryTabPoints, FW_DONTCARE);
    DrawInFont(dc, font, kCurrentLabel, CategoryTabLabel(), face, kLabelFlags);
    DeleteObject(font);
}

}  // namespace

HFONT CreatePointFont(HDC dc, const WCHAR* face, int points, LONG weight) {
    LOGFONTW font{};
    // A negative height asks for the height of the characters, without the internal leading a
    // positive one would include. Multiplying first keeps the precision: 8 points at 96 dpi is 768
    // / 72, truncated to 10, so the height is -10.
    font.lfHeight = -(points * GetDeviceCaps(dc, LOGPIXELSY) / 72);
    font.lfWeight = weight;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    WideCopy(font.lfFaceName, LF_FACESIZE, face);
    return CreateFontIndirectW(&font);
}

// With twelve tabs on a 250-pixel screen a tab is 20 wide, 10 pixels are left over and the first
// tab starts at 5. Painting and tap handling both use this result, which keeps taps in line with
// the picture.
LetterTabPlaces LetterTabsFor(INT screenWidth) {
    const INT width = screenWidth / static_cast<INT>(TabCount);
    return LetterTabPlaces{width, (screenWidth - static_cast<INT>(TabCount) * width) / 2};
}

UINT LetterTabAt(INT screenWidth, INT x) {
    const LetterTabPlaces tabs = LetterTabsFor(screenWidth);
    // The boundary is the first column beyond a tab. With tabs 20 wide from x = 5, the boundaries
    // are 25, 45 and so on, so x = 27 gives tab 1. An x in the left margin gives tab 0, and one in
    // the right margin falls through to the last tab.
    INT boundary = tabs.FirstX + tabs.Width;
    for (UINT i = 0; i < TabCount; ++i, boundary += tabs.Width) {
        if (x < boundary) return i;
    }
    return TabCount - 1;
}

void PaintTabStrip(HDC dc, HBITMAP strip) {
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) return;
    // A bitmap can be selected into one DC at a time, and this one outlives the call, so it is
    // taken out again before the memory DC is deleted.
    HGDIOBJ previousBitmap = SelectObject(memory, strip);
    const INT extent = ScreenExtent;
    const INT height = StripHeight * ScaleFactor;
    const INT screenWidth = GetSystemMetrics(SM_CXSCREEN);

    Fill(memory, RECT{0, 0, extent, height}, kStripBackground);
    // Text is drawn without a box of background colour behind it, so the tab faces and the strip
    // show through between the letters.
    SetBkMode(memory, TRANSPARENT);
    PaintCaption(memory, extent, height);
    PaintButtons(memory, screenWidth);
    HPEN outline = CreatePen(PS_SOLID, 1, kOutline);
    HGDIOBJ previousPen = SelectObject(memory, outline);
    // Drawn after the background and before the tabs, because the current tab has to paint over
    // it. The line spans the whole bitmap, while the tabs and buttons are placed by the screen's
    // width.
    Line(memory, 0, height - 1, extent, height - 1);
    if (InCategoryMode()) {
        PaintCategoryTab(memory, screenWidth, height);
    } else {
        PaintLetterTabs(memory, screenWidth, height);
    }
    // The pen must leave the DC before DeleteObject, which can't delete a selected pen.
    SelectObject(memory, previousPen);
    DeleteObject(outline);

    BitBlt(dc, 0, 0, extent, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
}
