/*
 * Composes a name header or a list row in a memory context and copies the result to the screen in
 * one step, so no half-drawn state shows. The caller owns the surface bitmap, which stays selected
 * only during a header's painting or a RowCanvas's life. A row is filled by the constructor, drawn
 * through Context() and shown by CopyToItem.
 */
#include "contact/screen_paint.h"

#include <iterator>

#include "app/main_window.h"
#include "app/metrics.h"
#include "browse/main_list.h"
#include "contact/contact_screen.h"
#include "contact/screen_frame.h"
#include "platform/controls/owner_draw.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "store/contact_tables.h"
#include "store/pictures.h"

namespace {

constexpr std::size_t NameLineCapacity = 256;

struct Picture {
    HDC source;
    INT width;
    INT height;
};

// Copies the picture centred into the 34 x 34 box at (5, 3) and outlines it in white, one pixel larger
// on a side whose length is odd, as the main list's picture rows do.
void DrawFramedPicture(HDC dc, const Picture& picture) {
    const INT s = ScaleFactor;
    // Integer division rounds the margin down: at ScaleFactor 1 a picture 33 wide gets dx 0 and
    // covers x 5 to 37 while the frame's right edge is at 38; one 30 wide gets dx 2 and both end
    // at 36.
    const INT dx = (34 * s - picture.width) / 2;
    const INT dy = (34 * s - picture.height) / 2;
    BitBlt(dc, 5 * s + dx, 3 * s + dy, picture.width, picture.height, picture.source, 0, 0, SRCCOPY);
    // Polyline does not close a figure, so the first corner is repeated at the end.
    const POINT corners[] = {{5 * s + dx, 3 * s + dy},
                             {39 * s - dx - 1, 3 * s + dy},
                             {39 * s - dx - 1, 37 * s - dy - 1},
                             {5 * s + dx, 37 * s - dy - 1},
                             {5 * s + dx, 3 * s + dy}};
    HPEN pen = CreatePen(PS_SOLID, 1, PictureFrameColour);
    HGDIOBJ previous = SelectObject(dc, pen);
    Polyline(dc, corners, static_cast<int>(std::size(corners)));
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void DrawContactPicture(HDC dc, const ContactRecord& record) {
    if (record.Picture != nullptr) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, record.Picture);
        DrawFramedPicture(dc, Picture{source, record.PictureWidth, record.PictureHeight});
        // The bitmap stays with the record, so it is taken out of the temporary context, free to
        // be selected again at the next paint.
        SelectObject(source, previous);
        DeleteDC(source);
    } else if (DefaultPictureDC != nullptr) {
        DrawFramedPicture(dc, Picture{DefaultPictureDC, DefaultPictureWidth, DefaultPictureHeight});
    } else {
        DrawIcon(dc, 6 * ScaleFactor, 4 * ScaleFactor, PicturePlaceholderIcon);
    }
}

void DrawNameLines(HDC dc, UINT position) {
    WCHAR line1[NameLineCapacity] = {};
    WCHAR line2[NameLineCapacity] = {};
    GetRowTexts(position, line1, line2, NameLineCapacity, false);
    RECT text{50 * ScaleFactor, 3 * ScaleFactor, GetSystemMetrics(SM_CXSCREEN), 34 * ScaleFactor};
    DrawTextW(dc, line1, -1, &text, DT_SINGLELINE | DT_NOPREFIX);
    // DT_BOTTOM works only with DT_SINGLELINE. Both lines share one rectangle, the first at its
    // top and this one at its bottom.
    DrawTextW(dc, line2, -1, &text, DT_SINGLELINE | DT_NOPREFIX | DT_BOTTOM);
}

}  // namespace

void DrawHorizontalLine(HDC dc, INT x0, INT x1, INT y, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x0, y, nullptr);
    LineTo(dc, x1, y);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void PaintNameHeader(HDC target, HBITMAP surface) {
    HDC dc = CreateCompatibleDC(target);
    HGDIOBJ previousSurface = SelectObject(dc, surface);
    SetBkMode(dc, TRANSPARENT);
    const INT height = NameHeaderHeight();

    const RECT all{0, 0, ScreenExtent, height};
    HBRUSH background = CreateSolidBrush(HeaderBackground);
    FillRect(dc, &all, background);
    DeleteObject(background);
    DrawHorizontalLine(dc, 0, ScreenExtent, height - 1, SeparatorColour);

    UINT position = 0;
    if (OpenContactPosition(&position)) {
        const ContactRecord& record = ContactTable[position];
        DrawContactPicture(dc, record);
        DrawNameLines(dc, position);
        // Drawn after the name lines, whose rectangle runs to the screen's edge, so the mark lies
        // over a long name.
        if (record.IsFavorite == 1) {
            DrawIcon(dc, GetSystemMetrics(SM_CXSCREEN) - 18 * ScaleFactor, 3 * ScaleFactor,
                     FavoriteHeaderIcon);
        }
    }
    BitBlt(target, 0, 0, ScreenExtent, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, previousSurface);
    DeleteDC(dc);
}

LRESULT PaintNameHeaderWindow(HWND header, HBITMAP surface) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(header, &paint);
    // Without a surface nothing is drawn, but the begin and end calls still validate the window;
    // otherwise paint messages would keep coming.
    if (dc != nullptr && surface != nullptr) PaintNameHeader(dc, surface);
    EndPaint(header, &paint);
    return 0;
}

// Members are initialised in declaration order, and previousSurface_ needs memory_ to exist. An
// item 227 wide beside a scroll bar of 13 gives a width of 240, which the surface has to hold.
// item_ is a reference, so the structure must outlive the canvas.
RowCanvas::RowCanvas(const DRAWITEMSTRUCT& item, HBITMAP surface)
    : item_(item),
      memory_(CreateCompatibleDC(item.hDC)),
      previousSurface_(SelectObject(memory_, surface)),
      itemText_(GetTextColor(item.hDC)),
      itemBackground_(GetBkColor(item.hDC)),
      width_(item.rcItem.right + GetSystemMetrics(SM_CXVSCROLL) - item.rcItem.left),
      height_(item.rcItem.bottom - item.rcItem.top) {
    SetBkMode(memory_, TRANSPARENT);
    COLORREF fill = itemBackground_;
    if (item.itemState & ODS_SELECTED) {
        SetTextColor(memory_, GetSysColor(COLOR_HIGHLIGHTTEXT));
        fill = GetSysColor(COLOR_HIGHLIGHT);
    }
    const RECT area{0, 0, width_, height_};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(memory_, &area, brush);
    DeleteObject(brush);
}

RowCanvas::~RowCanvas() {
    SetTextColor(memory_, itemText_);
    SetBkColor(memory_, itemBackground_);
    SelectObject(memory_, previousSurface_);
    DeleteDC(memory_);
}

void RowCanvas::DrawSeparator() const {
    DrawHorizontalLine(memory_, 0, width_ + GetSystemMetrics(SM_CXVSCROLL), height_ - 1, SeparatorColour);
}

void RowCanvas::CopyToItem(INT width) const {
    // The canvas counts from (0, 0) wherever the row lies in the list, so the item's corner is
    // added only here.
    BitBlt(item_.hDC, item_.rcItem.left, item_.rcItem.top, width, height_, memory_, 0, 0, SRCCOPY);
}
