/*
 * Checks pop-up menus from outside: menus are built by hand or loaded from registered resource
 * text, then tracked while queued steps press keys, tap and read what is drawn. A choice comes
 * back either as the answer of TrackPopupMenuEx or as a posted command that ends up in commands_.
 * Because the command is posted, a test has to call Pump between tracking and its final look at
 * commands_. Facts about the open window must be gathered inside a step, since the window is gone
 * once tracking returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/resources/resources.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_model.h"
#include "platform/shell/shell_test_support.h"
#include "platform/window/screen.h"

namespace {

using shell_test::ShellTest;

// The builders hand their menus over to the test, which ends with DestroyMenu; the fixture keeps
// no handle and frees nothing.
class MenuTest : public ShellTest {
protected:
    // Positions and commands differ because of the separator: Second is command 2 at position 2,
    // but First is command 1 at position 0 and position 1 is the separator.
    HMENU ThreeItems() {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 1, u"First");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, 2, u"Second");
        AppendMenuW(menu, MF_STRING, 3, u"Third");
        return menu;
    }
    // Commands 21 and 22 exist only in the pop-up at position 1, so reaching them proves that a
    // search or key press went down a level.
    HMENU WithSubMenu() {
        HMENU more = CreatePopupMenu();
        AppendMenuW(more, MF_STRING, 21, u"Inner one");
        AppendMenuW(more, MF_STRING, 22, u"Inner two");
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 1, u"First");
        // With MF_POPUP the id argument carries the pop-up's handle. The outer menu owns it from
        // here on, so a caller destroys just the outer one.
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"More");
        AppendMenuW(menu, MF_STRING, 3, u"Last");
        return menu;
    }
    // Useful only from a step while a menu is open. With a sub-menu open as well there are two
    // such windows, so the stylus test reads the parent's rectangle before it opens one.
    RECT PopupRect() {
        RECT rect{};
        GetWindowRect(TopWindowOfClass(u"PopupMenu"), &rect);
        return rect;
    }
    // Tracks `menu` centred on the screen while `steps` run; the answer of TrackPopupMenuEx.
    BOOL Track(HMENU menu, std::vector<std::function<void()>> steps, UINT flags = 0) {
        BOOL answer = FALSE;
        Drive(
            [&] {
                // The point is the middle of the 240 by 320 screen; `flags` can add TPM_RETURNCMD
                // but the centring stays.
                answer = TrackPopupMenuEx(menu, flags | TPM_CENTERALIGN | TPM_VCENTERALIGN, 120, 160, owner_,
                                          nullptr);
            },
            std::move(steps));
        return answer;
    }
};

// The flags say which part of the menu sits on the point, and the result is then moved to lie
// inside the screen. Drive is called directly, as Track would force its own point and alignment.
TEST_F(MenuTest, popup_is_placed_by_its_alignment_and_kept_on_the_screen) {
    struct Case {
        UINT flags;
        POINT at;
        const char* expect;  // which edges must match
    };
    // The menu is over 40 wide, so centring it on x = 3 would put its left edge below -17, and
    // centring on x = 238 its right edge beyond 258. Those two cases must end flush with the
    // screen's edge instead.
    const Case cases[] = {
        {TPM_CENTERALIGN | TPM_VCENTERALIGN, {120, 160}, "centre"},
        {TPM_CENTERALIGN | TPM_VCENTERALIGN, {3, 4}, "left top"},
        {TPM_CENTERALIGN | TPM_VCENTERALIGN, {238, 318}, "right bottom"},
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {200, 300}, "at right bottom"},
        {TPM_LEFTALIGN | TPM_TOPALIGN, {50, 60}, "at left top"},
    };
    for (const Case& c : cases) {
        HMENU menu = ThreeItems();
        RECT rect{};
        Drive([&] { TrackPopupMenuEx(menu, c.flags, c.at.x, c.at.y, owner_, nullptr); }, {[&] {
                  rect = PopupRect();
                  // Escape ends the tracking call, without which Drive's first function would not
                  // return.
                  Key(VK_ESCAPE);
              }});
        const std::string expect = c.expect;
        SCOPED_TRACE(expect);
        EXPECT_GT(rect.right - rect.left, 40);
        EXPECT_GE(rect.left, 0);
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.right, 240);
        EXPECT_LE(rect.bottom, 320);
        if (expect == "centre") {
            // One pixel of slack covers an odd width or height, which cannot be halved exactly.
            EXPECT_LE(std::abs((rect.left + rect.right) / 2 - 120), 1);
            EXPECT_LE(std::abs((rect.top + rect.bottom) / 2 - 160), 1);
        } else if (expect == "left top") {
            EXPECT_EQ(rect.left, 0);
            EXPECT_EQ(rect.top, 0);
        } else if (expect == "right bottom") {
            EXPECT_EQ(rect.right, 240);
            EXPECT_EQ(rect.bottom, 320);
        } else if (expect == "at right bottom") {
            EXPECT_EQ(rect.right, 200);
            EXPECT_EQ(rect.bottom, 300);
        } else {
            EXPECT_EQ(rect.left, 50);
            EXPECT_EQ(rect.top, 60);
        }
        DestroyMenu(menu);
    }
}

// commands_ is read twice, before and after Pump. Without the first look, a command sent straight
// from the menu's own loop would pass too.
TEST_F(MenuTest, chosen_item_arrives_as_command_after_the_menu_closed) {
    HMENU menu = ThreeItems();
    bool shownWhileOpen = false;
    const BOOL answer = Track(menu, {[&] {
                                  shownWhileOpen = Shows(u"Second") && Shows(u"First");
                                  EXPECT_TRUE(TapText(u"Second"));
                              }});
    EXPECT_TRUE(answer);
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_TRUE(commands_.empty()) << "the command is posted, not sent from inside the menu";
    EXPECT_EQ(TopWindowOfClass(u"PopupMenu"), nullptr);
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{2});
    DestroyMenu(menu);
}

// Up with nothing selected goes to the last item, so Return picks Third and the answer is its
// command, 3, rather than a plain TRUE. Pump runs before the check so that a wrongly posted
// command would have arrived.
TEST_F(MenuTest, return_command_answers_the_choice_and_posts_nothing) {
    HMENU menu = ThreeItems();
    const BOOL answer = Track(menu, {[] { Key(VK_UP); }, [] { Key(VK_RETURN); }}, TPM_RETURNCMD);
    Pump();
    EXPECT_EQ(answer, 3);
    EXPECT_TRUE(commands_.empty());
    DestroyMenu(menu);
}

TEST_F(MenuTest, dismissing_sends_nothing) {
    const std::vector<std::function<void()>> dismissals = {
        [] { Key(VK_ESCAPE); },
        [] { Key(VK_BACK); },
        [] { Tap(5, 315); },  // outside the menu
        [] { Key(VK_F2); },
    };
    for (std::size_t i = 0; i < dismissals.size(); ++i) {
        HMENU menu = ThreeItems();
        // Down selects First beforehand, so a dismissal that wrongly chose the selected item would
        // show up as command 1.
        Track(menu, {[] { Key(VK_DOWN); }, dismissals[i]});
        Pump();
        EXPECT_TRUE(commands_.empty()) << "dismissal " << i;
        EXPECT_EQ(TopWindowOfClass(u"PopupMenu"), nullptr);
        DestroyMenu(menu);
    }
}

TEST_F(MenuTest, keys_walk_into_and_out_of_sub_menus) {
    struct Case {
        std::vector<BYTE> keys;
        UINT chosen;
    };
    // Downs select First, then More; Right opens the sub-menu with its first item, 21, selected.
    // In the fourth case Left goes back to More and Down reaches Last, command 3. In the fifth,
    // three Ups pass Last and More and stop at First.
    const Case cases[] = {
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, 21},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 22},
        {{VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, 21},  // Return opens the sub-menu too
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 3},
        {{VK_UP, VK_UP, VK_UP, VK_RETURN}, 1},  // wraps round
    };
    for (const Case& c : cases) {
        HMENU menu = WithSubMenu();
        std::vector<std::function<void()>> steps;
        for (BYTE key : c.keys) steps.push_back([key] { Key(key); });
        Track(menu, steps);
        Pump();
        // Comparing the whole list also catches a command that arrives twice, which is why it is
        // cleared before the next case.
        EXPECT_EQ(commands_, std::vector<UINT>{c.chosen});
        commands_.clear();
        DestroyMenu(menu);
    }
}

TEST_F(MenuTest, sub_menu_opens_beside_its_item_and_is_chosen_by_stylus) {
    HMENU menu = WithSubMenu();
    RECT parent{}, child{};
    Track(menu, {[&] {
                     parent = PopupRect();
                     EXPECT_TRUE(TapText(u"More"));
                 },
                 [&] {
                     EXPECT_TRUE(Shows(u"Inner two"));
                     const auto runs = RunsOf(u"Inner two");
                     // `child` is the rectangle of the drawn text, not of the sub-menu's window;
                     // with no run found it stays zero instead of reading an empty vector.
                     child = runs.empty() ? RECT{} : runs.front();
                     EXPECT_TRUE(TapText(u"Inner two"));
                 }});
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{22});
    // Either side of the parent will do, with up to 4 pixels of overlap at the shared edge.
    EXPECT_TRUE(child.left >= parent.right - 4 || child.right <= parent.left + 4)
        << "beside, not over, the parent";
    DestroyMenu(menu);
}

TEST_F(MenuTest, checks_and_greys_by_command_reach_sub_menus_and_answer_the_previous_state) {
    HMENU menu = WithSubMenu();
    // The answers lag one call behind: the first reports unchecked, the second and third report
    // the check set before them. Command 22 sits in the pop-up, though the call names the outer
    // menu.
    EXPECT_EQ(CheckMenuItem(menu, 22, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 22, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 22, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // No item has command 99, and the all-ones answer tells that apart from any real earlier
    // state.
    EXPECT_EQ(CheckMenuItem(menu, 99, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(EnableMenuItem(menu, 3, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 3, MF_BYCOMMAND | MF_GRAYED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    // Set by position 0 and read back by command 1: both mean First.
    EXPECT_EQ(shell::MenuItemState(menu, 1), std::optional<UINT>(MF_CHECKED));
    DestroyMenu(menu);
}

TEST_F(MenuTest, greyed_items_are_drawn_but_not_chosen_and_checked_items_show_a_tick) {
    HMENU menu = ThreeItems();
    // MF_BYCOMMAND is zero, so leaving it out still addresses by command: 1 is First here, not the
    // separator at position 1.
    CheckMenuItem(menu, 1, MF_CHECKED);
    EnableMenuItem(menu, 3, MF_GRAYED);
    int tickFirst = 0, tickSecond = 0;
    Track(menu, {[&] {
                     const RECT first = RunsOf(u"First").at(0);
                     const RECT second = RunsOf(u"Second").at(0);
                     const RECT popup = PopupRect();
                     // The background is sampled in Second's row because that item is unchecked;
                     // First's row holds the tick being looked for.
                     const COLORREF face = Pixel(popup.left + 3, second.top);
                     // Scans the strip between the menu's border and the text, over the height of
                     // First's text in both rows, and counts the pixels that differ from the
                     // background.
                     for (int x = popup.left + 2; x < first.left - 1; ++x) {
                         for (int dy = 0; dy < first.bottom - first.top; ++dy) {
                             tickFirst += Pixel(x, first.top + dy) != face;
                             tickSecond += Pixel(x, second.top + dy) != face;
                         }
                     }
                     EXPECT_TRUE(Shows(u"Third"));
                     // A tap on a greyed item must leave the menu open, so the steps after it
                     // still have a menu to act on and Escape is what ends it.
                     EXPECT_TRUE(TapText(u"Third"));
                 },
                 [] { Key(VK_RETURN); },  // the tap left greyed Third selected: Return does nothing either
                 [] { Key(VK_ESCAPE); }});
    Pump();
    EXPECT_GT(tickFirst, 0);
    EXPECT_EQ(tickSecond, 0);
    EXPECT_TRUE(commands_.empty());
    DestroyMenu(menu);
}

TEST_F(MenuTest, tall_menu_fits_the_screen_and_scrolls_to_the_selection) {
    HMENU menu = CreatePopupMenu();
    for (UINT i = 0; i < 33; ++i) {
        // Letter and digit make each name unique: i = 25 gives "Item Z0", i = 26 "Item A1" and the
        // last, i = 32, "Item G1" with command 132.
        const std::u16string text = u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + (i % 26))) +
                                    std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
        AppendMenuW(menu, MF_STRING, 100 + i, text.c_str());
    }
    RECT rect{};
    std::vector<std::function<void()>> steps = {[&] { rect = PopupRect(); }};
    // The first Down selects item 0, so 33 of them end on item 32 without wrapping.
    for (int i = 0; i < 33; ++i) steps.push_back([] { Key(VK_DOWN); });
    // The menu fills the screen's height, so the last item is visible only if the list has
    // scrolled with the selection.
    steps.push_back([&] { EXPECT_TRUE(Shows(u"Item G1")); });
    steps.push_back([] { Key(VK_RETURN); });
    Track(menu, steps);
    Pump();
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 320);
    EXPECT_EQ(commands_, std::vector<UINT>{132});
    DestroyMenu(menu);
}

TEST_F(MenuTest, destroying_a_menu_destroys_its_pop_ups_and_stale_handles_fail) {
    // The count is compared with its value at the start, so menus alive for other reasons do not
    // matter; the outer menu and its pop-up must both be gone.
    const std::size_t before = shell::LiveMenuCount();
    HMENU menu = WithSubMenu();
    HMENU inner = GetSubMenu(menu, 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(GetMenuItemCount(inner), 2);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(shell::LiveMenuCount(), before);
    EXPECT_EQ(GetMenuItemCount(inner), -1);
    EXPECT_FALSE(AppendMenuW(menu, MF_STRING, 1, u"x"));
    EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, owner_, nullptr));
    // A pop-up cannot be put inside itself.
    HMENU loop = CreatePopupMenu();
    // The refused append leaves `loop` with the test, which still has to destroy it.
    EXPECT_FALSE(AppendMenuW(loop, MF_POPUP, reinterpret_cast<UINT_PTR>(loop), u"self"));
    DestroyMenu(loop);
}

TEST_F(MenuTest, menu_resource_loads_items_pop_ups_and_flags) {
    // Covers the forms the grammar allows: commas present or left out, decimal and hexadecimal
    // commands, a doubled quote standing for one, and quotes and a brace inside a comment that
    // must not count.
    const std::string text =
        "POPUP \"Menu\" {\n"
        "    MENUITEM \"Dial\" 32862\n"
        "    MENUITEM SEPARATOR\n"
        "    POPUP \"Browse Mode\" {  // a comment with \"quotes {\"\n"
        "        MENUITEM \"ABC\", 32797, CHECKED\n"
        "        MENUITEM \"Say \"\"hi\"\"\" 0x8000 GRAYED\n"
        "    }\n"
        "    MENUITEM \"Exit (Ver0.0.7-003)\" 32807\n"
        "}\n";
    RegisterResource(nullptr, RT_MENU, MAKEINTRESOURCEW(4103), text.data(), text.size());
    HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(4103));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    HMENU popup = GetSubMenu(menu, 0);
    auto items = shell::MenuItemsOf(popup);
    ASSERT_TRUE(items && items->size() == 4);
    EXPECT_EQ((*items)[0].text, u"Dial");
    EXPECT_EQ((*items)[0].id, 32862u);
    EXPECT_TRUE((*items)[1].Separator());
    EXPECT_EQ((*items)[2].text, u"Browse Mode");
    EXPECT_EQ((*items)[3].text, u"Exit (Ver0.0.7-003)");
    auto inner = shell::MenuItemsOf(GetSubMenu(popup, 2));
    ASSERT_TRUE(inner && inner->size() == 2);
    EXPECT_EQ((*inner)[0].flags & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ((*inner)[1].text, u"Say \"hi\"");
    EXPECT_EQ((*inner)[1].id, 0x8000u);
    EXPECT_TRUE((*inner)[1].Inactive());
    // Called on the outermost menu, this finds the item two levels down; the answer is the check
    // that came from the resource's CHECKED.
    EXPECT_EQ(CheckMenuItem(menu, 32797, MF_UNCHECKED), MF_CHECKED);
    DestroyMenu(menu);
}

TEST_F(MenuTest, malformed_menu_resources_load_as_nothing) {
    // The last text nests nine pop-ups, a to i, one more than kMaxMenuDepth allows; 70000 is
    // beyond the 65535 a 16-bit command can hold.
    const char* bad[] = {
        "POPUP \"Menu\" { MENUITEM \"Dial\" 32862",      // no closing brace
        "POPUP \"Menu\" { MENUITEM \"Dial\" }",          // no command
        "MENUITEM \"Dial\" 70000",                       // command too large
        "POPUP \"Menu\" { MENUITEM \"unterminated 1 }",  // text not closed
        "}",                                             // brace without a block
        "POPUP { MENUITEM \"x\" 1 }",                    // no pop-up text
        "MENUITEM \"x\" 1 BOLD",                         // unknown word
        "POPUP \"a\" { POPUP \"b\" { POPUP \"c\" { POPUP \"d\" { POPUP \"e\" { POPUP \"f\" { POPUP \"g\" { "
        "POPUP \"h\" { POPUP \"i\" { } } } } } } } } }",  // too deep
    };
    // A fresh number for each text keeps an earlier registration from answering for a later one.
    WORD id = 4200;
    for (const char* text : bad) {
        RegisterResource(nullptr, RT_MENU, MAKEINTRESOURCEW(id), text, std::strlen(text));
        EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(id)), nullptr) << text;
        ++id;
    }
    // Nothing was registered here under this number: a missing resource gives the same null as a
    // malformed one.
    EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(4999)), nullptr);
}

}  // namespace
