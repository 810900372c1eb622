#include "platform/device/device_keys.h"

#include <atomic>

#include "platform/base/events.h"
#include "platform/device/script_line.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "platform/window/window_overview.h"

namespace device {

namespace {

std::atomic<bool> poweringOff{false};
std::atomic<DWORD> programThread{0};

// The phone's keypad has keys of their own for "*" and "#"; a press reports that key and types the
// character, so a program sees the character once. Raw codes 42 and 35 are other keys altogether.
constexpr BYTE VK_TSTAR = VK_F8;
constexpr BYTE VK_TPOUND = VK_F9;

BYTE KeypadKey(BYTE virtualKey, WCHAR character) {
    if (character == u'*' && virtualKey == '*') return VK_TSTAR;
    if (character == u'#' && virtualKey == '#') return VK_TPOUND;
    return virtualKey;
}

}  // namespace

void PressKey(BYTE virtualKey, WCHAR character, bool shift) {
    if (shift) PostDeviceKeyEvent(VK_SHIFT, false);
    if (virtualKey == VK_ACTION) {
        PostDeviceKeyEvent(VK_ACTION, false);
        PostDeviceKeyEvent(VK_RETURN, false);
        PostDeviceKeyEvent(VK_RETURN, true);
        PostDeviceKeyEvent(VK_ACTION, true);
    } else {
        const BYTE key = KeypadKey(virtualKey, character);
        PostDeviceKeyTyping(key, false, character);
        PostDeviceKeyTyping(key, true, character);
    }
    if (shift) PostDeviceKeyEvent(VK_SHIFT, true);
}

void TypeCharacter(WCHAR character) {
    script::Key key = script::KeyForCharacter(character);
    if (key.virtualKey) {
        PressKey(key.virtualKey, key.character, key.shift);
    } else {
        PostDeviceChar(character);
    }
}

void PowerOff() {
    if (poweringOff.exchange(true)) return;
    Event("power-off").Write();
    PostQuitToThread(programThread, 0);
}

bool PoweringOff() {
    return poweringOff;
}
void SetProgramThread(DWORD threadId) {
    programThread = threadId;
}

}  // namespace device
