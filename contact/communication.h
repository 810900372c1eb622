// Calls, text messages, mail and the clipboard: what the contact window and the direct-dial menu start.
#pragma once

#include "platform/base/types.h"

// Dials a stored number through the phone's call request, rewritten into its dial string.
LONG PlaceCall(const WCHAR* number);
// After a call, message or mail: exit, or back to the first tab, by EXIT_AFTER.
void FinishAction();
// Pops up "None" and the five country slots over `foreground`; the choice goes to `owner` as a command.
void ShowCountryMenu(HWND foreground, HWND owner);
// Dial, mail or message by the kind of the contact window's selected row; the country menu when none is.
void RunDefaultAction();
void SendTextMessage(const WCHAR* recipient);
void SendMailByMailer();
void CopyEntryToClipboard();
