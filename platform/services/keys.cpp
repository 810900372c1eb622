/*
 * Passes injected keys on as device key events; any call without KEYEVENTF_KEYUP is a press.
 */
#include "platform/services/keys.h"

#include "platform/window/input.h"

void keybd_event(BYTE virtualKey, BYTE, DWORD flags, ULONG_PTR) {
    PostDeviceKeyEvent(virtualKey, (flags & KEYEVENTF_KEYUP) != 0);
}
