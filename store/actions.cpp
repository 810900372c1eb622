// Filling the action list from one contact's numbers and addresses.
#include "store/actions.h"

#include "platform/base/wide.h"
#include "store/contact_tables.h"
#include "store/outlook_access.h"

void ClearActionList() {
    ActionList.ActionCount = 0;
    for (ActionEntry& entry : ActionList.Entries) {
        entry.Text[0] = 0;
        entry.Kind = 0;
        entry.Slot = 0;
        entry.Icon = 0;
    }
}

void LoadActionList(DWORD oid) {
    ClearActionList();
    OutlookConnection connection(OutlookConnection::Use::Items);
    ComRef<IItem> item = OpenContactItem(connection.Items(), oid);
    if (!item) return;
    PropertyValues values;
    if (!values.Read(item.Get(), ActionPropertyTable, static_cast<WORD>(ActionCapacity))) return;

    const WCHAR* assistant = values.Text(AssistantNameRow);
    WideCopy(ActionList.AssistantName, AssistantNameCapacity, assistant[0] != 0 ? assistant : u"Assistant");
    // Each slot names the row whose value it shows; the mobile number serves two slots.
    for (UINT slot = 0; slot < ActionCapacity; ++slot) {
        const ActionSlot& row = ActionSlotTable[slot];
        const WCHAR* text = values.Text(static_cast<WORD>(row.PropertyRow));
        if (text[0] == 0) continue;
        ActionEntry& entry = ActionList.Entries[ActionList.ActionCount++];
        WideCopy(entry.Text, ActionTextCapacity, text);  // a longer value is cut to fit
        entry.Kind = row.Kind;
        entry.Icon = row.Icon;
        entry.Slot = slot;
    }
}
