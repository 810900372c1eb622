// Keys to the focus window with TranslateMessage, and the stylus with capture.
#include <gmock/gmock.h>

#include "platform/window/input.h"
#include "platform/window/window_test_support.h"

using namespace window_test;
using ::testing::ElementsAre;

namespace {

class Input : public WindowTest {};

// Key presses are posted with a typed character of 0, which leaves translation to the key and the
// shift state: 'A' gives WM_CHAR(97), and VK_LEFT gives no character at all. 'B' under a held
// shift gives 66.
TEST_F(Input, keys_go_to_the_focus_and_translate_into_characters) {
    HWND top = Make(u"T", WS_VISIBLE, 0, 26, 240, 294);
    HWND child = Make(u"C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
    SetFocus(child);
    Pump();
    // Creating and focusing windows is logged as well, so the log is emptied once those messages
    // are pumped.
    Log().clear();
    struct Key {
        BYTE vk;
        // A non-zero value overrides the key's own translation. Key 35 would type nothing, yet
        // with '#' (also 35) it logs WM_CHAR(35).
        WCHAR typed;
    } keys[] = {{'A', 0}, {'7', 0}, {VK_RETURN, 0}, {VK_BACK, 0}, {VK_LEFT, 0}, {35, u'#'}};
    for (const Key& key : keys) {
        PostDeviceKeyTyping(key.vk, false, key.typed);
        PostDeviceKeyTyping(key.vk, true, key.typed);
    }
    PostDeviceKeyEvent(VK_SHIFT, false);
    PostDeviceKeyEvent('B', false);
    PostDeviceKeyEvent('B', true);
    PostDeviceKeyEvent(VK_SHIFT, true);
    PostDeviceChar(u'あ');
    Pump();
    EXPECT_THAT(Log(), ElementsAre("C:WM_KEYDOWN(65)", "C:WM_CHAR(97)", "C:WM_KEYUP(65)", "C:WM_KEYDOWN(55)",
                                   "C:WM_CHAR(55)", "C:WM_KEYUP(55)", "C:WM_KEYDOWN(13)", "C:WM_CHAR(13)",
                                   "C:WM_KEYUP(13)", "C:WM_KEYDOWN(8)", "C:WM_CHAR(8)", "C:WM_KEYUP(8)",
                                   "C:WM_KEYDOWN(37)", "C:WM_KEYUP(37)", "C:WM_KEYDOWN(35)", "C:WM_CHAR(35)",
                                   "C:WM_KEYUP(35)", "C:WM_KEYDOWN(16)", "C:WM_KEYDOWN(66)", "C:WM_CHAR(66)",
                                   "C:WM_KEYUP(66)", "C:WM_KEYUP(16)", "C:WM_CHAR(12354)"));
    // A held key makes GetKeyState negative through its high bit, so zero or more means the shift
    // release was applied.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Input, without_focus_keys_go_to_the_active_window) {
    HWND top = Make(u"T", WS_VISIBLE, 0, 26, 240, 294);
    // Clearing the focus leaves the top window active, which is the fallback target for keys.
    SetFocus(nullptr);
    Pump();
    Log().clear();
    PostDeviceKeyEvent(VK_F1, false);
    Pump();
    EXPECT_THAT(Log(), ElementsAre("T:WM_KEYDOWN(112)"));
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(Input, soft_keys_go_to_the_router_first_and_those_it_takes_are_dropped) {
    HWND top = Make(u"T", WS_VISIBLE, 0, 26, 240, 294);
    SetFocus(top);
    Pump();
    Log().clear();
    std::vector<std::string> offered;
    // The lambda holds references to this test's locals, so the router must be emptied before the
    // test returns.
    SetSoftKeyRouter([&](BYTE key, bool keyUp) {
        offered.push_back(std::to_string(key) + (keyUp ? " up" : " down"));
        // The router may use the window manager: its lock is not held.
        EXPECT_EQ(GetForegroundWindow(), top);
        return key == VK_F1;
    });
    // Only the two soft keys reach the router: 'A' is missing from `offered` and is routed
    // directly.
    for (BYTE key : {BYTE{VK_F1}, BYTE{VK_F2}, BYTE{'A'}}) {
        PostDeviceKeyEvent(key, false);
        PostDeviceKeyEvent(key, true);
    }
    Pump();
    SetSoftKeyRouter(nullptr);
    EXPECT_THAT(offered, ElementsAre("112 down", "112 up", "113 down", "113 up"));
    EXPECT_THAT(Log(), ElementsAre("T:WM_KEYDOWN(113)", "T:WM_KEYUP(113)", "T:WM_KEYDOWN(65)",
                                   "T:WM_CHAR(97)", "T:WM_KEYUP(65)"));
    EXPECT_GE(GetKeyState(VK_F1), 0) << "a key taken by the router is not left held";
}

// Records first and changes the capture second, so the log shows the button message ahead of the
// WM_CAPTURECHANGED that releasing causes.
LRESULT Capturing(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = RecordingProc(window, message, wParam, lParam);
    if (message == WM_LBUTTONDOWN) SetCapture(window);
    if (message == WM_LBUTTONUP) ReleaseCapture();
    return result;
}

TEST_F(Input, stylus_goes_in_client_coordinates_to_the_window_under_it_and_stays_with_the_capture) {
    HWND top = Make(u"T", WS_VISIBLE, 0, 26, 240, 294);
    HWND left = Make(u"L", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top);
    Make(u"R", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, top);
    SetWindowLongPtrW(left, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Capturing));
    Pump();
    Log().clear();
    // The top window starts at y 26, so (10, 36) becomes (10, 10) in the left child. The move to
    // (150, 40) lies over the right child but still goes to the left one as (150, 14), because of
    // the capture.
    PostDeviceStylus(10, 36, StylusAction::Down);
    PostDeviceStylus(150, 40, StylusAction::Move);
    PostDeviceStylus(300, 400, StylusAction::Up);
    // With the capture released, the right child gets this point: (150 - 100, 40 - 26) is (50,
    // 14).
    PostDeviceStylus(150, 40, StylusAction::Down);
    PostDeviceStylus(150, 40, StylusAction::Up);
    Pump();
    EXPECT_THAT(Log(),
                ElementsAre("L:WM_LBUTTONDOWN(10,10)", "L:WM_MOUSEMOVE(150,14)", "L:WM_LBUTTONUP(300,374)",
                            "L:WM_CAPTURECHANGED", "R:WM_LBUTTONDOWN(50,14)", "R:WM_LBUTTONUP(50,14)"));
}

TEST_F(Input, a_disabled_window_gets_no_stylus) {
    HWND top = Make(u"T", WS_VISIBLE, 0, 26, 240, 294);
    EnableWindow(top, FALSE);
    Pump();
    Log().clear();
    PostDeviceStylus(10, 36, StylusAction::Down);
    PostDeviceStylus(10, 36, StylusAction::Up);
    Pump();
    EXPECT_TRUE(Log().empty());
}

}  // namespace
