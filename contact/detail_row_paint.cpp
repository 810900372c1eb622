// One row of the detail window: the instant-messaging or web icon when the line has one, then the label
// and the value's lines, top-aligned and clipped to the row.
#include <cstddef>

#include "app/main_window.h"
#include "app/metrics.h"
#include "contact/detail_list.h"
#include "contact/screen_paint.h"
#include "platform/controls/owner_draw.h"
#include "platform/gdi/gdi.h"
#include "store/contact_tables.h"

void PaintDetailRow(const DRAWITEMSTRUCT& item, HBITMAP surface) {
    if (item.itemID >= DetailLines.DetailLineCount || surface == nullptr) return;
    const DetailLine& line = DetailLines.Lines[item.itemID];
    RowCanvas canvas(item, surface);
    HDC dc = canvas.Context();
    const INT s = ScaleFactor;
    const bool withIcon = line.Kind != DetailPlain;
    if (withIcon && line.Icon >= 0 && static_cast<UINT>(line.Icon) < DetailIconCount) {
        DrawIcon(dc, 14 * s, 11 * s, DetailIcons[line.Icon]);
    }
    WCHAR text[DetailDrawCapacity];
    DetailDrawText(item.itemID, text);
    RECT area{withIcon ? 50 * s : 5 * s, 3 * s, canvas.Width(), canvas.Height() - 6 * s};
    DrawTextW(dc, text, -1, &area, DT_NOPREFIX);
    canvas.DrawSeparator();
    canvas.CopyToItem(item.rcItem.right - item.rcItem.left);
}
