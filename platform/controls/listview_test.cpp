#include "platform/controls/listview.h"

#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"

namespace controls_test {
namespace {

constexpr DWORD kContactListStyle =
    WS_CHILD | WS_VISIBLE | WS_HSCROLL | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER;

class ListViewTest : public ControlsTest {
protected:
    // A list of `rows` rows at (0, 0) of the parent's client area, 240 x `height`, with the two columns the
    // program gives its lists (40 and the rest less a scroll bar).
    HWND MakeList(int rows, int height = 200) {
        HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", kContactListStyle, 0, 0, 240, height, parent_,
                                    nullptr, nullptr, nullptr);
        EXPECT_NE(list, nullptr);
        RECT client{};
        GetClientRect(list, &client);
        LVCOLUMNW column{LVCF_FMT | LVCF_WIDTH, LVCFMT_LEFT, 40, nullptr, 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        column.cx = client.right - GetSystemMetrics(SM_CXVSCROLL) - 40;
        SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
        SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
        Pump();
        return list;
    }

    static int Selected(HWND list) {
        return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    static int Focused(HWND list) {
        return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    }
    static int Top(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); }
    static void SetState(HWND list, int row, UINT state, UINT mask) {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    POINT ListOrigin(HWND list) const {
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        return origin;
    }
};

TEST_F(ListViewTest, asks_the_row_height_once_and_draws_each_visible_row_in_its_rectangle) {
    rowHeight_ = 41;
    HWND list = MakeList(3);
    SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(0, 255, 0));
    heard_.clear();
    InvalidateRect(list, nullptr, FALSE);
    Pump();
    SendMessageW(list, LVM_SETITEMCOUNT, 2, 0);
    Pump();

    EXPECT_TRUE(HeardOf(WM_MEASUREITEM).empty());  // asked while the list was made, not again
    // The rows are the columns' width: the client width less a scroll bar's.
    const LONG right = 240 - GetSystemMetrics(SM_CXVSCROLL);
    const std::vector<Heard> draws = HeardOf(WM_DRAWITEM);
    ASSERT_EQ(draws.size(), 5u);  // three rows, then the two that remain
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(draws[row].code, ODT_LISTVIEW);
        EXPECT_EQ(draws[row].item, row);
        EXPECT_EQ(draws[row].rect.top, row * 41);
        EXPECT_EQ(draws[row].rect.bottom, row * 41 + 41);
        EXPECT_EQ(draws[row].rect.left, 0);
        EXPECT_EQ(draws[row].rect.right, right);
        EXPECT_EQ(draws[row].background, RGB(0, 255, 0));
    }
    // No scroll bar for rows that fit, and the horizontal one the style asked for never shows.
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    const POINT origin = ListOrigin(list);
    EXPECT_EQ(RunsOf(u"row 1").size(), 1u);
    EXPECT_TRUE(RunsOf(u"row 2").empty());  // the third row went away with the count
    EXPECT_EQ(Pixel(origin.x + 100, origin.y + 2 * 41 + 5), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(origin.x + 239, origin.y + 199), RGB(0, 255, 0));
}

TEST_F(ListViewTest, stylus_selects_before_telling_the_parent_then_clicks_on_the_way_up) {
    HWND list = MakeList(5);
    const POINT origin = ListOrigin(list);
    heard_.clear();
    Stylus(origin.x + 50, origin.y + 30, StylusAction::Down);
    ASSERT_EQ(HeardOf(WM_NOTIFY).size(), 1u);
    const Heard down = HeardOf(WM_NOTIFY)[0];
    EXPECT_EQ(down.code, NM_STYLUSDOWN);
    EXPECT_EQ(down.item, 1);
    EXPECT_EQ(down.selectedThen, 1);
    EXPECT_EQ(down.point.x, 50);
    EXPECT_EQ(down.point.y, 30);
    Stylus(origin.x + 50, origin.y + 30, StylusAction::Up);
    ASSERT_EQ(HeardOf(WM_NOTIFY).size(), 2u);
    EXPECT_EQ(HeardOf(WM_NOTIFY)[1].code, NM_CLICK);
    EXPECT_EQ(HeardOf(WM_NOTIFY)[1].item, 1);
    EXPECT_EQ(Focused(list), 1);
    EXPECT_EQ(GetFocus(), list);
    // The selected row is drawn selected.
    EXPECT_EQ(Pixel(origin.x + 200, origin.y + 30), kSelected);

    // Below the last row: no selection, the parent still hears of it.
    heard_.clear();
    Tap(origin.x + 50, origin.y + 150);
    ASSERT_EQ(HeardOf(WM_NOTIFY).size(), 2u);
    EXPECT_EQ(HeardOf(WM_NOTIFY)[0].item, -1);
    EXPECT_EQ(HeardOf(WM_NOTIFY)[0].selectedThen, -1);
    EXPECT_EQ(Selected(list), -1);
    EXPECT_NE(Pixel(origin.x + 200, origin.y + 30), kSelected);
}

TEST_F(ListViewTest, navigation_keys_move_selection_and_focus_together) {
    HWND list = MakeList(25);  // 10 whole rows on a page of 200 pixels
    SetFocus(list);
    struct Step {
        BYTE key;
        int row;
        int top;
    };
    const Step steps[] = {
        {VK_DOWN, 0, 0},   {VK_DOWN, 1, 0},    {VK_NEXT, 9, 0},  {VK_NEXT, 18, 9}, {VK_END, 24, 15},
        {VK_DOWN, 24, 15}, {VK_PRIOR, 15, 15}, {VK_PRIOR, 6, 6}, {VK_HOME, 0, 0},  {VK_UP, 0, 0},
    };
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(Selected(list), step.row) << "key " << int(step.key);
        EXPECT_EQ(Focused(list), step.row) << "key " << int(step.key);
        EXPECT_EQ(Top(list), step.top) << "key " << int(step.key);
    }
}

