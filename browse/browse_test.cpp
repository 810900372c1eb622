// The browse screen's decisions that need no window: row texts, tab keys, tab steps, the edges of a tab,
// initials, category names and the letter tabs' places.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browse/list_keys.h"
#include "browse/main_list.h"
#include "browse/tab_strip.h"
#include "browse/tab_strip_layout.h"
#include "index/tab_index.h"
#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

std::u16string Text(const WCHAR* text) {
    return std::u16string(text);
}

// The browse functions work on global tables and settings, so each test starts from cleared ones
// and fills in only what it needs.
class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearContactTables();
        std::memset(TabIndex, 0, sizeof TabIndex);
        Settings = SettingsRecord{};
        CurrentTab = 0;
    }
    // Appends a record and returns its index. The sort name is the display name, or the company
    // when that is empty. The count goes up last, once the record is filled.
    static UINT Add(const WCHAR* displayName, const WCHAR* company, const WCHAR* email) {
        const UINT p = ContactCount.load();
        WideCopy(ContactTable[p].DisplayName, DisplayNameCapacity, displayName);
        WideCopy(ContactTable[p].Company, CompanyCapacity, company);
        WideCopy(ContactTable[p].Email, EmailCapacity, email);
        WideCopy(ContactTable[p].SortName, SortNameCapacity, displayName[0] ? displayName : company);
        ContactCount.store(p + 1);
        return p;
    }
};

// Sort format 0 puts the name first, the others the company. The email fills the second text when
// only one of the two is there, and the first when both are empty. Row style 1 keeps two lines;
// with other styles `combine` joins them with a slash.
TEST_F(BrowseTest, row_texts_follow_the_sort_format_and_the_row_style) {
    struct Case {
        const WCHAR* name;
        const WCHAR* company;
        INT sortFormat;
        INT listFormat;
        bool combine;
        const WCHAR* line1;
        const WCHAR* line2;
    };
    // name      company   sort list combine  line 1                 line 2
    const Case cases[] = {
        {u"", u"", 0, 1, true, u"m@x.jp", u""},
        {u"", u"", 1, 0, true, u"m@x.jp", u""},
        {u"Aki", u"Nrx", 0, 1, true, u"Aki", u"Nrx"},
        {u"Aki", u"", 0, 1, true, u"Aki", u"m@x.jp"},
        {u"", u"Nrx", 0, 1, true, u"Nrx", u"m@x.jp"},
        {u"Aki", u"Nrx", 1, 1, true, u"Nrx", u"Aki"},
        {u"", u"Nrx", 1, 1, true, u"Nrx", u"m@x.jp"},
        {u"Aki", u"", 1, 1, true, u"Aki", u"m@x.jp"},
        {u"Aki", u"Nrx", 2, 1, true, u"Nrx", u"Aki"},  // any other sort format puts the company first
        // Simple rows (and any row style but 1) fold the second text into the first when asked.
        {u"Aki", u"Nrx", 0, 0, true, u"Aki / Nrx", u""},
        {u"Aki", u"Nrx", 1, 0, true, u"Nrx / Aki", u""},
        {u"Aki", u"Nrx", 0, 2, true, u"Aki / Nrx", u""},
        {u"Aki", u"", 0, 0, true, u"Aki / m@x.jp", u""},
        {u"Aki", u"Nrx", 0, 0, false, u"Aki", u"Nrx"},
    };
    for (const Case& c : cases) {
        // Emptying the tables again puts each case's contact in record 0, with nothing left from
        // the case before.
        SetUp();
        const UINT p = Add(c.name, c.company, u"m@x.jp");
        Settings.SORT_FORMAT = c.sortFormat;
        Settings.LIST_FORMAT = c.listFormat;
        // The old text shows that an empty line is really written, not just left alone.
        WCHAR line1[256] = u"old";
        WCHAR line2[256] = u"old";
        GetRowTexts(p, line1, line2, 256, c.combine);
        EXPECT_EQ(Text(line1), Text(c.line1)) << ToUtf8(c.name) << "/" << ToUtf8(c.company);
        EXPECT_EQ(Text(line2), Text(c.line2)) << ToUtf8(c.name) << "/" << ToUtf8(c.company);
    }
    // Neither name nor company nor address: both lines empty, even when folded.
    const UINT empty = Add(u"", u"", u"");
    Settings.LIST_FORMAT = 0;
    WCHAR line1[256] = u"old";
    WCHAR line2[256] = u"old";
    GetRowTexts(empty, line1, line2, 256, true);
    EXPECT_EQ(Text(line1), u"");
    EXPECT_EQ(Text(line2), u"");
}

