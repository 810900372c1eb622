// One row of the contact window's action list: the kind's icon, the label over the number or address as it
// will be used.
#include "contact/action_list.h"

#include <iterator>

#include "app/main_window.h"
#include "app/metrics.h"
#include "contact/dial_string.h"
#include "contact/screen_paint.h"
#include "platform/base/wide.h"
#include "platform/controls/owner_draw.h"
#include "platform/gdi/gdi.h"
#include "store/contact_tables.h"

namespace {

constexpr DWORD AssistantSlot = 11;
constexpr std::size_t RowTextCapacity = 256;

void ComposeLabel(const ActionEntry& entry, WCHAR* label, std::size_t capacity) {
    const WCHAR* slotLabel = entry.Slot < ActionCapacity ? ActionSlotTable[entry.Slot].Label : u"";
    if (entry.Slot == AssistantSlot) {
        WideFormat(label, capacity, u"%s%s", slotLabel, ActionList.AssistantName);
    } else {
        WideFormat(label, capacity, u"%s", slotLabel);
    }
}

// Phone rows show the number as it is dialled, text-message rows as it is messaged, mail rows as stored.
void ComposeShownText(UINT row, WCHAR* text, std::size_t capacity) {
    if (IsPhoneEntry(row)) {
        BuildDialString(DialPurpose::Dial, ActionList.Entries[row].Text, text, capacity);
    } else if (IsMessageEntry(row)) {
        BuildDialString(DialPurpose::Message, ActionList.Entries[row].Text, text, capacity);
    } else {
        WideCopy(text, capacity, ActionList.Entries[row].Text);
    }
}

}  // namespace

void PaintActionRow(const DRAWITEMSTRUCT& item, HBITMAP surface) {
    if (item.itemID >= ActionList.ActionCount || surface == nullptr) return;
    const ActionEntry& entry = ActionList.Entries[item.itemID];
    RowCanvas canvas(item, surface);
    HDC dc = canvas.Context();
    const INT s = ScaleFactor;
    if (entry.Icon < ActionIconCount) DrawIcon(dc, 14 * s, 11 * s, ActionIcons[entry.Icon]);

    WCHAR label[RowTextCapacity];
    WCHAR shown[RowTextCapacity];
    ComposeLabel(entry, label, std::size(label));
    ComposeShownText(item.itemID, shown, std::size(shown));
    RECT text{50 * s, 3 * s, canvas.Width(), canvas.Height() - 6 * s};
    DrawTextW(dc, label, -1, &text, DT_SINGLELINE | DT_NOPREFIX);
    DrawTextW(dc, shown, -1, &text, DT_SINGLELINE | DT_NOPREFIX | DT_BOTTOM);

    canvas.DrawSeparator();
    canvas.CopyToItem(canvas.Width());
}
