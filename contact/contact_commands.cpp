// The contact window's commands: its soft keys, its "Menu" pop-up and the country menu's choices.
#include <iterator>

#include "browse/main_list.h"
#include "contact/action_list.h"
#include "contact/communication.h"
#include "contact/contact_screen.h"
#include "contact/contact_window.h"
#include "contact/contact_window_parts.h"
#include "contact/dial_string.h"
#include "index/tab_removal.h"
#include "platform/controls/dialog.h"
#include "platform/controls/messagebox.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/settings.h"
#include "store/contact_edits.h"
#include "store/contact_tables.h"
#include "store/loader.h"
#include "store/pictures.h"
#include "store/wait_cursor.h"

namespace {

void RepaintHeader() {
    if (ContactHeader != nullptr) InvalidateRect(ContactHeader, nullptr, FALSE);
}

void GoBack(HWND window) {
    SendMessageW(window, WM_CLOSE, 0, 0);
}

void SendTextToSelected(HWND) {
    const int row = SelectedActionRow();
    if (row < 0) return;
    if (IsPhoneEntry(static_cast<UINT>(row)) || IsMessageEntry(static_cast<UINT>(row))) {
        SendTextMessage(ActionList.Entries[row].Text);
    }
}

void SendMail(HWND) {
    SendMailByMailer();
}

// The contact leaves the lists before the editor runs, and comes back as the record read after it. With a
// full table nothing can come back, so it stays in the lists untouched (the loader says the table is full);
// when the editor fails nothing is read back, so it returns to the places it had. Either way the window
// goes on naming it, never the contact that would have moved into its place.
void EditOpenContact(HWND) {
    UINT position = 0;
    if (!OpenContactPosition(&position)) return;
    const DWORD oid = ContactTable[position].ItemOid;
    const UINT count = ContactCount.load(std::memory_order_relaxed);
    const bool room = count < ContactCapacity;
    TabRemoval removal{};
    if (room) {
        WaitCursor wait;
        removal = RemoveFromTabLists(position);
        ReloadList();
    }
    AddOrRereadContact(oid);
    if (room && ContactCount.load(std::memory_order_relaxed) == count) {
        PutBackInTabLists(removal);
        ReloadList();
    }
    ReloadActions(oid);
    RepaintHeader();
    RepaintActionList();
}

void SelectPicture(HWND) {
    SetContactPicture();
}

void DeleteOpenContact(HWND window) {
    if (MessageBoxW(nullptr, u"Are you sure delete?", u"Jvk", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    UINT position = 0;
    const bool open = OpenContactPosition(&position);
    {
        WaitCursor wait;
        DeleteChosenContact();  // the record leaves the lists whatever the store answered
        if (open) RemoveFromTabLists(position);
        ReloadList();
    }
    GoBack(window);
}

void ViewContact(HWND) {
    ShowContactDetails();
}

void ToggleOpenFavorite(HWND) {
    ToggleFavorite();
    RepaintHeader();
}

void ShowCountries(HWND window) {
    ShowCountryMenu(ActionListWindow, window);
}

void CopyToClipboard(HWND) {
    CopyEntryToClipboard();
}

void ToggleInternationalAccess(HWND) {
    Settings.INTL_ACCESS = Settings.INTL_ACCESS == 1 ? 0 : 1;
    SaveSettings();
    RepaintActionList();
}

struct ContactCommand {
    WORD id;
    void (*run)(HWND window);
};
// command                   handler
const ContactCommand kContactCommands[] = {
    {IDOK, GoBack},
    {CmdBack, GoBack},
    {CmdSendMessage, SendTextToSelected},
    {CmdSendMail, SendMail},
    {CmdEditContact, EditOpenContact},
    {CmdSelectPicture, SelectPicture},
    {CmdDeleteContact, DeleteOpenContact},
    {CmdContactDetail, ViewContact},
    {CmdToggleFavorite, ToggleOpenFavorite},
    {CmdInternationalCalling, ShowCountries},
    {CmdCopyToClipboard, CopyToClipboard},
    {CmdInternationalAccess, ToggleInternationalAccess},
};

void ChooseCountry(WORD id) {
    Settings.COUNTRY_NO = id - CmdCountryFirst;
    SaveSettings();
    RepaintActionList();
}

}  // namespace

bool RunContactCommand(HWND window, WORD id) {
    if (id >= CmdCountryFirst && id <= CmdCountryLast) {
        ChooseCountry(id);
        return true;
    }
    for (const ContactCommand& command : kContactCommands) {
        if (command.id != id) continue;
        command.run(window);
        return true;
    }
    return false;
}