// A capacity of 8 leaves room for seven characters and the zero, and "Sakura " is exactly seven.
// Index 8 is the first place beyond it and must keep its mark.
TEST_F(BrowseTest, row_texts_never_write_past_the_capacity) {
    Settings.LIST_FORMAT = 0;
    const UINT p = Add(u"Sakura Yamanouchi", u"Nrx Trading", u"s@x.jp");
    WCHAR line1[12];
    WCHAR line2[12];
    std::fill(std::begin(line1), std::end(line1), u'#');
    GetRowTexts(p, line1, line2, 8, true);
    EXPECT_EQ(Text(line1), u"Sakura ");
    EXPECT_EQ(line1[8], u'#');
    GetRowTexts(ContactCapacity, line1, line2, 8, false);  // no such record
    EXPECT_EQ(Text(line1), u"");
}

// Letters go by threes, so E is 4 / 3 = tab 1, but F leaves its group for tab 11. Digits and signs
// lead to the last three tabs, while 4 and 7 lead nowhere. In category mode 1 picks tab 0, 9 picks
// tab 8 and 0 picks tab 9.
TEST_F(BrowseTest, tab_keys_map_letters_digits_and_signs_to_tabs) {
    struct Case {
        UINT key;
        bool categoryMode;
        UINT tab;
    };
    // key   category  tab
    const Case cases[] = {
        {'A', false, 0},         {'C', false, 0},  {'D', false, 1},  {'E', false, 1},     {'F', false, 11},
        {'G', false, 2},         {'X', false, 7},  {'Y', false, 8},  {'Z', false, 8},     {'#', false, 9},
        {'1', false, 9},         {'8', false, 9},  {'*', false, 10}, {'2', false, 10},    {'9', false, 10},
        {' ', false, 11},        {'3', false, 11}, {'0', false, 11}, {'4', false, NoTab}, {'7', false, NoTab},
        {VK_DOWN, false, NoTab}, {'1', true, 0},   {'9', true, 8},   {'0', true, 9},      {'A', true, NoTab},
        {'#', true, NoTab},
    };
    for (const Case& c : cases) {
        TabKeyMemory memory;
        EXPECT_EQ(TabForKey(c.key, c.categoryMode, memory), c.tab) << c.key << " " << c.categoryMode;
    }
}

// TabForKey keeps in the caller's memory that Control came just before. Q uses that up, so the
// flag is false afterwards in both modes.
TEST_F(BrowseTest, control_then_q_goes_to_no_tab_and_any_other_key_clears_the_memory) {
    for (bool categoryMode : {false, true}) {
        TabKeyMemory memory;
        EXPECT_EQ(TabForKey(KeyControl, categoryMode, memory), NoTab);
        EXPECT_EQ(TabForKey('Q', categoryMode, memory), NoTab);
        EXPECT_FALSE(memory.control);
    }
    TabKeyMemory memory;
    TabForKey(KeyControl, false, memory);
    // A clears the flag though it still goes to its own tab, so the Q below is an ordinary letter:
    // 16 / 3 = 5.
    EXPECT_EQ(TabForKey('A', false, memory), 0u);
    EXPECT_EQ(TabForKey('Q', false, memory), 5u);  // without Control just before, Q is "PQR"
}

