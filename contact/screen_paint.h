// Painting shared by the contact and detail windows: their identical name headers, and the pieces every
// row of their lists has (the row surface, the fill, the separator).
#pragma once

#include "platform/base/types.h"

struct DRAWITEMSTRUCT;

inline constexpr COLORREF HeaderBackground = RGB(240, 240, 240);
inline constexpr COLORREF SeparatorColour = RGB(141, 164, 178);
inline constexpr COLORREF PictureFrameColour = RGB(255, 255, 255);

// The open contact's header composed on `surface` (ScreenExtent x NameHeaderHeight()) and copied to (0, 0)
// of `target`: background and separator, the picture (or the placeholder), the two name lines and the
// favourite mark. A header whose contact is gone shows the background and separator only.
void PaintNameHeader(HDC target, HBITMAP surface);
// A header window's paint message: PaintNameHeader between begin- and end-paint.
LRESULT PaintNameHeaderWindow(HWND header, HBITMAP surface);

// A row being drawn: a memory context holding the row surface, its area (0, 0, Width, Height), W being
// the item's width plus the vertical scroll bar's, and the row filled in the selection's colours.
// The destructor restores the item context's colours and deletes the memory context.
class RowCanvas {
public:
    RowCanvas(const DRAWITEMSTRUCT& item, HBITMAP surface);
    ~RowCanvas();
    RowCanvas(const RowCanvas&) = delete;
    RowCanvas& operator=(const RowCanvas&) = delete;

    HDC Context() const { return memory_; }
    INT Width() const { return width_; }
    INT Height() const { return height_; }
    // The separator along the row's last pixel line, past the scroll bar's width.
    void DrawSeparator() const;
    // Copies `width` x Height() to the item's top-left corner.
    void CopyToItem(INT width) const;

private:
    const DRAWITEMSTRUCT& item_;
    HDC memory_;
    HGDIOBJ previousSurface_;
    COLORREF itemText_;
    COLORREF itemBackground_;
    INT width_;
    INT height_;
};

// A solid one-pixel line from (x0, y) to (x1, y), the end excluded.
void DrawHorizontalLine(HDC dc, INT x0, INT x1, INT y, COLORREF colour);
