/*
 * Checks that injected keys take the ordinary input path: keybd_event queues them, PumpMessages
 * dispatches them, and the focused window's RecordKeys notes each one and pastes on Control+V. The
 * results go into globals, since a window procedure is a plain function that can capture nothing.
 * Nothing clears them, so a further test would have to do so first.
 */
#include "platform/services/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/memory.h"
#include "platform/services/clipboard.h"
#include "platform/services/test_device.h"
#include "platform/window/window.h"

namespace {

struct Key {
    UINT message;
    WPARAM key;
};

std::vector<Key> received;
std::u16string pasted;

// A stand-in for the messaging application's edit box: Control+V pastes the clipboard's text.
LRESULT RecordKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        // As a real edit box does, it reads the Control key's state as of this message.
        const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        received.push_back({message, wParam});
        // OpenClipboard comes last in the condition, so it is called only for a real paste and
        // each success meets the CloseClipboard below.
        if (message == WM_KEYDOWN && wParam == 'V' && control && OpenClipboard(window)) {
            // The block stays the clipboard's, so its text is copied, up to the terminator, before
            // the close.
            if (HANDLE block = GetClipboardData(CF_UNICODETEXT))
                pasted = static_cast<const char16_t*>(static_cast<void*>(block));
            CloseClipboard();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Returns once the queue is empty instead of waiting for more. Character messages that
// TranslateMessage may add go to DefWindowProcW and are not recorded.
void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TEST(KeyboardEvents, control_v_reaches_the_focus_window_and_pastes_the_clipboard) {
    TestDevice device;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordKeys;
    windowClass.lpszClassName = u"KeysTestEdit";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window = CreateWindowExW(0, u"KeysTestEdit", u"Edit", WS_VISIBLE, 0, 0, 100, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Key messages go to the window with the focus, so this must come before the keys are handled.
    SetFocus(window);

    const std::u16string number = u"+81 90-1234-5678";
    // The 16 units and their terminator fill 34 of these 68 bytes; the rest stays zero.
    HLOCAL block = LocalAlloc(LMEM_ZEROINIT, (number.size() + 1) * 4);
    std::memcpy(block, number.c_str(), (number.size() + 1) * sizeof(char16_t));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, static_cast<HANDLE>(block));
    CloseClipboard();

    keybd_event(VK_CONTROL, 0, KEYEVENTF_SILENT, 0);
    keybd_event('V', 0, KEYEVENTF_SILENT, 0);
    keybd_event('V', 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    // All four keys are queued before the first is handled, so Control has already been released
    // in the input. The paste works only if GetKeyState follows the messages taken from the queue.
    PumpMessages();

    const Key expected[] = {
        {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'V'}, {WM_KEYUP, 'V'}, {WM_KEYUP, VK_CONTROL}};
    // Must stop the test on a mismatch, as the loop indexes `received` by the expected count.
    ASSERT_EQ(received.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(received[i].message, expected[i].message) << i;
        EXPECT_EQ(received[i].key, expected[i].key) << i;
    }
    EXPECT_EQ(pasted, number);
    DestroyWindow(window);
}

}  // namespace
