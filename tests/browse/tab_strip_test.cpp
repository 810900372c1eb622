// The index tab strip as the user meets it: its pixels at three screen sizes in both modes, taps on its
// tabs, caption and buttons, and the category menu with what its choices keep in the registry.
#include <gmock/gmock.h>

#include "platform/gdi/gdi.h"
#include "tests/browse/browse_device.h"

namespace browse_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const Rgb kBackground{236, 233, 216};
const Rgb kOutline{141, 164, 178};
const Rgb kWhite{255, 255, 255};
const Rgb kOtherFace{240, 240, 240};

std::string Cards() {
    return Card("N:Aoki;Ai;;;\r\nCATEGORIES:Work\r\n") + Card("N:Baba;Bo;;;\r\nCATEGORIES:Family,Work\r\n") +
           Card("N:Chiba;Cy;;;\r\n") + Card("N:Endo;Eri;;;\r\nCATEGORIES:Family\r\n");
}

struct Screen {
    const char* size;
    int width;
    int scale;
    int tabWidth;
    int firstX;
};
// size       width scale tab first
constexpr Screen kScreens[] = {
    {"240x320", 240, 1, 20, 0},
    {"320x240", 320, 1, 26, 4},
    {"480x640", 480, 2, 40, 0},
};

class TabStrip : public BrowseDevice {};

TEST_F(TabStrip, letter_tabs_are_painted_to_the_pixel_at_every_screen_size) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.size);
        const std::string device = std::string("letters-") + s.size;
        Import(device, Cards());
        const std::string png = Out(device + ".png");
        const std::string dump = Out(device + ".txt");
        // The dump is taken with the last tab current: the first tab's outline crosses the caption's box,
        // and a run crossed by drawing is no longer reported.
        Run(device, "settle\nsnapshot " + png + "\nkey left\nsettle\ndump " + dump + "\n", s.size);
        const int f = s.scale;
        const int top = 26 * f;  // the shell's top bar is above the strip
        const int w = s.tabWidth;
        const int x0 = s.firstX;
        const int base = top + 33 * f - 1;
        // Spare pixels on the left are the strip's background; tab 0 (current) starts after them.
        for (int x = 0; x < x0; ++x) EXPECT_EQ(PixelOf(png, x, top + 20 * f), kBackground) << x;
        // The current tab: outline on top and both sides, a white face that covers the base line.
        EXPECT_EQ(PixelOf(png, x0 + w / 2, top + 15 * f), kOutline);
        EXPECT_EQ(PixelOf(png, x0 + w / 2, top + 15 * f - 1), kBackground);
        EXPECT_EQ(PixelOf(png, x0, top + 20 * f), kOutline);
        EXPECT_EQ(PixelOf(png, x0 + w - 1, top + 20 * f), kOutline);
        EXPECT_EQ(PixelOf(png, x0 + 2, top + 16 * f), kWhite);
        EXPECT_EQ(PixelOf(png, x0 + 2, base), kWhite);
        // Every other tab stands 2 x ScaleFactor lower, with its own face and the base line kept beneath.
        for (int i = 1; i < 12; ++i) {
            const int x = x0 + i * w;
            EXPECT_EQ(PixelOf(png, x + w / 2, top + 17 * f - 1), kBackground) << i;
            EXPECT_EQ(PixelOf(png, x + w / 2, top + 17 * f), kOutline) << i;
            EXPECT_EQ(PixelOf(png, x, top + 20 * f), kOutline) << i;
            EXPECT_EQ(PixelOf(png, x + w - 2, top + 20 * f), kOutline) << i;
            EXPECT_EQ(PixelOf(png, x + w - 1, top + 20 * f), kBackground) << i;
            EXPECT_EQ(PixelOf(png, x + 1, top + 18 * f), kOtherFace) << i;
            EXPECT_EQ(PixelOf(png, x + 2, base), kOutline) << i;
        }
        // The labels are centred in their faces.
        const std::optional<RECT> all = TextRect(dump, "All");
        ASSERT_TRUE(all.has_value());
        const int allLeft = x0 + 10 * w + 1;
        const int allRight = x0 + 11 * w - 2;
        EXPECT_NEAR((all->left + all->right) / 2.0, (allLeft + allRight) / 2.0, 1.0);
        EXPECT_NEAR((all->top + all->bottom) / 2.0, (top + 17 * f + 1 + base) / 2.0, 1.0);
        // The caption at the top left; the five buttons end at the screen's right edge.
        const std::optional<RECT> caption = TextRect(dump, "Category : ALL");
        ASSERT_TRUE(caption.has_value());
        EXPECT_EQ(caption->left, 2 * f);
        EXPECT_EQ(caption->top, top);
        const int buttons = s.width - 100 * f;
        EXPECT_GT(PixelsUnlike(png, RECT{buttons, top + 8 * f, s.width, top + 8 * f + 1}, kBackground),
                  50 * f);
        for (int y = top + 1; y < top + 16 * f; ++y) EXPECT_EQ(PixelOf(png, buttons - 1, y), kBackground);
    }
}

