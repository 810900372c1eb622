// Painting one row of the main contact list: composed in the row bitmap (face, texts, picture box,
// favourite mark, separator) and copied to the list in one transfer. The selected row alone takes the
// system's highlight colours.
#include "app/main_window.h"
#include "app/metrics.h"
#include "browse/list_layout.h"
#include "browse/main_list.h"
#include "index/tab_index.h"
#include "platform/controls/owner_draw.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "settings/settings.h"
#include "store/contact_tables.h"
#include "store/pictures.h"

namespace {

// DrawListRow resolves the control's draw request to a contact record, and ComposeRow builds the
// row in a memory DC whose origin is the row's top-left corner. Later steps draw over earlier
// ones, so the face goes first and the favourite mark last. Settings.LIST_FORMAT chooses between a
// row with a picture and two lines and a simple row with one line. Positions are small design
// units multiplied by ScaleFactor. Objects selected into a DC are swapped out again before they or
// the DC are deleted.
constexpr COLORREF kSeparator = RGB(141, 164, 178);
constexpr COLORREF kPictureFrame = RGB(255, 255, 255);
constexpr COLORREF kUnselectedText = RGB(0, 0, 0);
constexpr std::size_t kLineCapacity = 256;

// In units of ScaleFactor.
constexpr INT kPictureSquare = 34;  // the picture box's square, top-left at (5, 3)
constexpr INT kPictureLeft = 5;
constexpr INT kPictureTop = 3;
// The picture box ends at 5 + 34 = 39 units, which leaves a gap of 11.
constexpr INT kPictureTextLeft = 50;
// Leaves room on the left for the favourite mark, which simple rows draw at 2 units.
constexpr INT kSimpleTextLeft = 20;
constexpr INT kTextTop = 3;
constexpr INT kFavoriteTop = 2;

struct RowGeometry {
    INT Width;  // reaches under the scroll bar
    INT Height;
    INT ScrollBar;  // V, the width of a vertical scroll bar
};

void Fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    // FillRect leaves out the right and bottom edges, so a rectangle from 0, 0 to Width, Height
    // covers exactly that many pixels.
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Text(HDC dc, const WCHAR* text, RECT rect, UINT flags) {
    DrawTextW(dc, text, -1, &rect, flags);
}

// A closed one-pixel outline on the outermost pixels of (left, top)-(right, bottom), both corners inside.
void Outline(HDC dc, INT left, INT top, INT right, INT bottom) {
    HPEN pen = CreatePen(PS_SOLID, 1, kPictureFrame);
    HGDIOBJ previous = SelectObject(dc, pen);
    // Polyline does not close a figure itself, so the first corner is repeated at the end.
    const POINT corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    Polyline(dc, corners, static_cast<int>(std::size(corners)));
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// 33 becomes 34, and 34 stays as it is.
INT Even(INT size) {
    return size % 2 != 0 ? size + 1 : size;
}

// The picture, centred in the square at its own size, in a box of even sides outlined in white.
void DrawPicture(HDC dc, HDC source, INT width, INT height) {
    const INT s = ScaleFactor;
    // At scale 1 a picture 30 wide starts at 5 + (34 - 30) / 2 = 7.
    const INT x = kPictureLeft * s + (kPictureSquare * s - width) / 2;
    const INT y = kPictureTop * s + (kPictureSquare * s - height) / 2;
    BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
    // With even sides the outline covers the picture's own outermost pixels. A picture 33 wide
    // gets a box of 34, so its right edge falls one pixel beyond the picture.
    Outline(dc, x, y, x + Even(width) - 1, y + Even(height) - 1);
}

void DrawSilhouette(HDC dc) {
    const INT s = ScaleFactor;
    if (PicturePlaceholderIcon != nullptr) DrawIcon(dc, 6 * s, 4 * s, PicturePlaceholderIcon);
    Outline(dc, kPictureLeft * s, kPictureTop * s, (kPictureLeft + kPictureSquare) * s - 1,
            (kPictureTop + kPictureSquare) * s - 1);
}

// The contact's own picture comes first, then the shared default, then the silhouette. A contact's
// bitmap needs a temporary DC to be copied from, while the default already has one in
// DefaultPictureDC.
void DrawPictureBox(HDC dc, const ContactRecord& contact) {
    if (contact.Picture != nullptr) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, contact.Picture);
        DrawPicture(dc, source, contact.PictureWidth, contact.PictureHeight);
        SelectObject(source, previous);
        DeleteDC(source);
    } else if (DefaultPicture != nullptr && DefaultPictureDC != nullptr) {
        DrawPicture(dc, DefaultPictureDC, DefaultPictureWidth, DefaultPictureHeight);
    } else {
        DrawSilhouette(dc);
    }
}

