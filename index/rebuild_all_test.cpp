/*
 * Puts a recording window in the place of the main list and checks that one rebuild recomposes
 * names, refills and sorts the tabs and sends the new row count. The window must be in
 * `ContactList` before the rebuild, and the formats change after the contacts are added, so their
 * stored names are out of date by then.
 */
#include "index/rebuild_all.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/main_list.h"
#include "index/test_contacts.h"
#include "platform/controls/listview.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace {

std::vector<WPARAM> rowCounts;

// Passes each message on after noting it, so the window otherwise behaves as a default one.
LRESULT RecordRowCounts(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LVM_SETITEMCOUNT) rowCounts.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<std::u16string> SortNamesOf(UINT tab) {
    std::vector<std::u16string> names;
    for (UINT i = 0; i < TabIndex[tab].Count; ++i)
        names.emplace_back(ContactTable[RecordAt(tab, i)].SortName);
    return names;
}

TEST(RebuildAllTest, recomposes_rebuilds_sorts_and_reloads_the_list) {
    CreateScreen(240, 320, 16);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordRowCounts;
    windowClass.lpszClassName = u"RowCountRecorder";
    RegisterClassW(&windowClass);
    ContactList =
        CreateWindowExW(0, u"RowCountRecorder", u"", 0, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);

    ResetTables();
    AddContact({.first = u"Taro", .last = u"Yamada"});
    AddContact({.first = u"Saburo", .last = u"Abe", .company = u"Zeta Works"});
    AddContact({.first = u"Jiro", .last = u"Yamada"});
    const UINT removed = AddContact({.first = u"Gone", .last = u"Yoshida"});
    // The record stays in the table and is only left out when the lists are refilled, so three of
    // four rows remain.
    ContactTable[removed].IsRemoved = 1;
    Settings.NAME_FORMAT = 0;
    Settings.SORT_FORMAT = 1;
    // Tab 8 holds Y and Z, where both Yamadas and, through its company, Zeta Works belong.
    CurrentTab = 8;
    RebuildAll();

    EXPECT_EQ(std::u16string(ContactTable[0].DisplayName), u"Yamada Taro");
    EXPECT_EQ(SortNamesOf(8), (std::vector<std::u16string>{u"Yamada Jiro", u"Yamada Taro", u"Zeta Works"}));
    // Sorted by name, Abe Saburo would be in this tab.
    EXPECT_EQ(SortNamesOf(0), std::vector<std::u16string>{});
    EXPECT_EQ(rowCounts, (std::vector<WPARAM>{0, 3}));

    DestroyWindow(ContactList);
    ContactList = nullptr;
}

}  // namespace