TEST_F(TabStrip, the_category_tab_is_painted_to_the_pixel_and_names_its_category) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.size);
        const std::string device = std::string("categories-") + s.size;
        Import(device, Cards());
        WriteSettings(device, "\"ABC_TAB\"=dword:00000002\n");
        const std::string png = Out(device + ".png");
        const std::string dump = Out(device + ".txt");
        Run(device, "settle\nsnapshot " + png + "\ndump " + dump + "\n", s.size);
        const int f = s.scale;
        const int top = 26 * f;
        const int left = 20 * f;
        const int right = s.width - 20 * f;
        EXPECT_EQ(PixelOf(png, s.width / 2, top + 17 * f), kOutline);
        EXPECT_EQ(PixelOf(png, s.width / 2, top + 17 * f - 1), kBackground);
        EXPECT_EQ(PixelOf(png, left, top + 25 * f), kOutline);
        EXPECT_EQ(PixelOf(png, right, top + 25 * f), kOutline);
        EXPECT_EQ(PixelOf(png, left + 1, top + 33 * f - 1), kWhite);
        EXPECT_EQ(PixelOf(png, right - 1, top + 33 * f - 1), kWhite);
        EXPECT_EQ(PixelOf(png, left - 1, top + 33 * f - 1), kOutline);
        EXPECT_EQ(PixelOf(png, right + 1, top + 33 * f - 1), kOutline);
        EXPECT_TRUE(Shows(dump, "Category"));
        EXPECT_FALSE(Shows(dump, "ABC"));
        const std::optional<RECT> label = TextRect(dump, "Family");  // categories are in name order
        ASSERT_TRUE(label.has_value());
        EXPECT_NEAR((label->left + label->right) / 2.0, (left + 1 + right) / 2.0, 1.0);
        EXPECT_NEAR((label->top + label->bottom) / 2.0, (top + 17 * f + 1 + top + 33 * f) / 2.0, 1.0);
    }
}

// The strip is at screen y 26 to 59 on a 240 x 320 screen; tabs are 20 pixels wide.
int TabCentre(int tab) {
    return tab * 20 + 10;
}
bool IsCurrent(const std::string& png, int tab) {
    return PixelOf(png, TabCentre(tab), 26 + 16) == kWhite;
}

TEST_F(TabStrip, a_tap_on_a_tab_shows_it_and_a_tap_on_the_current_tab_keeps_the_selection) {
    Import("taps", Cards());
    std::string script = "settle\n";
    for (int tab = 11; tab >= 0; --tab) {
        script += "tap " + std::to_string(TabCentre(tab)) + " 50\nsettle\nsnapshot " +
                  Out("tab" + std::to_string(tab) + ".png") + "\n";
    }
    // Tab 0 is current now: select its second row, then tap tab 0 again.
    script += "key down\nkey down\nsettle\ntap 10 50\nsettle\nsnapshot " + Out("again.png") + "\n";
    Run("taps", script);
    for (int tab = 0; tab < 12; ++tab) {
        const std::string png = Out("tab" + std::to_string(tab) + ".png");
        for (int other = 0; other < 12; ++other) EXPECT_EQ(IsCurrent(png, other), other == tab) << tab;
    }
    EXPECT_EQ(PixelOf(Out("again.png"), 45, 59 + 41 + 20), RgbOf(GetSysColor(COLOR_HIGHLIGHT)));
}

TEST_F(TabStrip, taps_beside_the_tabs_choose_the_first_or_the_last) {
    Import("spare", Cards());
    Run("spare",
        "settle\ntap 319 50\nsettle\nsnapshot " + Out("right.png") + "\ntap 1 50\nsettle\nsnapshot " +
            Out("left.png") + "\n",
        "320x240");
    EXPECT_EQ(PixelOf(Out("right.png"), 4 + 11 * 26 + 13, 26 + 16), kWhite);
    EXPECT_EQ(PixelOf(Out("left.png"), 4 + 13, 26 + 16), kWhite);
}

// The caption line is screen y 26 to 40; the buttons start at x 140, 20 pixels each.
TEST_F(TabStrip, the_buttons_switch_and_save_the_view_settings) {
    Import("buttons", Cards());
    Run("buttons",
        "settle\ntap 165 30\nsettle\ntap 185 30\nsettle\ntap 205 30\nsettle\ntap 225 30\nsettle\n");
    const std::string registry = Registry("buttons");
    EXPECT_THAT(registry, HasSubstr("\"ABC_TAB\"=dword:00000002"));
    EXPECT_THAT(registry, HasSubstr("\"LIST_FORMAT\"=dword:00000000"));
    EXPECT_THAT(registry, HasSubstr("\"SORT_FORMAT\"=dword:00000001"));
    EXPECT_THAT(registry, HasSubstr("\"NAME_FORMAT\"=dword:00000000"));
}

