/*
 * Drives real list box and progress bar windows through messages, keys and taps, then checks their
 * answers, the notifications the parent heard and the pixels on screen. Both fixtures take the
 * parent window, the log of heard messages and the input helpers from ControlsTest. A test creates
 * its control under parent_, sends it messages, and calls Pump where painting has to be finished
 * before draws or pixels are read. Expected rows and offsets follow from the window sizes given at
 * creation, so changing a size means working the numbers out again.
 */
#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"
#include "platform/controls/listbox.h"
#include "platform/controls/progress.h"

namespace controls_test {
namespace {

class ListBoxTest : public ControlsTest {
protected:
    // The detail window's list: rows of their own heights, both scroll bars allowed, no notifications.
    HWND MakeList(int height) {
        HWND list = CreateWindowExW(0, WC_LISTBOXW, u"",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWVARIABLE,
                                    0, 0, 240, height, parent_, nullptr, nullptr, nullptr);
        // EXPECT instead of ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_NE(list, nullptr);
        return list;
    }
};

TEST_F(ListBoxTest, measures_each_row_with_its_value_and_draws_rows_at_their_heights) {
    // The item value doubles as the row height, so a draw can be checked against the value it
    // carries.
    measure_ = [](const MEASUREITEMSTRUCT& m) { return static_cast<UINT>(m.itemData); };
    HWND list = MakeList(200);
    for (const LPARAM height : {40, 60, 30}) SendMessageW(list, LB_ADDSTRING, 0, height);
    Pump();
    const std::vector<Heard> measured = HeardOf(WM_MEASUREITEM);
    ASSERT_EQ(measured.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(measured[i].code, ODT_LISTBOX);
        EXPECT_EQ(measured[i].item, i);
    }
    EXPECT_EQ(measured[1].data, 60u);
    // Rows that fit show no bar; the rows are the box's width.
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    const std::vector<Heard> draws = HeardOf(WM_DRAWITEM);
    ASSERT_EQ(draws.size(), 3u);
    // Running sums of the heights: 0, then 40, then 40 + 60 = 100. The total of 130 fits the box's
    // 200.
    const LONG tops[] = {0, 40, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].code, ODT_LISTBOX);
        EXPECT_EQ(draws[i].rect.top, tops[i]);
        EXPECT_EQ(draws[i].rect.right, 240);
        EXPECT_EQ(draws[i].data, static_cast<DWORD_PTR>(draws[i].rect.bottom - draws[i].rect.top));
        EXPECT_EQ(draws[i].background, GetSysColor(COLOR_WINDOW));
    }
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 30);
    // Three rows have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_RESETCONTENT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, selection_scrolls_into_view_and_keys_stop_at_the_ends) {
    HWND list = MakeList(100);  // 5 rows of 20 on a page
    for (int i = 0; i < 12; ++i) SendMessageW(list, LB_ADDSTRING, 0, i);
    Pump();
    // 12 rows of 20 need 240 pixels and the box has 100.
    ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);

    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 9, 0), 9);
    // The list scrolls just far enough to make row 9 the last of the five shown: 9 - 5 + 1 = 5.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 5);
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);

    SetFocus(list);
    struct Step {
        BYTE key;
        int selected;
    };
    // The steps build on each other, starting from row 9. Down on row 11 and Up on row 0 leave the
    // selection where it is.
    const Step steps[] = {{VK_UP, 8}, {VK_END, 11}, {VK_DOWN, 11}, {VK_HOME, 0}, {VK_UP, 0}, {VK_DOWN, 1}};
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), step.selected) << "key " << int(step.key);
    }
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);

    // A tap selects the row under the stylus; without LBS_NOTIFY the parent hears nothing.
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    // Forget what was heard so far, so that the check below sees just the tap's messages.
    heard_.clear();
    // With row 0 at the top, 65 / 20 gives row 3, which covers offsets 60 to 79.
    Tap(origin.x + 30, origin.y + 65);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(HeardOf(WM_COMMAND).empty());
    EXPECT_EQ(Pixel(origin.x + 100, origin.y + 65), kSelected);

    // A wide extent brings the horizontal bar.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, 600, 0);
    // 600 is wider than the box's 240.
    EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(ListBoxTest, page_keys_move_at_least_one_row_when_a_page_holds_one_row) {
    rowHeight_ = 70;  // one whole row on a page of 100
    HWND list = MakeList(100);
    for (int i = 0; i < 4; ++i) SendMessageW(list, LB_ADDSTRING, 0, i);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SetFocus(list);
    // A step of a page less one row would be 1 - 1 = 0 here and the keys would stick. The last
    // Page Up checks that row 0 holds.
    const std::pair<BYTE, int> steps[] = {
        {VK_NEXT, 1}, {VK_NEXT, 2}, {VK_PRIOR, 1}, {VK_PRIOR, 0}, {VK_PRIOR, 0}};
    for (const auto& [key, selected] : steps) {
        Press(key);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), selected) << "key " << int(key);
        // One whole row fits, so the selected row has to be the top one.
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), selected) << "key " << int(key);
    }
}

