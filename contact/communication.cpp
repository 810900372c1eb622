// Calls, text messages, mail and the clipboard.
#include "contact/communication.h"

LONG PlaceCall(const WCHAR*) {
    return 0;
}
void FinishAction() {}
void ShowCountryMenu(HWND, HWND) {}
void RunDefaultAction() {}
void SendTextMessage(const WCHAR*) {}
void SendMailByMailer() {}
void CopyEntryToClipboard() {}
