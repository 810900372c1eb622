/*
 * Drives the soft-key bar from resource to command: the fixture registers menus, bar descriptions
 * and strings as resources, makes a bar for its owner window, and then taps, presses keys or
 * routes soft keys at it. Results are read from what the owner received in commands_, from the
 * text and pixels on the screen, and from the menu table. Resources have to be registered before a
 * bar is made from them, and messages have to be pumped after an input before commands_ is
 * checked. Pop-ups run a modal loop, so the tests that choose from one hand over steps to be run
 * while it is open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_model.h"
#include "platform/shell/menubar.h"
#include "platform/shell/shell_test_support.h"

namespace {

using shell_test::ShellTest;

// Registers the text under integer type and id for the null module, the same module MakeBar leaves
// in hInstRes. The size passed excludes the terminating zero, so a parser has to work from the
// length.
void RegisterText(WORD type, WORD id, const std::string& text) {
    RegisterResource(nullptr, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(id), text.data(), text.size());
}

// Strings 9105 "Jump" and 9106 "Menu": one string table of sixteen entries.
void RegisterStrings() {
    std::vector<unsigned char> table;
    for (int index = 0; index < 16; ++index) {
        // Only slots 1 and 2 of the block hold text. The block starts at string 9104, so slot 1 is
        // 9105 and slot 2 is 9106.
        const std::u16string text = index == 1 ? u"Jump" : index == 2 ? u"Menu" : u"";
        // An entry is a 16-bit character count followed by UTF-16 units, low byte first. Empty
        // slots still need their zero count, because a string is found by walking over the entries
        // before it. The high count byte can be a fixed 0 as both texts are far shorter than 256.
        table.push_back(static_cast<unsigned char>(text.size()));
        table.push_back(0);
        for (char16_t c : text) {
            table.push_back(static_cast<unsigned char>(c & 0xFF));
            table.push_back(static_cast<unsigned char>(c >> 8));
        }
    }
    // String tables are stored in blocks of sixteen, numbered from 1: 9105 / 16 is 569, so the
    // block's id is 570.
    RegisterResource(nullptr, RT_STRING, MAKEINTRESOURCEW(9105 / 16 + 1), table.data(), table.size());
}

// Adds a standard set of resources to the shell fixture, so a test picks its bar by resource id
// alone.
class MenuBarTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        RegisterStrings();
        RegisterText(
            4, 9103,
            "POPUP \"Menu\" { MENUITEM \"Dial\" 32862 MENUITEM SEPARATOR MENUITEM \"Simple\" 32778 }");
        // The left button is a plain one sending 49998; the right one opens pop-up 0 of menu 9103,
        // which is the menu registered just above.
        RegisterText(10, 9103, "MENU 9103\nBUTTON 49998 STRING 9105\nBUTTON 32771 STRING 9106 DROPDOWN 0\n");
        // The same two buttons as bar 9103 but both disabled, so a test can compare the two bars
        // directly.
        RegisterText(
            10, 9997,
            "MENU 9103 BUTTON 49998 STRING 9105 DISABLED BUTTON 32771 STRING 9106 DROPDOWN 0 DISABLED");
        // A menu with one plain top-level item and one pop-up, meant to be turned into a bar
        // through SHCMBF_HMENU without a bar description.
        RegisterText(4, 9133, "MENUITEM \"Back\" 32813\nPOPUP \"Menu\" { MENUITEM \"Send SMS\" 32815 }\n");
    }
    // A failure is recorded without stopping the test and gives a null handle, so tests that go on
    // to use the handle assert it first. The pump lets the new bar paint before its labels are
    // looked up.
    HWND MakeBar(UINT id, DWORD flags = 0) {
        SHMENUBARINFO info{};
        info.cbSize = kSHMENUBARINFOSize;
        info.hwndParent = owner_;
        info.dwFlags = flags;
        info.nToolBarId = id;
        EXPECT_TRUE(SHCreateMenuBar(&info));
        Pump();
        return info.hwndMB;
    }
    // Runs `press` (which opens the bar's pop-up) with `steps` while the pop-up is open.
    void WithPopup(const std::function<void()>& press, std::vector<std::function<void()>> steps) {
        Drive(
            [&] {
                // A soft key's press is only posted to the bar, so the pop-up opens during the
                // Pump that follows and not inside press itself.
                press();
                Pump();
            },
            std::move(steps));
    }
};

TEST_F(MenuBarTest, bar_from_a_menubar_resource_stands_along_the_bottom_and_owns_its_pop_up) {
    HWND bar = MakeBar(9103);
    ASSERT_NE(bar, nullptr);
    RECT rect{};
    GetWindowRect(bar, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 240);
    EXPECT_EQ(rect.bottom, 320);
    EXPECT_EQ(rect.bottom - rect.top, MenuBarHeight());
    EXPECT_EQ(MenuBarHeight(), 26);
    EXPECT_EQ(GetParent(bar), owner_) << "a top-level window of the owner";
    EXPECT_EQ(GetWindow(bar, GW_OWNER), owner_);
    ASSERT_EQ(RunsOf(u"Jump").size(), 1u);
    ASSERT_EQ(RunsOf(u"Menu").size(), 1u);
    EXPECT_LT(RunsOf(u"Jump")[0].right, RunsOf(u"Menu")[0].left);
    EXPECT_GE(RunsOf(u"Jump")[0].top, rect.top);

    // The pop-up is asked for by the command of its button, 32771, and not by the button's
    // position.
    HMENU popup = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 32771));
    ASSERT_NE(popup, nullptr);
    // Dial, the separator and Simple: separators count as items.
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 49998), 0) << "a plain button has no pop-up";
    // The return value is the earlier state, so MF_UNCHECKED also proves that the item was found;
    // a missing one gives 0xFFFFFFFF.
    EXPECT_EQ(CheckMenuItem(popup, 32778, MF_CHECKED), MF_UNCHECKED);
    const std::size_t menus = shell::LiveMenuCount();
    DestroyWindow(bar);
    // Two menus go: the loaded menu 9103 and the pop-up inside it, which has a handle of its own.
    EXPECT_EQ(shell::LiveMenuCount(), menus - 2) << "the bar's menu goes with it";
    EXPECT_FALSE(shell::IsMenuHandle(popup));
}

TEST_F(MenuBarTest, plain_button_sends_its_command_by_tap_and_by_soft_key) {
    MakeBar(9103);
    ASSERT_TRUE(TapText(u"Jump"));
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{49998});
    commands_.clear();
    EXPECT_TRUE(RouteSoftKey(VK_F1, false));
    EXPECT_TRUE(RouteSoftKey(VK_F1, true));
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{49998});
    EXPECT_FALSE(RouteSoftKey(VK_F3, false)) << "only the soft keys";
}

TEST_F(MenuBarTest, drop_down_opens_above_the_bar_and_its_choice_reaches_the_owner) {
    HWND bar = MakeBar(9103);
    RECT barRect{}, popup{};
    GetWindowRect(bar, &barRect);
    WithPopup([] { TapText(u"Menu"); }, {[&] {
                  GetWindowRect(TopWindowOfClass(u"PopupMenu"), &popup);
                  EXPECT_TRUE(TapText(u"Dial"));
              }});
    Pump();
    // The pop-up's bottom edge meets the bar's top edge, and its right edge is flush with the
    // 240-pixel screen.
    EXPECT_EQ(popup.bottom, barRect.top);
    EXPECT_EQ(popup.right, 240);
    EXPECT_EQ(commands_, std::vector<UINT>{32862});
    EXPECT_FALSE(initPopups_.empty()) << "the owner may set checks before the pop-up shows";

    commands_.clear();
    // A pop-up opens with nothing selected, so one VK_DOWN lands on the first item, Dial, and
    // VK_RETURN chooses it.
    WithPopup([] { RouteSoftKey(VK_F2, false); }, {[] { Key(VK_DOWN); }, [] { Key(VK_RETURN); }});
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{32862});

    commands_.clear();
    WithPopup([] { RouteSoftKey(VK_F2, false); }, {[] { EXPECT_TRUE(RouteSoftKey(VK_F2, false)); }});
    Pump();
    EXPECT_TRUE(commands_.empty()) << "the soft key closes its own pop-up";
}

TEST_F(MenuBarTest, bar_from_a_menu_makes_the_top_item_the_left_key_and_the_pop_up_the_right) {
    // Here the id names a MENU resource: the flag changes where nToolBarId is looked up.
    HWND bar = MakeBar(9133, SHCMBF_HMENU);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(Shows(u"Back"));
    EXPECT_TRUE(Shows(u"Menu"));
    RouteSoftKey(VK_F1, false);
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{32813});
    commands_.clear();
    WithPopup([] { TapText(u"Menu"); }, {[] { EXPECT_TRUE(TapText(u"Send SMS")); }});
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{32815});
}

TEST_F(MenuBarTest, a_single_item_is_the_left_soft_key_beside_the_input_panel_button) {
    RegisterText(4, 9155, "MENUITEM \"Back\" 32813\n");
    HWND bar = MakeBar(9155, SHCMBF_HMENU);
    ASSERT_NE(bar, nullptr);
    RECT rect{};
    GetWindowRect(bar, &rect);
    const auto back = RunsOf(u"Back");
    ASSERT_EQ(back.size(), 1u) << "the label stays readable";
    // On the 240-pixel screen the label has to end before 240 / 2 - 16 = 104.
    EXPECT_LT(back[0].right, (rect.left + rect.right) / 2 - 16) << "on the left, clear of the panel button";
    ASSERT_TRUE(TapText(u"Back"));
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{32813});
    commands_.clear();
    // The empty right side is tried both ways, by soft key and by a tap 10 pixels from the right
    // edge, before one check covers both.
    RouteSoftKey(VK_F2, false);
    Tap(rect.right - 10, (rect.top + rect.bottom) / 2);
    Pump();
    EXPECT_TRUE(commands_.empty()) << "the right soft key is empty";
    RouteSoftKey(VK_F1, false);
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{32813});
}

TEST_F(MenuBarTest, disabled_buttons_are_greyed_and_do_nothing) {
    HWND normal = MakeBar(9103);
    // The label's place is copied while the enabled bar exists, and the same pixels are sampled
    // again on the disabled bar. A single row through the middle of the text is enough to show a
    // change of ink.
    const RECT jump = RunsOf(u"Jump").at(0);
    std::vector<COLORREF> enabledInk;
    for (int x = jump.left; x < jump.right; ++x) enabledInk.push_back(Pixel(x, (jump.top + jump.bottom) / 2));
    DestroyWindow(normal);
    MakeBar(9997);
    std::vector<COLORREF> disabledInk;
    for (int x = jump.left; x < jump.right; ++x)
        disabledInk.push_back(Pixel(x, (jump.top + jump.bottom) / 2));
    EXPECT_NE(enabledInk, disabledInk);
    TapText(u"Jump");
    TapText(u"Menu");
    Pump();
    RouteSoftKey(VK_F1, false);
    RouteSoftKey(VK_F2, false);
    Pump();
    EXPECT_TRUE(commands_.empty());
    EXPECT_EQ(TopWindowOfClass(u"PopupMenu"), nullptr);
}

TEST_F(MenuBarTest, soft_keys_go_to_the_foreground_windows_bar_only) {
    MakeBar(9103);
    // A visible window with no owner and no bar. Once it is in the foreground, the first window's
    // bar must not answer the soft keys although it still exists.
    HWND other = CreateWindowExW(0, u"STATIC", u"Other", WS_VISIBLE | WS_POPUP, 0, 26, 240, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    Pump();
    EXPECT_FALSE(RouteSoftKey(VK_F1, false));
    DestroyWindow(other);
    SetForegroundWindow(owner_);
    Pump();
    EXPECT_TRUE(RouteSoftKey(VK_F1, false));
}

TEST_F(MenuBarTest, device_soft_keys_press_the_foreground_windows_bar) {
    MakeBar(9103);
    // The key enters as device input here, which checks that it reaches RouteSoftKey without the
    // test calling it.
    Key(VK_F1);
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{49998});
    commands_.clear();
    WithPopup([] { Key(VK_F2); }, {[] { Key(VK_DOWN); }, [] { Key(VK_RETURN); }});
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{32862});
}

TEST_F(MenuBarTest, bar_hides_with_its_owner_and_comes_back_with_it) {
    HWND bar = MakeBar(9103);
    // A second bar of the same owner, made hidden, shows that bringing the owner back does not
    // reveal a bar that was not visible before.
    HWND hiddenBar = MakeBar(9103, SHCMBF_HIDDEN);
    ShowWindow(owner_, SW_HIDE);
    Pump();
    EXPECT_FALSE(IsWindowVisible(bar));
    EXPECT_FALSE(Shows(u"Jump"));
    EXPECT_FALSE(RouteSoftKey(VK_F1, false)) << "no soft keys for a hidden owner's bar";
    ShowWindow(owner_, SW_SHOW);
    // Soft keys follow the foreground window, so the owner needs the foreground again before VK_F1
    // can work.
    SetForegroundWindow(owner_);
    Pump();
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_FALSE(IsWindowVisible(hiddenBar)) << "a bar the program keeps hidden stays hidden";
    EXPECT_TRUE(Shows(u"Jump"));
    Key(VK_F1);
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{49998});
}

TEST_F(MenuBarTest, bad_records_and_resources_make_no_bar) {
    struct Case {
        DWORD size;
        UINT id;
        DWORD flags;
    };
    RegisterText(10, 9998, "BUTTON 1 STRING 9105 DROPDOWN 4");  // no such pop-up
    // Three buttons are one more than the bar's two soft keys can hold.
    RegisterText(10, 9999, "BUTTON 1 \"a\" BUTTON 2 \"b\" BUTTON 3 \"c\"");
    // In order: a size that is too large, a zero size, an id that is not registered, a pop-up
    // index out of range, too many buttons, and a menu that does not exist.
    const Case cases[] = {{44, 9103, 0},
                          {0, 9103, 0},
                          {kSHMENUBARINFOSize, 4242, 0},
                          {kSHMENUBARINFOSize, 9998, 0},
                          {kSHMENUBARINFOSize, 9999, 0},
                          {kSHMENUBARINFOSize, 4242, SHCMBF_HMENU}};
    for (const Case& c : cases) {
        SHMENUBARINFO info{};
        info.cbSize = c.size;
        info.hwndParent = owner_;
        info.nToolBarId = c.id;
        info.dwFlags = c.flags;
        // Starts as a real window handle, so the null check below proves that a failing call
        // clears the field.
        info.hwndMB = owner_;
        EXPECT_FALSE(SHCreateMenuBar(&info)) << c.size << " " << c.id;
        EXPECT_EQ(info.hwndMB, nullptr);
    }
    // An empty bar needs no resource, so id 0 is accepted with SHCMBF_EMPTYBAR.
    SHMENUBARINFO empty{kSHMENUBARINFOSize, owner_, SHCMBF_EMPTYBAR, 0, nullptr, 0, 0, nullptr, 0};
    EXPECT_TRUE(SHCreateMenuBar(&empty));
    EXPECT_NE(empty.hwndMB, nullptr);
}

}  // namespace