// Opens the category menu with `opening`, dumps it, then chooses its item number `item` (from 1) by keys.
std::string ChooseCategory(const std::string& opening, const std::string& dump, int item) {
    std::string script = "settle\n" + opening + "\nsettle\ndump " + dump + "\n";
    for (int i = 0; i < item; ++i) script += "key down\n";
    return script + "key return\nsettle\n";
}

TEST_F(TabStrip, the_caption_and_the_cat_button_open_the_category_menu_whose_choice_filters_and_is_saved) {
    Import("filter", Cards());
    const std::string menu = Out("menu.txt");
    const std::string after = Out("after.txt");
    Run("filter", ChooseCategory("tap 40 30", menu, 2) + "tap 208 50\nsettle\ndump " + after + "\n");
    EXPECT_TRUE(Shows(menu, "ALL"));
    EXPECT_TRUE(Shows(menu, "Family"));
    EXPECT_TRUE(Shows(menu, "Work"));
    EXPECT_THAT(Registry("filter"), HasSubstr("\"CATEGORY_NAME\"=\"Family\""));
    EXPECT_TRUE(Shows(after, "Category : Family"));
    EXPECT_TRUE(Shows(after, "Bo Baba"));
    EXPECT_TRUE(Shows(after, "Eri Endo"));
    EXPECT_FALSE(Shows(after, "Ai Aoki"));

    // "ALL" from the Cat button takes the filter off and saves an empty name.
    Run("filter",
        ChooseCategory("tap 145 30", Out("menu2.txt"), 1) + "tap 208 50\nsettle\ndump " + after + "\n");
    EXPECT_THAT(Registry("filter"), HasSubstr("\"CATEGORY_NAME\"=\"\""));
    EXPECT_TRUE(Shows(after, "Category : ALL"));
    EXPECT_TRUE(Shows(after, "Ai Aoki"));
}

TEST_F(TabStrip, a_choice_already_in_force_saves_nothing_and_a_lost_category_reads_all) {
    Import("same", Cards());
    Run("same", ChooseCategory("tap 40 30", Out("menu.txt"), 1));
    EXPECT_FALSE(fs::exists(Device("same") / "registry.reg")) << "choosing ALL without a filter saved";

    Import("lost", Cards());
    WriteSettings("lost", "\"CATEGORY_NAME\"=\"Gone\"\n");
    const std::string dump = Out("lost.txt");
    Run("lost", "settle\nkey left\nsettle\ndump " + dump + "\n");
    EXPECT_TRUE(Shows(dump, "Category : ALL"));
    EXPECT_THAT(Registry("lost"), HasSubstr("\"CATEGORY_NAME\"=\"\""))
        << "cleared when the contacts were read";
}

TEST_F(TabStrip, in_category_mode_the_tab_row_opens_the_menu_whose_choice_shows_a_category_tab) {
    Import("tabs", Cards());
    WriteSettings("tabs", "\"ABC_TAB\"=dword:00000002\n");
    const std::string menu = Out("menu.txt");
    const std::string after = Out("after.txt");
    Run("tabs", ChooseCategory("tap 120 50", menu, 3) + "dump " + after + "\n");
    EXPECT_TRUE(Shows(menu, "Family"));
    EXPECT_TRUE(Shows(menu, "Work"));
    EXPECT_TRUE(Shows(menu, "No Category"));
    EXPECT_FALSE(Shows(menu, "ALL"));
    EXPECT_TRUE(Shows(after, "No Category"));
    EXPECT_TRUE(Shows(after, "Cy Chiba"));
    EXPECT_FALSE(Shows(after, "Ai Aoki"));
    EXPECT_THAT(Registry("tabs"), Not(HasSubstr("CATEGORY_NAME\"=\"Family")));
}

TEST_F(TabStrip, without_categories_the_menus_hold_only_all_or_no_category) {
    Import("none", Card("N:Aoki;Ai;;;\r\n"));
    const std::string letters = Out("letters.txt");
    const std::string categories = Out("categories.txt");
    // The Tab button switches to category mode, where the only tab is "No Category".
    Run("none", "settle\ntap 40 30\nsettle\ndump " + letters + "\nkey escape\nsettle\ntap 165 30\nsettle\n" +
                    "tap 120 50\nsettle\ndump " + categories + "\n");
    EXPECT_TRUE(Shows(letters, "ALL"));
    EXPECT_TRUE(Shows(categories, "No Category"));
    int noCategory = 0;
    for (const TextRun& run : Texts(categories)) noCategory += run.text == "No Category";
    EXPECT_EQ(noCategory, 2) << "the tab's label and the menu's one item";
}

}  // namespace
}  // namespace browse_test