TEST_F(ListViewTest, focus_one_past_the_last_row_lets_up_land_on_the_last_row) {
    HWND list = MakeList(4);
    SetFocus(list);
    SetState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Up from the first row: the focus is put one past the end, then the list's own Up runs.
    SetState(list, 4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Press(VK_UP);
    EXPECT_EQ(Selected(list), 3);
    EXPECT_EQ(Focused(list), 3);
    // Down from the last row: everything is cleared first, and Down from nothing starts at the top.
    SetState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(Selected(list), -1);
    EXPECT_EQ(Focused(list), -1);
    Press(VK_DOWN);
    EXPECT_EQ(Selected(list), 0);
    // A new count drops the selection and the scroll position.
    SendMessageW(list, LVM_SETITEMCOUNT, 0, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, 4, 0);
    EXPECT_EQ(Selected(list), -1);
    EXPECT_EQ(Focused(list), -1);
}

TEST_F(ListViewTest, scroll_bar_scrolls_but_dragging_the_rows_does_not) {
    HWND list = MakeList(100);
    ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(client.right, 240 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), 10);
    const POINT origin = ListOrigin(list);

    // Dragging over the rows selects the first one and scrolls nothing.
    Stylus(origin.x + 50, origin.y + 150, StylusAction::Down);
    Stylus(origin.x + 50, origin.y + 10, StylusAction::Move);
    Stylus(origin.x + 50, origin.y + 10, StylusAction::Up);
    EXPECT_EQ(Top(list), 0);
    EXPECT_EQ(Selected(list), 7);

    // A tap on the track below the thumb moves a page; the thumb dragged to the bottom shows the last page.
    const int barX = origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    Tap(barX, origin.y + 150);
    EXPECT_EQ(Top(list), 10);
    Stylus(barX, origin.y + 38, StylusAction::Down);  // on the thumb, a page down the track
    Stylus(barX, origin.y + 400, StylusAction::Move);
    Stylus(barX, origin.y + 400, StylusAction::Up);
    EXPECT_EQ(Top(list), 90);
    EXPECT_EQ(RunsOf(u"row 99").size(), 1u);
    EXPECT_TRUE(RunsOf(u"row 7").empty());
    EXPECT_EQ(Selected(list), 7);  // the bar never selects

    // Making a row visible scrolls as little as needed.
    SendMessageW(list, LVM_ENSUREVISIBLE, 50, FALSE);
    EXPECT_EQ(Top(list), 50);
    SendMessageW(list, LVM_ENSUREVISIBLE, 70, FALSE);
    EXPECT_EQ(Top(list), 61);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 70, reinterpret_cast<LPARAM>(&row)));
    EXPECT_EQ(row.top, 180);
}

TEST_F(ListViewTest, return_notifies_and_characters_go_to_type_to_find) {
    HWND list = MakeList(10);
    SetFocus(list);
    findAnswer_ = 6;
    heard_.clear();
    PostDeviceChar(u'k');
    Pump();
    ASSERT_EQ(HeardOf(WM_NOTIFY).size(), 1u);
    EXPECT_EQ(HeardOf(WM_NOTIFY)[0].code, LVN_ODFINDITEMW);
    EXPECT_EQ(HeardOf(WM_NOTIFY)[0].text, u"k");
    EXPECT_EQ(Selected(list), 6);
    Press(VK_RETURN);
    ASSERT_FALSE(HeardOf(WM_NOTIFY).empty());
    EXPECT_EQ(HeardOf(WM_NOTIFY).back().code, NM_RETURN);
}

// A program that keeps characters from the list: the list's own search never hears of them.
WNDPROC gListProcedure = nullptr;
LRESULT SwallowCharacters(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) return 0;
    return CallWindowProcW(gListProcedure, window, message, wParam, lParam);
}

TEST_F(ListViewTest, type_to_find_lives_in_the_lists_own_procedure) {
    HWND list = MakeList(10);
    gListProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowCharacters)));
    SetFocus(list);
    heard_.clear();
    PostDeviceChar(u'k');
    Pump();
    EXPECT_TRUE(HeardOf(WM_NOTIFY).empty());
    EXPECT_EQ(Selected(list), -1);
}

}  // namespace
}  // namespace controls_test
