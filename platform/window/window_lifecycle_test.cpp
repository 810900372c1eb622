// Creating, destroying, activating and placing windows.
#include <gmock/gmock.h>

#include "platform/window/window_test_support.h"

using namespace window_test;
using ::testing::ElementsAre;

namespace {

class Lifecycle : public WindowTest {};

// The test pumps no messages itself, so the whole list, from WM_NCCREATE to WM_SETFOCUS, has to be
// logged by the time Make returns.
TEST_F(Lifecycle, create_sends_nccreate_create_size_move_then_shows_and_activates) {
    HWND window = Make(u"A", WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_THAT(Log(), ElementsAre("A:WM_NCCREATE", "A:WM_CREATE", "A:WM_SIZE", "A:WM_MOVE",
                                   "A:WM_SHOWWINDOW", "A:WM_ACTIVATE(active)", "A:WM_SETFOCUS"));
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(GetFocus(), window);
}

// Returns before RecordingProc sees WM_CREATE, so that message never reaches the log; other
// messages are recorded as usual.
LRESULT RefuseCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return -1;
    return RecordingProc(window, message, wParam, lParam);
}

TEST_F(Lifecycle, create_answered_with_minus_one_destroys_and_gives_null) {
    WNDCLASSW refusing{};
    refusing.lpfnWndProc = RefuseCreate;
    refusing.lpszClassName = u"Refusing";
    ASSERT_NE(RegisterClassW(&refusing), 0);
    HWND window =
        CreateWindowExW(0, u"Refusing", u"R", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window, nullptr);
    // WM_NCCREATE was accepted, so the window already exists when WM_CREATE fails and is torn down
    // with both destroy messages. No size, move or show message may appear in between.
    EXPECT_THAT(Log(), ElementsAre("R:WM_NCCREATE", "R:WM_DESTROY", "R:WM_NCDESTROY"));
    EXPECT_TRUE(UnregisterClassW(u"Refusing", nullptr));
}

TEST_F(Lifecycle, second_registration_of_a_name_fails_whatever_its_case) {
    WNDCLASSW again{};
    again.lpfnWndProc = RecordingProc;
    // Same name as the fixture's class but in lower case: names are compared without regard to
    // case, so the second registration returns 0.
    again.lpszClassName = u"recordingwindow";
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

TEST_F(Lifecycle, destroy_goes_parent_first_to_children_and_owned_windows_go_before) {
    HWND parent = Make(u"P", WS_VISIBLE, 0, 0, 200, 200);
    HWND child = Make(u"C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, 7);
    Make(u"G", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child, 8);
    // Without WS_CHILD the parent argument names an owner instead. C is passed, but ownership
    // moves up to its top-level window P, which is why destroying P takes O along.
    HWND owned = Make(u"O", WS_POPUP, 10, 10, 20, 20, child);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);  // the owner is always a top-level window
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    // Drops the creation messages so that the list below holds the destruction alone.
    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // O is gone completely before P is touched. P then loses activation and focus, WM_DESTROY
    // travels down P, C, G, and WM_NCDESTROY comes back up G, C, P, so a parent's last message
    // follows those of its children.
    EXPECT_THAT(Log(), ElementsAre("O:WM_DESTROY", "O:WM_NCDESTROY", "P:WM_ACTIVATE(inactive)",
                                   "P:WM_KILLFOCUS", "P:WM_DESTROY", "C:WM_DESTROY", "G:WM_DESTROY",
                                   "G:WM_NCDESTROY", "C:WM_NCDESTROY", "P:WM_NCDESTROY"));
    // Stale handles must fail softly in each kind of call: queries and posts return false, and a
    // send returns 0 without reaching a procedure.
    for (HWND stale : {parent, child, owned}) {
        EXPECT_FALSE(IsWindow(stale));
        RECT rect;
        EXPECT_FALSE(GetWindowRect(stale, &rect));
        EXPECT_EQ(SendMessageW(stale, WM_CLOSE, 0, 0), 0);
        EXPECT_FALSE(PostMessageW(stale, WM_USER, 0, 0));
    }
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234567))));
}