// The 12 letter tabs form a ring, even with a category count of 0. In category mode 32 is a stop
// of its own between the last category and the first: with three categories, right goes 0, 1, 2,
// 32, 0. With none, both directions stay on 32.
TEST_F(BrowseTest, left_and_right_step_through_the_tabs_with_wrap_around) {
    struct Case {
        UINT current;
        bool right;
        bool categoryMode;
        UINT categoryCount;
        UINT target;
    };
    // current right  category count  target
    const Case cases[] = {
        {0, false, false, 0, 11}, {11, true, false, 0, 0}, {5, true, false, 0, 6},  {5, false, false, 0, 4},
        {32, false, true, 0, 32}, {32, true, true, 0, 32}, {0, false, true, 3, 32}, {32, false, true, 3, 2},
        {2, false, true, 3, 1},   {32, true, true, 3, 0},  {2, true, true, 3, 32},  {0, true, true, 3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepTarget(c.current, c.right, c.categoryMode, c.categoryCount), c.target)
            << c.current << (c.right ? " right" : " left");
    }
}

// Row -1 means that nothing is selected: Up treats it as the top edge, Down does not. At an edge,
// tab scrolling steps to another tab. Without it Down clears the selection and Up picks the last
// row, but with one row or none the key is passed on.
TEST_F(BrowseTest, down_and_up_at_the_ends_of_a_tab) {
    struct Case {
        bool down;
        UINT rows;
        int selected;
        bool tabScroll;
        EdgeStep step;
    };
    // down   rows sel scroll  step
    const Case cases[] = {
        {true, 5, 4, true, EdgeStep::StepTab},       {true, 5, 4, false, EdgeStep::ClearSelection},
        {true, 5, 3, true, EdgeStep::PassOn},        {true, 5, -1, true, EdgeStep::PassOn},
        {true, 1, 0, true, EdgeStep::StepTab},       {true, 1, -1, true, EdgeStep::PassOn},
        {true, 1, 0, false, EdgeStep::PassOn},       {true, 0, -1, true, EdgeStep::StepTab},
        {true, 0, -1, false, EdgeStep::PassOn},      {false, 5, 0, true, EdgeStep::StepTab},
        {false, 5, -1, true, EdgeStep::StepTab},     {false, 5, 0, false, EdgeStep::SelectLast},
        {false, 5, -1, false, EdgeStep::SelectLast}, {false, 5, 2, true, EdgeStep::PassOn},
        {false, 1, 0, true, EdgeStep::StepTab},      {false, 0, -1, true, EdgeStep::StepTab},
        {false, 1, 0, false, EdgeStep::PassOn},      {false, 0, -1, false, EdgeStep::PassOn},
    };
    for (const Case& c : cases) {
        const EdgeStep step =
            c.down ? DecideDown(c.rows, c.selected, c.tabScroll) : DecideUp(c.rows, c.selected, c.tabScroll);
        EXPECT_EQ(step, c.step) << (c.down ? "down " : "up ") << c.rows << " rows, row " << c.selected
                                << (c.tabScroll ? " scroll" : "");
    }
}

TEST_F(BrowseTest, the_next_initial_is_the_next_row_with_another_upper_cased_first_letter) {
    const WCHAR* names[] = {u"abe", u"Ando", u"beppu", u"Baba", u"chiba"};
    // Entries hold record indices, so the order of the names is the row order: rows 0 and 1 begin
    // with A, 2 and 3 with B, 4 with C.
    TabList& list = TabIndex[0];
    for (const WCHAR* name : names) list.Entries[list.Count++] = Add(name, u"", u"");
    EXPECT_EQ(NextInitialRow(list, -1), 0);
    EXPECT_EQ(NextInitialRow(list, 0), 2);  // "abe" and "Ando" share A
    EXPECT_EQ(NextInitialRow(list, 1), 2);
    EXPECT_EQ(NextInitialRow(list, 2), 4);
    EXPECT_EQ(NextInitialRow(list, 4), 0);  // nothing after the last: back to the top
    TabList& same = TabIndex[1];
    for (const WCHAR* name : {u"Abe", u"aoki"}) same.Entries[same.Count++] = Add(name, u"", u"");
    // Both rows share an initial, so the search ends at the top again; an empty list has no row to
    // give and returns -1.
    EXPECT_EQ(NextInitialRow(same, 0), 0);
    EXPECT_EQ(NextInitialRow(TabIndex[2], -1), -1);
}