TEST_F(ListBoxTest, page_keys_go_to_the_pages_edge_first_as_the_list_view_does) {
    HWND list = MakeList(100);  // 5 rows of 20 on a page
    for (int i = 0; i < 12; ++i) SendMessageW(list, LB_ADDSTRING, 0, i);
    SetFocus(list);
    struct Step {
        BYTE key;
        int selected;
        int top;
    };
    // Page Down first goes to the last row shown, 4, and from there moves by 5 - 1 rows to 8,
    // which becomes the new page's last row with 4 at the top. Page Up mirrors this: 7 to 4, then
    // 4 to 0. End shows the last five rows, so the top is 12 - 5 = 7.
    const Step steps[] = {
        {VK_NEXT, 4, 0},  {VK_NEXT, 8, 4}, {VK_UP, 7, 4},   {VK_PRIOR, 4, 4},
        {VK_PRIOR, 0, 0}, {VK_DOWN, 1, 0}, {VK_NEXT, 4, 0}, {VK_END, 11, 7},
    };
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), step.selected) << "key " << int(step.key);
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), step.top) << "key " << int(step.key);
    }
    // From no selection, Page Up goes to the top row shown.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // A top other than 0 tells the top row shown apart from the first row of the list.
    SendMessageW(list, LB_SETTOPINDEX, 3, 0);
    Press(VK_PRIOR);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
}

class ProgressTest : public ControlsTest {};

TEST_F(ProgressTest, fills_the_share_of_the_range_in_the_highlight_colour) {
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 102, 11, parent_,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    // The answer is the range before the call, here the default of 0 to 100.
    EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(1, 300)), MAKELPARAM(0, 100));
    SendMessageW(bar, PBM_SETPOS, 150, 0);
    Pump();
    POINT origin{0, 0};
    ClientToScreen(bar, &origin);
    // Inside the one-pixel frame 100 pixels stand for 299 steps: position 150 fills 50 of them.
    EXPECT_EQ(Pixel(origin.x + 1, origin.y + 5), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(origin.x + 50, origin.y + 5), GetSysColor(COLOR_HIGHLIGHT));
    // 149 steps above the minimum give 149 * 100 / 299 = 49.8, filled as 50 pixels. They take
    // offsets 1 to 50, so 51 is the first empty one.
    EXPECT_EQ(Pixel(origin.x + 51, origin.y + 5), GetSysColor(COLOR_WINDOW));
    // The frame is sunken: dark on the left edge, light on the right edge at offset 101.
    EXPECT_EQ(Pixel(origin.x + 0, origin.y + 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(origin.x + 101, origin.y + 5), GetSysColor(COLOR_BTNHIGHLIGHT));

    struct Case {
        WPARAM position;
        LRESULT kept;
    };
    // The upper limit itself is kept, 5000 is cut to 300, and 0 is raised to the minimum of 1.
    for (const Case c : {Case{300, 300}, Case{5000, 300}, Case{0, 1}}) {
        SendMessageW(bar, PBM_SETPOS, c.position, 0);
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), c.kept) << c.position;
    }
    // The loop left the bar at its minimum. At the maximum the fill must reach offset 100, the
    // last pixel inside the frame.
    SendMessageW(bar, PBM_SETPOS, 300, 0);
    Pump();
    EXPECT_EQ(Pixel(origin.x + 100, origin.y + 5), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
}  // namespace controls_test