TEST_F(Lifecycle, foreground_switch_deactivates_the_old_then_activates_the_new_and_raises_owned_popups) {
    HWND first = Make(u"A", WS_VISIBLE, 0, 26, 240, 294);
    HWND popup = Make(u"Q", WS_POPUP | WS_VISIBLE, 20, 40, 100, 100, first, 0, WS_EX_NOACTIVATE);
    // Created last, B becomes the foreground window and covers A, which sets up the switch back.
    HWND second = Make(u"B", WS_VISIBLE, 0, 26, 240, 294);
    ASSERT_EQ(GetForegroundWindow(), second);
    Log().clear();
    ASSERT_TRUE(SetForegroundWindow(first));
    // Both activation messages come before either focus message.
    EXPECT_THAT(Log(), ElementsAre("B:WM_ACTIVATE(inactive)", "A:WM_ACTIVATE(active)", "B:WM_KILLFOCUS",
                                   "A:WM_SETFOCUS"));
    // Walks the z-order from the top: Q, A, B. Raising A also lifts the popup it owns, which stays
    // directly above it.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), popup);
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
}

TEST_F(Lifecycle, hiding_the_active_window_activates_the_next_and_bottom_puts_it_behind_all) {
    HWND below = Make(u"A", WS_VISIBLE, 0, 26, 240, 294);
    HWND above = Make(u"B", WS_VISIBLE, 0, 26, 240, 294);
    // The zero coordinates and sizes are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
    // z-order and visibility change. The order goes from B, A to A, B.
    SetWindowPos(above, HWND_BOTTOM, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(IsWindowVisible(above));
    EXPECT_EQ(GetForegroundWindow(), below);
    EXPECT_EQ(GetWindow(below, GW_HWNDNEXT), above);
}

TEST_F(Lifecycle, default_top_level_geometry_fills_the_screen_below_the_top_bar) {
    // The expected values are edges, not sizes: on 240x320 the window spans 26 to 320 and so is
    // 294 high. Screens whose shorter side is 480 start at 52, twice the 26 used for 240.
    struct Case {
        int width, height;
        RECT expected;
    } cases[] = {{240, 320, {0, 26, 240, 320}},
                 {320, 240, {0, 26, 320, 240}},
                 {480, 640, {0, 52, 480, 640}},
                 {640, 480, {0, 52, 640, 480}},
                 {480, 480, {0, 52, 480, 480}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateScreen(c.width, c.height, 16));
        // Both styles must get the same default rectangle. The braces give the two constants one
        // type, which the initializer list needs.
        for (DWORD style : {DWORD{WS_OVERLAPPED}, DWORD{WS_POPUP}}) {
            HWND window = Make(u"D", style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
            RECT rect;
            ASSERT_TRUE(GetWindowRect(window, &rect));
            EXPECT_EQ(rect.left, c.expected.left) << c.width << "x" << c.height;
            EXPECT_EQ(rect.top, c.expected.top) << c.width << "x" << c.height;
            EXPECT_EQ(rect.right, c.expected.right) << c.width << "x" << c.height;
            EXPECT_EQ(rect.bottom, c.expected.bottom) << c.width << "x" << c.height;
            DestroyWindow(window);
        }
    }
}

TEST_F(Lifecycle, child_coordinates_follow_the_parent_client_area) {
    HWND parent = Make(u"P", WS_VISIBLE | WS_BORDER, 10, 30, 100, 100);
    HWND child = Make(u"C", WS_CHILD | WS_VISIBLE, 5, 6, 20, 20, parent);
    RECT rect;
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.left, 16);  // 10 + border 1 + 5
    // 30 + border 1 + 6.
    EXPECT_EQ(rect.top, 37);
    POINT point{0, 0};
    // Maps between client areas, so the parent's border does not count here: the child's origin is
    // (5, 6), not (6, 7).
    MapWindowPoints(child, parent, &point, 1);
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 6);
    // The child covers 16 to 36 across and 37 to 57 down on the screen, so (20, 40) hits it. The
    // next check uses client coordinates, where (1, 1) lies before the child's corner at (5, 6)
    // and gives the parent itself.
    EXPECT_EQ(WindowFromPoint(POINT{20, 40}), child);
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{1, 1}), parent);
    GetClientRect(parent, &rect);
    // 100 less one border pixel on each side.
    EXPECT_EQ(rect.right, 98);
}