TEST_F(BrowseTest, a_category_name_is_found_by_code_or_reads_all) {
    // Code 1 sits in the second entry, so taking the code for a position counted from 1 would give
    // Work instead of Family.
    CategoryTable[0] = CategoryEntry{3, u"Work"};
    CategoryTable[1] = CategoryEntry{1, u"Family"};
    CategoryCount = 2;
    WCHAR name[CategoryNameCapacity];
    EXPECT_EQ(GetCategoryName(1, name, std::size(name)), 1u);
    EXPECT_EQ(Text(name), u"Family");
    EXPECT_EQ(GetCategoryName(7, name, std::size(name)), 0u);
    EXPECT_EQ(Text(name), u"ALL");
    EXPECT_EQ(GetCategoryName(0, name, std::size(name)), 0u);
    EXPECT_EQ(Text(name), u"ALL");
    WCHAR shortName[4];
    GetCategoryName(1, shortName, std::size(shortName));
    EXPECT_EQ(Text(shortName), u"Fam");
}

// The heights follow from 96 pixels per inch on the smaller screens and 192 on the larger: 8 x 96
// / 72 = 10.67 gives -10, and 11 x 192 / 72 = 29.33 gives -29. A negative height asks GDI for the
// character height without internal leading.
TEST_F(BrowseTest, point_fonts_follow_the_screens_resolution_in_shift_jis) {
    struct Case {
        int width, height;
        int points;
        LONG fontHeight;
    };
    // screen    points  height: -(points x pixels per inch / 72), truncated
    const Case cases[] = {
        {240, 320, 8, -10}, {240, 320, 10, -13}, {320, 240, 11, -14},
        {480, 640, 8, -21}, {640, 480, 10, -26}, {480, 480, 11, -29},
    };
    for (const Case& c : cases) {
        // The screen comes before the DC, which takes its resolution from it.
        CreateScreen(c.width, c.height, 16);
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = CreatePointFont(dc, u"Tahoma", c.points, 0);
        LOGFONTW made{};
        ASSERT_EQ(GetObjectW(font, sizeof made, &made), static_cast<int>(sizeof made));
        EXPECT_EQ(made.lfHeight, c.fontHeight) << c.width << "x" << c.height << " " << c.points;
        EXPECT_EQ(made.lfWidth, 0);
        EXPECT_EQ(made.lfEscapement, 0);
        EXPECT_EQ(made.lfOrientation, 0);
        EXPECT_EQ(made.lfWeight, 0);
        EXPECT_FALSE(made.lfItalic || made.lfUnderline || made.lfStrikeOut);
        EXPECT_EQ(made.lfCharSet, 128);
        EXPECT_EQ(made.lfQuality, CLEARTYPE_QUALITY);
        EXPECT_EQ(Text(made.lfFaceName), u"Tahoma");
        DeleteObject(font);
        DeleteDC(dc);
    }
}

// Each tab gets a twelfth of the width, rounded down, and half the remainder goes before the
// first: 320 gives 26 each and 320 - 312 = 8 spare, so the first starts at 4.
TEST_F(BrowseTest, letter_tabs_share_the_width_and_split_the_spare_pixels) {
    struct Case {
        INT screenWidth;
        INT tabWidth;
        INT firstX;
    };
    const Case cases[] = {{240, 20, 0}, {320, 26, 4}, {480, 40, 0}, {640, 53, 2}};
    for (const Case& c : cases) {
        const LetterTabPlaces tabs = LetterTabsFor(c.screenWidth);
        EXPECT_EQ(tabs.Width, c.tabWidth) << c.screenWidth;
        EXPECT_EQ(tabs.FirstX, c.firstX) << c.screenWidth;
    }
    EXPECT_EQ(LetterTabAt(320, 0), 0u);  // left of the first tab
    // At 320 the first tab covers x 4 to 29 and the twelfth 290 to 315; points in the margins
    // count for the nearest tab.
    EXPECT_EQ(LetterTabAt(320, 29), 0u);
    EXPECT_EQ(LetterTabAt(320, 30), 1u);
    EXPECT_EQ(LetterTabAt(320, 315), 11u);
    EXPECT_EQ(LetterTabAt(320, 319), 11u);  // right of the last tab
    EXPECT_EQ(LetterTabAt(240, 239), 11u);
}

}  // namespace
