// The contact list's own procedure in one process: the row command of a re-read contact, characters kept
// from the control's type-to-find search, and the country menu's choices.
#include <gtest/gtest.h>

#include <cstring>

#include "app/main_window.h"
#include "app/metrics.h"
#include "browse/main_list.h"
#include "index/tab_index.h"
#include "platform/base/clock.h"
#include "platform/base/scratch_device.h"
#include "platform/controls/controls.h"
#include "platform/controls/listview.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

// Each test drives the real list control through SendMessageW and then reads back the selection,
// CurrentTab or Settings. SetUp fills tab 0 alone, with entries 0 to 29, so rows 0 to 29 are valid
// there and the other tabs are empty. The tables, settings and window handles are globals that
// outlive a test, so SetUp resets them before it builds the windows. CreateContactList comes last
// because it reads the main window's client area and the current tab's row count.
class ContactListProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        CreateScreen(240, 320, 16);
        RegisterCommonControls();
        MeasureScreen();
        ClearContactTables();
        std::memset(TabIndex, 0, sizeof TabIndex);
        Settings = SettingsRecord{};
        for (UINT i = 0; i < 30; ++i) TabIndex[0].Entries[TabIndex[0].Count++] = i;
        ContactCount.store(30);
        CurrentTab = 0;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"ListOwner";
        RegisterClassW(&windowClass);
        MainWindow = CreateWindowExW(0, u"ListOwner", u"Jvk", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        CreateContactList(MainWindow);
        ASSERT_NE(ContactList, nullptr);
    }
    void TearDown() override {
        // Destroying the owner also destroys its child list, which frees the row bitmap in its
        // WM_DESTROY. The class can be unregistered only once no window of it is left.
        DestroyWindow(MainWindow);
        MainWindow = nullptr;
        ContactList = nullptr;
        UnregisterClassW(u"ListOwner", nullptr);
    }
    // A search that starts at -1 includes row 0, so this is the topmost selected row, or -1 when
    // there is none.
    static int Selected() {
        return static_cast<int>(
            SendMessageW(ContactList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    ScratchDevice device_;
};

TEST_F(ContactListProcedure, the_row_command_selects_and_shows_that_row) {
    SendMessageW(ContactList, WM_COMMAND, CmdSelectRow, 25);
    EXPECT_EQ(Selected(), 25);
    EXPECT_EQ(SendMessageW(ContactList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 25);
    const LRESULT top = SendMessageW(ContactList, LVM_GETTOPINDEX, 0, 0);
    const LRESULT page = SendMessageW(ContactList, LVM_GETCOUNTPERPAGE, 0, 0);
    EXPECT_LE(top, 25);
    // The rows in view are top to top + page - 1, so row 25 must lie below top + page.
    EXPECT_GT(top + page, 25);
    // 30 is the first row past the end of a 30-row list.
    for (LPARAM outside : {-1, 30, 1000}) {
        SendMessageW(ContactList, WM_COMMAND, CmdSelectRow, outside);
        EXPECT_EQ(Selected(), 25) << "row " << outside << " is not in the list";
        // Selected() has shown that no row above 25 is selected; this search covers the rows after
        // it.
        EXPECT_EQ(SendMessageW(ContactList, LVM_GETNEXTITEM, 25, LVNI_SELECTED), -1) << "one row selected";
    }
}

TEST_F(ContactListProcedure, characters_never_reach_the_type_to_find_search) {
    SendMessageW(ContactList, WM_COMMAND, CmdSelectRow, 3);
    for (WCHAR c : {u'x', u'A', u'1', u'\u3042'}) EXPECT_EQ(SendMessageW(ContactList, WM_CHAR, c, 0), 0);
    EXPECT_EQ(Selected(), 3);
    EXPECT_EQ(CurrentTab, 0u);
    SendMessageW(ContactList, WM_CHAR, u'*', 0);  // "*" is the "All" tab's key, which is empty here
    EXPECT_EQ(CurrentTab, AllTab);
}

TEST_F(ContactListProcedure, a_country_choice_is_kept_and_saved) {
    // Neither command below stores 4, so both expectations need a real change.
    Settings.COUNTRY_NO = 4;
    SendMessageW(ContactList, WM_COMMAND, CmdCountryFirst, 0);  // "None"
    EXPECT_EQ(Settings.COUNTRY_NO, 0);
    SendMessageW(ContactList, WM_COMMAND, CmdCountryLast, 0);
    EXPECT_EQ(Settings.COUNTRY_NO, 5);
    // Wiping the record first means the 5 can only come back from what was saved.
    Settings = SettingsRecord{};
    LoadSettings();
    EXPECT_EQ(Settings.COUNTRY_NO, 5);
}

}  // namespace
