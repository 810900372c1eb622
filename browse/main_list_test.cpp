/*
 * Checks the row counts that ReloadList sends by putting a plain window in the place of
 * ContactList. The window's procedure stores the wParam of every LVM_SETITEMCOUNT in rowCounts,
 * and the tests compare that sequence with the Count values they wrote to TabIndex. SetUp zeroes
 * TabIndex and empties rowCounts; a test that needs the window calls CreateList itself.
 */
#include "browse/main_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "index/tab_index.h"
#include "platform/controls/listview.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace {

std::vector<WPARAM> rowCounts;  // every LVM_SETITEMCOUNT the stand-in list received

LRESULT RecordRowCounts(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LVM_SETITEMCOUNT) rowCounts.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

class MainListTest : public ::testing::Test {
protected:
    static constexpr const WCHAR* ClassName = u"RowCountRecorder";

    void SetUp() override {
        CreateScreen(240, 320, 16);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = RecordRowCounts;
        windowClass.lpszClassName = ClassName;
        RegisterClassW(&windowClass);
        std::memset(TabIndex, 0, sizeof TabIndex);
        rowCounts.clear();
    }
    void TearDown() override {
        // A test may have destroyed the window already, leaving a dead handle in ContactList. A
        // live window has to go before UnregisterClassW, which fails while the class has windows.
        if (IsWindow(ContactList)) DestroyWindow(ContactList);
        ContactList = nullptr;
        UnregisterClassW(ClassName, nullptr);
    }

    static void CreateList() {
        ContactList =
            CreateWindowExW(0, ClassName, u"", 0, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(ContactList, nullptr);
    }
};

TEST_F(MainListTest, reload_resets_the_rows_and_then_shows_the_current_tab) {
    CreateList();
    TabIndex[3].Count = 17;
    TabIndex[NoCategoryTab].Count = 2;
    CurrentTab = 3;
    ReloadList();
    CurrentTab = NoCategoryTab;
    ReloadList();
    EXPECT_EQ(rowCounts, (std::vector<WPARAM>{0, 17, 0, 2}));
}

TEST_F(MainListTest, reload_does_nothing_without_the_list) {
    CurrentTab = 0;
    ReloadList();
    CreateList();
    DestroyWindow(ContactList);  // the handle of a destroyed list
    ReloadList();
    EXPECT_TRUE(rowCounts.empty());
}

}  // namespace