// Reads the procedure to chain to from extra slot 0 on each call, so the slot must be filled
// before the window gets its next message.
LRESULT Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, 0));
    if (message == WM_USER) return 10 + CallWindowProcW(previous, window, message, wParam, lParam);
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

LRESULT Original(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return 1;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Named pointer indexes do not even compile with the 32-bit forms.
template <typename Index>
constexpr bool Takes32BitLong = requires(HWND window, Index index) {
    // Only checks whether the call would compile for this index type; nothing is executed.
    GetWindowLongW(window, index);
};
static_assert(Takes32BitLong<int> && !Takes32BitLong<WindowPointerIndex>);

TEST_F(Lifecycle, subclassing_chains_through_the_previous_procedure_and_long_slots_hold_pointers) {
    HWND window = Make(u"S", 0, 0, 0, 10, 10);
    // Installs Original first, so that the next call hands it back as the previous procedure.
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Original));
    LONG_PTR previous = SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
    SetWindowLongPtrW(window, 0, previous);
    // Subclass adds 10 to the 1 that Original returns, so 11 proves that both ran.
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 11);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
    // Extra slots are whole pointers, each index its own; past cbWndExtra is refused.
    SetWindowLongPtrW(window, 4, 0x123456789ABCLL);
    SetWindowLongPtrW(window, 8, -5);
    // This value needs more than 32 bits. It survives the later write to index 8, so neighbouring
    // slots do not overlap although their indexes are only 4 apart.
    EXPECT_EQ(GetWindowLongPtrW(window, 4), 0x123456789ABCLL);
    EXPECT_EQ(GetWindowLongW(window, 8), -5);
    // The 32-bit forms never cut a pointer: pointer indexes given as plain numbers are refused.
    for (int pointerIndex : {-4, -6, -8, -21}) {
        // Clears any earlier error. A return of 0 could also be a stored value, so the error code
        // is what proves the refusal.
        SetLastError(0);
        EXPECT_EQ(SetWindowLongW(window, pointerIndex, 1), 0) << pointerIndex;
        EXPECT_EQ(GetWindowLongW(window, pointerIndex), 0) << pointerIndex;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << pointerIndex;
    }
    // The refused writes must have left the procedure and slot 0 as they were.
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
    EXPECT_EQ(GetWindowLongPtrW(window, 0), previous);
    // 12 is the first index past the slots at 0, 4 and 8. The other is so near the largest int
    // that adding a slot's 4 to it would overflow.
    for (int outside : {12, 0x7FFFFFFE}) {
        SetLastError(0);
        EXPECT_EQ(SetWindowLongPtrW(window, outside, 1), 0) << outside;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << outside;
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtrW(window, outside), 0) << outside;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << outside;
    }
    // WS_POPUP is the top bit, so the style is negative as a LONG and is cast back to DWORD for
    // the comparison.
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_POPUP | WS_BORDER);
}

TEST_F(Lifecycle, window_text_is_cut_to_the_capacity_and_close_destroys_by_default) {
    HWND window = Make(u"Title", 0, 0, 0, 10, 10);
    // Filled with x so that the terminator must be written by the call, not found there by luck.
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
    // The capacity of 4 includes the terminator, leaving room for three characters; the returned
    // count leaves it out. The length query still reports the full 5.
    EXPECT_EQ(GetWindowTextW(window, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Tit");
    EXPECT_EQ(GetWindowTextLengthW(window), 5);
    EXPECT_EQ(FindWindowW(kClass, u"Title"), window);
    EXPECT_EQ(FindWindowW(kClass, u"tITLE"), window);
    EXPECT_EQ(FindWindowW(kClass, u"Other"), nullptr);
    // The close is sent, not posted, so the window is already destroyed when the call returns.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
