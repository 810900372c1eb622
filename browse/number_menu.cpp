// The direct-dial menu over the main list: the selected contact's numbers as they will be dialled, the
// international-calling choices and the way into the contact window; and the commands it sends back to
// ContactList.
#include "browse/number_menu.h"

#include "browse/list_keys.h"
#include "browse/list_layout.h"
#include "browse/main_list.h"
#include "browse/tab_strip.h"
#include "contact/communication.h"
#include "contact/dial_string.h"
#include "index/tab_index.h"
#include "platform/base/wide.h"
#include "platform/shell/menu.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/country_codes.h"
#include "settings/settings.h"
#include "store/actions.h"
#include "store/contact_tables.h"

namespace {

constexpr std::size_t kItemCapacity = 256;

// A slot outside ActionSlotTable gives an empty label, so the menu item then reads "number ()".
const WCHAR* ShortLabelOf(const ActionEntry& entry) {
    return entry.Slot < ActionCapacity ? ActionSlotTable[entry.Slot].ShortLabel : u"";
}

void AppendNumberItems(HMENU menu) {
    bool any = false;
    for (UINT i = 0; i < ActionList.ActionCount && i < ActionCapacity; ++i) {
        if (!IsPhoneEntry(i)) continue;
        const ActionEntry& entry = ActionList.Entries[i];
        WCHAR dial[DialStringCapacity];
        BuildDialString(DialPurpose::Dial, entry.Text, dial, std::size(dial));
        WCHAR item[kItemCapacity];
        WideFormat(item, std::size(item), u"%s (%s)", dial, ShortLabelOf(entry));
        // The command carries the entry's index in ActionList, not its place in the menu. If
        // entries 0 and 2 are phone numbers, their commands are CmdDialActionFirst and
        // CmdDialActionFirst + 2, and OnDialAction gets the index back by subtraction.
        AppendMenuW(menu, MF_STRING, CmdDialActionFirst + i, item);
        any = true;
    }
    if (!any) AppendMenuW(menu, MF_STRING, CmdNoNumber, u"No TEL number");
}

// The slot COUNTRY_NO names, when it names one with a name.
const WCHAR* ChosenCountryName() {
    // COUNTRY_NO counts from 1, so 3 reads COUNTRY_NAME[2]. Zero, a number past the last slot or a
    // slot with an empty name gives null, which the menu shows as "None".
    const INT slot = Settings.COUNTRY_NO;
    if (slot < 1 || slot > CountrySlotCount) return nullptr;
    const WCHAR* name = Settings.COUNTRY_NAME[slot - 1];
    return name[0] != 0 ? name : nullptr;
}

void AppendInternationalItems(HMENU menu) {
    if (HasCountryNames()) {
        const WCHAR* name = ChosenCountryName();
        WCHAR item[kItemCapacity];
        WideFormat(item, std::size(item), u"Int'l Calling : %s", name != nullptr ? name : u"None");
        AppendMenuW(menu, MF_STRING, CmdInternationalCalling, item);
    }
    if (CountryCodeCount > 0) {
        AppendMenuW(menu, MF_STRING, CmdInternationalAccess,
                    Settings.INTL_ACCESS == 1 ? u"Int'l Access: On" : u"Int'l Access: Off");
    }
}

void BuildAndShowMenu() {
    // A popup menu closes on a tap outside it only if its owner is in the foreground, so this
    // comes before TrackPopupMenuEx.
    SetForegroundWindow(ContactList);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    AppendNumberItems(menu);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendInternationalItems(menu);
    AppendMenuW(menu, MF_STRING, CmdContactDetail, u"Contact Detail");
    // Without TPM_RETURNCMD the choice reaches ContactList as a WM_COMMAND. That message carries
    // the command number and not the menu, so the menu can be destroyed straight afterwards.
    TrackPopupMenuEx(menu, TPM_CENTERALIGN | TPM_VCENTERALIGN, GetSystemMetrics(SM_CXSCREEN) / 2,
                     GetSystemMetrics(SM_CYSCREEN) / 2, ContactList, nullptr);
    DestroyMenu(menu);
}

// The numbers stay those of the contact the menu was opened for until the list is built again.
void OnDialAction(UINT command) {
    const UINT position = command - CmdDialActionFirst;
    // The index is checked against ActionList as it is now, since the list may differ from the one
    // the menu showed. PlaceCall gets the entry's stored text, not the dial string displayed in
    // the item.
    if (position >= ActionList.ActionCount || !IsPhoneEntry(position)) return;
    PlaceCall(ActionList.Entries[position].Text);
    FinishAction();
}

void OnInternationalCalling() {
    ShowCountryMenu(ContactList, ContactList);
}

void OnCountryChosen(UINT command) {
    // CmdCountryFirst itself stores 0, which ChosenCountryName treats as no country;
    // CmdCountryFirst + 1 stores 1, the first slot.
    Settings.COUNTRY_NO = static_cast<INT>(command - CmdCountryFirst);
    SaveSettings();
    InvalidateRect(ContactList, nullptr, FALSE);
}

void OnInternationalAccess() {
    // Any value other than 1 becomes 1, in step with the menu label, which says "On" for 1 alone.
    Settings.INTL_ACCESS = Settings.INTL_ACCESS == 1 ? 0 : 1;
    SaveSettings();
}

void OnContactDetail() {
    OpenSelectedContact(false);
}

}  // namespace

// The result tells whether the command belongs to this menu, not whether it had an effect: a dial
// command whose entry no longer qualifies is ignored but still returns true.
bool RunNumberMenuCommand(UINT command) {
    if (command >= CmdDialActionFirst && command <= CmdDialActionLast) {
        OnDialAction(command);
    } else if (command >= CmdCountryFirst && command <= CmdCountryLast) {
        OnCountryChosen(command);
    } else if (command == CmdInternationalCalling) {
        OnInternationalCalling();
    } else if (command == CmdInternationalAccess) {
        OnInternationalAccess();
    } else if (command == CmdContactDetail) {
        OnContactDetail();
    } else {
        return false;  // "No TEL number" among them: the default procedure's
    }
    return true;
}

void ShowNumberMenu(bool fallback) {
    const int row = SelectedListRow();
    const UINT rows = CurrentRowCount();
    if (rows != 0 && row >= 0 && static_cast<UINT>(row) < rows) {
        // The selection globals are set and the action list is loaded before the menu is built,
        // because AppendNumberItems and OnDialAction both read ActionList. With 5 rows, rows 0 to
        // 4 get here.
        SelectedTab = CurrentTab;
        SelectedPosition = static_cast<UINT>(row);
        LoadActionList(OidAt(CurrentTab, SelectedPosition));
        BuildAndShowMenu();
    } else if (fallback) {
        ShowCategoryMenu();
    }
}

// Looks at the names and not at COUNTRY_NO, so the calling item can appear with "None" while no
// country is chosen.
bool HasCountryNames() {
    for (int slot = 0; slot < CountrySlotCount; ++slot) {
        if (Settings.COUNTRY_NAME[slot][0] != 0) return true;
    }
    return false;
}