void DrawPictureRow(HDC dc, const ContactRecord& contact, const RowGeometry& row, const WCHAR* line1,
                    const WCHAR* line2) {
    const INT s = ScaleFactor;
    RECT texts{kPictureTextLeft * s, kTextTop * s, row.Width, row.Height - 6 * s};
    RECT first = texts;
    if (contact.IsFavorite == 1) first.right = row.Width - 20 * s - row.ScrollBar;
    Text(dc, line1, first, DT_NOPREFIX | DT_SINGLELINE);
    // DT_BOTTOM takes effect only together with DT_SINGLELINE. DT_NOPREFIX keeps an "&" in a name
    // as a plain character.
    Text(dc, line2, texts, DT_NOPREFIX | DT_SINGLELINE | DT_BOTTOM);
    DrawPictureBox(dc, contact);
}

void DrawSimpleRow(HDC dc, const RowGeometry& row, const WCHAR* line1) {
    const INT s = ScaleFactor;
    Text(dc, line1, RECT{kSimpleTextLeft * s, kTextTop * s, row.Width, row.Height - 4 * s},
         DT_NOPREFIX | DT_SINGLELINE);
}

void DrawSeparator(HDC dc, const RowGeometry& row) {
    HPEN pen = CreatePen(PS_SOLID, 1, kSeparator);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, 0, row.Height - 1, nullptr);
    // The line runs on past row.Width, but DrawListRow copies only row.Width pixels.
    LineTo(dc, row.Width + row.ScrollBar, row.Height - 1);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void DrawFavoriteMark(HDC dc, const RowGeometry& row, bool pictureRows, bool selected) {
    const INT s = ScaleFactor;
    HICON mark = selected ? FavoriteSelectedIcon : FavoriteUnselectedIcon;
    if (mark == nullptr) return;
    // In a picture row 240 wide with a 13-pixel scroll bar at scale 1, the mark starts at 240 - 18
    // - 13 = 209, clear of the bar.
    const INT x = pictureRows ? row.Width - 18 * s - row.ScrollBar : 2 * s;
    DrawIcon(dc, x, kFavoriteTop * s, mark);
}

void ComposeRow(HDC dc, const DRAWITEMSTRUCT& item, const ContactRecord& contact, UINT position,
                const RowGeometry& row) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : kUnselectedText);
    // The bitmap still holds the row painted before, so the whole face is filled before anything
    // else is drawn. The unselected colour is read from the control's DC, because the memory DC
    // has a background colour of its own.
    Fill(dc, RECT{0, 0, row.Width, row.Height},
         selected ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor(item.hDC));

    WCHAR line1[kLineCapacity];
    WCHAR line2[kLineCapacity];
    GetRowTexts(position, line1, line2, kLineCapacity, true);
    const bool pictureRows = Settings.LIST_FORMAT != 0;
    if (pictureRows) {
        DrawPictureRow(dc, contact, row, line1, line2);
    } else {
        DrawSimpleRow(dc, row, line1);
    }
    DrawSeparator(dc, row);
    if (contact.IsFavorite == 1) DrawFavoriteMark(dc, row, pictureRows, selected);
}

}  // namespace

void DrawListRow(const DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->CtlType != ODT_LISTVIEW || RowBitmap == nullptr) return;
    // CurrentTab is checked first because it indexes TabIndex. A request for a row beyond the
    // tab's present count draws nothing.
    if (CurrentTab >= TabListCount || item->itemID >= TabIndex[CurrentTab].Count) return;
    const UINT position = RecordAt(CurrentTab, item->itemID);
    // Keeps the ContactTable lookup below within the table.
    if (position >= ContactCapacity) return;

    const INT scrollBar = GetSystemMetrics(SM_CXVSCROLL);
    // The two columns together end one scroll bar's width short of the client area, so adding that
    // width back takes the row to the right edge.
    const RowGeometry row{item->rcItem.right + scrollBar - item->rcItem.left,
                          item->rcItem.bottom - item->rcItem.top, scrollBar};
    HDC memory = CreateCompatibleDC(item->hDC);
    if (memory == nullptr) return;
    HGDIOBJ previous = SelectObject(memory, RowBitmap);
    ComposeRow(memory, *item, ContactTable[position], position, row);
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, row.Width, row.Height, memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so RowBitmap has to be released here
    // for the next row.
    SelectObject(memory, previous);
    DeleteDC(memory);
}
