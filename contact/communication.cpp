// Calls, text messages, "mailto:" mail, the clipboard and the country menu. The external mailer is in
// mail.cpp. Results of the platform's calls are not looked at: a failed call or launch closes the screens
// all the same, as the user asked for the action.
#include "contact/communication.h"

#include <iterator>

#include "app/main_window.h"
#include "contact/contact_screen.h"
#include "contact/contact_window.h"
#include "contact/dial_string.h"
#include "contact/launch.h"
#include "platform/base/memory.h"
#include "platform/base/wide.h"
#include "platform/services/clipboard.h"
#include "platform/services/keys.h"
#include "platform/services/library.h"
#include "platform/services/phone.h"
#include "platform/shell/menu.h"
#include "res/ids.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

constexpr const WCHAR* PhoneLibrary = u"phone.dll";
// The function is looked up by export number, not by name, so this value must match the library's
// export table.
constexpr WORD PhoneMakeCallOrdinal = 5;
using PhoneMakeCallFunction = LONG (*)(PHONEMAKECALLINFO*);

constexpr LONG CallRequestUnavailable = static_cast<LONG>(0x80004005);  // E_FAIL

// The clipboard block: four bytes for each character, terminator included.
constexpr std::size_t ClipboardBytesPerCharacter = 4;
// Key codes of letter keys equal the capital letters. A lower-case 'v' would be the code of a
// different key.
constexpr BYTE PasteKey = 'V';

// Points into ActionList itself, so the pointer is good only until the actions are loaded again.
// Null when no valid row is selected.
const ActionEntry* SelectedEntry() {
    const int row = SelectedActionRow();
    return row < 0 ? nullptr : &ActionList.Entries[row];
}

// The library is loaded for this one call and released only after the function has returned. A
// missing library and a missing function give the same failure value.
LONG HandToPhone(PHONEMAKECALLINFO* info) {
    HMODULE phone = LoadLibraryW(PhoneLibrary);
    if (phone == nullptr) return CallRequestUnavailable;
    const auto makeCall = reinterpret_cast<PhoneMakeCallFunction>(
        GetProcAddressW(phone, MAKEINTRESOURCEW(PhoneMakeCallOrdinal)));
    const LONG result = makeCall != nullptr ? makeCall(info) : CallRequestUnavailable;
    FreeLibrary(phone);
    return result;
}

// When the parameters cannot be built nothing is launched, yet the action still counts as
// finished.
void SendMailto(const WCHAR* address) {
    WCHAR parameters[ParameterCapacity];
    if (BuildMailtoParameters(address, parameters, std::size(parameters))) {
        LaunchProgram(MessagingProgram, parameters);
    }
    FinishAction();
}

// With `flags` 0 the key goes down, with KEYEVENTF_KEYUP it comes up. A press therefore takes two
// calls.
void PressKey(BYTE key, DWORD flags) {
    keybd_event(key, 0, KEYEVENTF_SILENT | flags, 0);
}

}  // namespace

LONG PlaceCall(const WCHAR* number) {
    WCHAR dialString[DialStringCapacity];
    BuildDialString(DialPurpose::Dial, number, dialString, std::size(dialString));
    PHONEMAKECALLINFO info{};
    info.cbSize = kPHONEMAKECALLINFOSize;
    info.dwFlags = 0;
    // The request points at a local buffer, which lives only until PlaceCall returns.
    info.pszDestAddress = dialString;
    return HandToPhone(&info);
}

// Any EXIT_AFTER value other than 1 means "do not exit". The command is sent and handled before
// this returns, possibly closing the contact window, so callers do it as their last step.
void FinishAction() {
    const WORD command = Settings.EXIT_AFTER == 1 ? CmdExit : CmdAfterAction;
    SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void ShowCountryMenu(HWND foreground, HWND owner) {
    SetForegroundWindow(foreground);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    AppendMenuW(menu, MF_STRING, CmdCountryFirst, u"None");
    // The command id carries the slot number. Slot 3 shows COUNTRY_NAME[2] and sends
    // CmdCountryFirst + 3, from which ChooseCountry stores 3; id CmdCountryFirst itself stores 0,
    // no country. An unnamed slot reads "None" but keeps its own number.
    for (int slot = 1; slot <= CountrySlotCount; ++slot) {
        const WCHAR* name = Settings.COUNTRY_NAME[slot - 1];
        AppendMenuW(menu, MF_STRING, CmdCountryFirst + slot, name[0] != 0 ? name : u"None");
    }
    // No return-command flag is given, so the choice reaches `owner` as WM_COMMAND. The menu is
    // centred on the middle of the screen.
    TrackPopupMenuEx(menu, TPM_CENTERALIGN | TPM_VCENTERALIGN, GetSystemMetrics(SM_CXSCREEN) / 2,
                     GetSystemMetrics(SM_CYSCREEN) / 2, owner, nullptr);
    DestroyMenu(menu);
}

// An empty list does nothing at all, while a list with no row selected offers the countries. The
// phone test comes before the kind tests, and a row that matches none of them is ignored.
void RunDefaultAction() {
    if (ActionList.ActionCount == 0) return;
    const int row = SelectedActionRow();
    if (row < 0) {
        ShowCountryMenu(ActionListWindow, ContactWindow);
        return;
    }
    const ActionEntry& entry = ActionList.Entries[row];
    if (IsPhoneEntry(static_cast<UINT>(row))) {
        PlaceCall(entry.Text);
        FinishAction();
    } else if (entry.Kind == KindMail) {
        if (Settings.MAIL_ONLY_USE == 1) {
            SendMailByMailer();
        } else {
            SendMailto(entry.Text);
        }
    } else if (entry.Kind == KindMessage) {
        SendTextMessage(entry.Text);
    }
}

void SendTextMessage(const WCHAR* recipient) {
    WCHAR messageTo[DialStringCapacity];
    BuildDialString(DialPurpose::Message, recipient, messageTo, std::size(messageTo));
    WCHAR parameters[ParameterCapacity];
    if (BuildTextMessageParameters(messageTo, parameters, std::size(parameters))) {
        LaunchProgram(MessagingProgram, parameters);
    }
    FinishAction();
}

void CopyEntryToClipboard() {
    const ActionEntry* entry = SelectedEntry();
    if (entry == nullptr) return;
    // The extra one is the terminator: "555" needs 4 characters, so 16 bytes are allocated. The
    // bound keeps the scan inside the entry's text field.
    const std::size_t characters = WideLengthBounded(entry->Text, ActionTextCapacity - 1) + 1;
    HLOCAL block = LocalAlloc(LPTR, characters * ClipboardBytesPerCharacter);
    if (block == nullptr) return;
    WideCopy(static_cast<WCHAR*>(block), characters, entry->Text);
    if (!OpenClipboard(nullptr)) {
        LocalFree(block);
        return;
    }
    EmptyClipboard();
    // A block the clipboard did not take is still ours to free.
    if (SetClipboardData(CF_UNICODETEXT, static_cast<HANDLE>(block)) == nullptr) LocalFree(block);
    CloseClipboard();
    // Types Ctrl+V into whichever window has the focus. The clipboard is closed first so that the
    // receiver can open it, and Ctrl is held down until V has been released.
    PressKey(VK_CONTROL, 0);
    PressKey(PasteKey, 0);
    PressKey(PasteKey, KEYEVENTF_KEYUP);
    PressKey(VK_CONTROL, KEYEVENTF_KEYUP);
}
