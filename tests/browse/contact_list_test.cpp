// The main contact list as the user meets it: rows of both styles to the pixel, the tab keys, the next
// initial, Down and Up over the ends of a tab, and Return.
#include <gmock/gmock.h>

#include "platform/gdi/gdi.h"
#include "tests/browse/browse_device.h"

namespace browse_test {
namespace {

const Rgb kWhite{255, 255, 255};
const Rgb kSeparator{141, 164, 178};
const Rgb kPicture{200, 0, 0};

// On a 240 x 320 screen the list starts at y 59; picture rows are 41 pixels high, simple rows 22.
constexpr int kListTop = 59;
int PictureRow(int row) {
    return kListTop + 41 * row;
}
int SimpleRow(int row) {
    return kListTop + 22 * row;
}
Rgb Highlight() {
    return RgbOf(GetSysColor(COLOR_HIGHLIGHT));
}
Rgb Window() {
    return RgbOf(GetSysColor(COLOR_WINDOW));
}

// Tab 0 ("ABC") holds four contacts with three initials; "DEF" one; "Fav" the favourite.
std::string Cards() {
    return Card("N:Aoki;Ai;;;\r\nORG:Nrx\r\n" + PhotoLine(66, 68)) +
           Card("N:Abe;Aya;;;\r\n" + PhotoLine(40, 68)) + Card("N:Baba;Bo;;;\r\nEMAIL:bo@example.com\r\n") +
           Card("N:Chiba;Cyrano Bartholomew Alexander;;;\r\nCATEGORIES:Favorites\r\n") +
           Card("N:Endo;Eri;;;\r\n");
}

class ContactList : public BrowseDevice {};

TEST_F(ContactList, picture_rows_are_painted_to_the_pixel) {
    Import("rows", Cards());
    const std::string png = Out("rows.png");
    const std::string dump = Out("rows.txt");
    Run("rows",
        "settle\nkey down\nkey down\nkey down\nkey down\nsettle\nsnapshot " + png + "\ndump " + dump + "\n");
    const int ai = PictureRow(0);
    const int aya = PictureRow(1);
    const int cy = PictureRow(3);
    ExpectPixels(png, {
                          // Row 0, "Ai Aoki": 33 x 34 gets a 34-wide box at x 5, its last column the
                          // outline alone.
                          {4, ai + 20, Window()},
                          {5, ai + 20, kWhite},
                          {6, ai + 20, kPicture},
                          {37, ai + 20, kPicture},
                          {38, ai + 20, kWhite},
                          {20, ai + 36, kWhite},
                          // Row 1, "Aya Abe": a 20 x 34 picture in a 20-wide box at x 12, y 3.
                          {11, aya + 20, Window()},
                          {12, aya + 20, kWhite},
                          {13, aya + 20, kPicture},
                          {30, aya + 20, kPicture},
                          {31, aya + 20, kWhite},
                          {20, aya + 3, kWhite},
                          {20, aya + 4, kPicture},
                          // Row 3, selected: the highlight and the white square around the silhouette.
                          {45, cy + 20, Highlight()},
                          {5, cy + 3, kWhite},
                          {38, cy + 36, kWhite},
                          {4, cy + 20, Highlight()},
                          {39, cy + 20, Highlight()},
                          {45, PictureRow(2) + 20, Window()},  // only the selected row is highlighted
                      });
    // Row 0's texts: the name above, the company on the lower edge of the text area.
    const std::optional<RECT> name = TextRect(dump, "Ai Aoki");
    const std::optional<RECT> company = TextRect(dump, "Nrx");
    ASSERT_TRUE(name && company);
    EXPECT_EQ(name->left, 50);
    EXPECT_EQ(name->top, ai + 3);
    EXPECT_EQ(company->left, 50);
    EXPECT_EQ(company->bottom, ai + 41 - 6);
    // "Bo Baba" shows his address beneath; every row ends in the separator, across the whole width.
    EXPECT_TRUE(Shows(dump, "bo@example.com"));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(PixelOf(png, 0, PictureRow(row) + 40), kSeparator) << row;
        EXPECT_EQ(PixelOf(png, 239, PictureRow(row) + 40), kSeparator) << row;
    }
    // The selected row's texts take the highlight's text colour, every other row's are black.
    const auto pixelsLike = [&](RECT area, Rgb colour) {
        return (area.right - area.left) * (area.bottom - area.top) - PixelsUnlike(png, area, colour);
    };
    const Rgb black{0, 0, 0};
    EXPECT_GT(pixelsLike(RECT{50, cy + 3, 200, cy + 20}, RgbOf(GetSysColor(COLOR_HIGHLIGHTTEXT))), 20);
    EXPECT_EQ(pixelsLike(RECT{50, cy + 3, 200, cy + 20}, black), 0);
    EXPECT_GT(pixelsLike(RECT{50, ai + 3, 200, ai + 20}, black), 0);
    // Row 3's favourite mark at the right: the row is the columns' width (240 less the scroll bar's 13) and
    // 13 more, so the mark is at 240 - 18 - 13.
    EXPECT_GT(PixelsUnlike(png, RECT{209, cy + 2, 225, cy + 18}, Highlight()), 10) << "the favourite mark";
    // The long name stops 20 + 13 pixels before the row's right edge, leaving the mark its room.
    int longNames = 0;
    for (const TextRun& run : Texts(dump)) {
        if (run.text.rfind("Cyrano", 0) != 0) continue;
        ++longNames;
        EXPECT_EQ(run.rect.left, 50);
        EXPECT_EQ(run.rect.right, 240 - 20 - 13) << run.text;
    }
    EXPECT_EQ(longNames, 1);
}

TEST_F(ContactList, picture_rows_scale_with_the_screen) {
    Import("large", Card("N:Aoki;Ai;;;\r\nORG:Nrx\r\n" + PhotoLine(132, 136)) + Card("N:Baba;Bo;;;\r\n"));
    const std::string png = Out("large.png");
    const std::string dump = Out("large.txt");
    Run("large", "settle\nsnapshot " + png + "\ndump " + dump + "\n", "480x640");
    // Below the 52-pixel top bar and the 66-pixel strip, rows of 81: the picture, fitted to 66 x 68, in a
    // 66-wide box at x 11, y 6.
    const int ai = 118;
    ExpectPixels(png, {
                          {10, ai + 40, Window()},
                          {11, ai + 40, kWhite},
                          {12, ai + 40, kPicture},
                          {75, ai + 40, kPicture},
                          {76, ai + 40, kWhite},
                          {77, ai + 40, Window()},
                          {40, ai + 6, kWhite},
                          {40, ai + 73, kWhite},
                          {0, ai + 80, kSeparator},
                          {479, ai + 80, kSeparator},
                      });
    const std::optional<RECT> name = TextRect(dump, "Ai Aoki");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->left, 100);
    EXPECT_EQ(name->top, ai + 6);
    EXPECT_EQ(PixelsUnlike(png, RECT{10, ai + 81 + 6, 78, ai + 81 + 74}, Window()) > 0, true)
        << "the silhouette";
}

// A 20 x 40 default picture is fitted to 17 x 34: a box 18 wide at x 5 + (34 - 17) / 2 = 13, y 3.
TEST_F(ContactList, a_contact_without_a_picture_shows_the_default_picture_in_its_box) {
    Import("default", Card("N:Aoki;Ai;;;\r\n" + PhotoLine(40, 68)) + Card("N:Baba;Bo;;;\r\n"));
    WriteProgramFile("default", "default.png", PngBytes(20, 40));
    WriteSettings("default", "\"ICON_PATH\"=\"\\\\Program Files\\\\Jvk\\\\default.png\"\n");
    const std::string png = Out("default.png");
    Run("default", "settle\nsnapshot " + png + "\n");
    const int ai = PictureRow(0);
    const int bo = PictureRow(1);
    ExpectPixels(png, {
                          {12, ai + 20, kWhite},  // its own picture wins: 20 x 34 in a box at x 12
                          {13, ai + 20, kPicture},
                          {12, bo + 20, Window()},
                          {13, bo + 20, kWhite},
                          {14, bo + 20, kPicture},
                          {29, bo + 20, kPicture},
                          {30, bo + 20, kWhite},
                          {31, bo + 20, Window()},
                          {20, bo + 3, kWhite},
                          {20, bo + 4, kPicture},
                          {20, bo + 35, kPicture},
                          {20, bo + 36, kWhite},
                          {20, bo + 37, Window()},
                      });
}

TEST_F(ContactList, simple_rows_fold_the_texts_into_one_line) {
    Import("simple", Cards());
    WriteSettings("simple", "\"LIST_FORMAT\"=dword:00000000\n");
    const std::string png = Out("simple.png");
    const std::string dump = Out("simple.txt");
    Run("simple", "settle\nsnapshot " + png + "\ndump " + dump + "\n");
    const std::optional<RECT> folded = TextRect(dump, "Ai Aoki / Nrx");
    ASSERT_TRUE(folded.has_value());
    EXPECT_EQ(folded->left, 20);
    EXPECT_EQ(folded->top, SimpleRow(0) + 3);
    EXPECT_TRUE(Shows(dump, "Bo Baba / bo@example.com"));
    EXPECT_EQ(PixelOf(png, 0, SimpleRow(0) + 21), kSeparator);
    EXPECT_EQ(PixelOf(png, 10, SimpleRow(0) + 10), Window()) << "no picture";
    EXPECT_GT(PixelsUnlike(png, RECT{2, SimpleRow(3) + 2, 18, SimpleRow(3) + 18}, Window()), 10)
        << "the favourite mark left of the text";
}

// On a 240 x 320 screen tab i's face is white at (20 i + 10, 42) only when it is the current tab.
int CurrentTab(const std::string& png) {
    int current = -1;
    for (int tab = 0; tab < 12; ++tab) {
        if (PixelOf(png, tab * 20 + 10, 26 + 16) == kWhite) current = current == -1 ? tab : -2;
    }
    return current;
}
int SelectedRow(const std::string& png, int rowHeight) {
    int selected = -1;
    for (int row = 0; row < 5; ++row) {
        if (PixelOf(png, 45, kListTop + row * rowHeight + 20) == Highlight()) selected = row;
    }
    return selected;
}

struct KeyCase {
    const char* press;  // a script line
    int tab;
    int row;
};

// Runs the presses one after the other, each followed by a snapshot, and checks tab and row after each.
class KeyRunner : public ContactList {
public:
    void Check(const std::string& device, const std::vector<KeyCase>& cases, int rowHeight = 41) {
        std::string script = "settle\n";
        for (std::size_t i = 0; i < cases.size(); ++i) {
            script += std::string(cases[i].press) + "\nsettle\nsnapshot " +
                      Out(device + std::to_string(i) + ".png") + "\n";
        }
        Run(device, script);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string png = Out(device + std::to_string(i) + ".png");
            EXPECT_EQ(CurrentTab(png), cases[i].tab) << i << ": " << cases[i].press;
            EXPECT_EQ(SelectedRow(png, rowHeight), cases[i].row) << i << ": " << cases[i].press;
        }
    }
};

TEST_F(KeyRunner, letter_keys_digits_and_signs_go_to_their_tabs_and_then_through_its_initials) {
    Import("letters", Cards());
    // clang-format off
    // press          tab  selected row
    Check("letters", {
        {"type d",        1,  0},   // "DEF": Eri Endo
        {"type a",        0,  0},   // "ABC", its first row: Ai Aoki
        {"type a",        0,  2},   // the next initial: Bo Baba
        {"type c",        0,  3},   // a key of the same tab: Cy Chiba
        {"type b",        0,  0},   // back to the top when no later initial differs
        {"softkey 1",     0,  2},   // "Jump": the next initial
        {"softkey 1",     0,  3},
        {"type f",        11, 0},
        {"type e",        1,  0},
        {"type 1",        9,  -1},  // " # " is empty
        {"type y",        8,  -1},
        {"type 2",        10, 0},
        {"key #",         9,  -1},
        {"type *",        10, 0},
        {"type *",        10, 2},   // one press of "*" maps once: on to the next initial
        {"type 3",        11, 0},
        {"type 8",        9,  -1},
        {"type 9",        10, 0},
        {"type 0",        11, 0},
        {"type z",        8,  -1},
        {"key space",     11, 0},
        {"key 35",        9,  -1},  // the raw key codes map as well
        {"key 42",        10, 0},
        {"type 5",        10, 0},   // no tab
        {"key control",   10, 0},
        {"type q",        10, 0},   // Control then Q: no tab
        {"type q",        5,  -1},  // Q alone: "PQR"
    });
    // clang-format on
}

TEST_F(KeyRunner, in_category_mode_digits_go_to_the_categories_and_then_to_no_category) {
    Import("digits", Card("N:Aoki;Ai;;;\r\nCATEGORIES:Work\r\n") +
                         Card("N:Baba;Bo;;;\r\nCATEGORIES:Family\r\n") + Card("N:Chiba;Cy;;;\r\n"));
    WriteSettings("digits", "\"ABC_TAB\"=dword:00000002\n");
    const std::string first = Out("first.txt");
    const std::string second = Out("second.txt");
    const std::string third = Out("third.txt");
    const std::string fourth = Out("fourth.txt");
    Run("digits", "settle\ntype 2\nsettle\ndump " + first + "\ntype 1\nsettle\ndump " + second +
                      "\ntype 3\nsettle\ndump " + third + "\ntype 4\nsettle\ndump " + fourth + "\n");
    EXPECT_TRUE(Shows(first, "Work"));
    EXPECT_TRUE(Shows(first, "Ai Aoki"));
    EXPECT_TRUE(Shows(second, "Family"));
    EXPECT_TRUE(Shows(second, "Bo Baba"));
    EXPECT_TRUE(Shows(third, "No Category"));
    EXPECT_TRUE(Shows(third, "Cy Chiba"));
    EXPECT_TRUE(Shows(fourth, "No Category")) << "a key beyond the categories changes nothing";
}

TEST_F(KeyRunner, down_and_up_step_over_the_ends_of_a_tab_with_tab_scroll) {
    Import("scroll", Cards());
    Check("scroll", {
                        {"key down", 0, 0},
                        {"key up", 11, 0},   // from the first row to the previous tab ("Fav", one row)
                        {"key down", 0, 0},  // from the last tab's last row round to tab 0's first
                        {"key up", 11, 0},
                        {"key up", 10, 4},  // "All" shows its last row
                        {"key down", 11, 0},
                        {"type d", 1, 0},
                        {"key down", 2, -1},  // "GHI" is empty
                        {"key down", 3, -1},
                        {"key up", 2, -1},
                        {"key up", 1, 0},
                    });
}

TEST_F(KeyRunner, without_tab_scroll_down_and_up_wrap_inside_the_tab) {
    Import("wrap", Cards());
    WriteSettings("wrap", "\"TAB_SCROLL\"=dword:00000000\n");
    Check("wrap", {
                      {"key down", 0, 0},
                      {"key up", 0, 3},  // the last row, selected and shown
                      {"key down", 0, 0},
                      {"key down", 0, 1},
                      {"key right", 1, -1},
                      {"key down", 1, 0},
                      {"key down", 1, 0},  // one row: nowhere to go
                      {"key left", 0, -1},
                      {"key left", 11, -1},
                  });
}

TEST_F(ContactList, return_and_the_action_key_open_the_selected_contact_once) {
    Import("return", Cards());
    const std::string none = Out("none.txt");
    const std::string action = Out("action.txt");
    const std::string plain = Out("plain.txt");
    Run("return", "settle\nkey return\nsettle\ndump " + none +
                      "\nkey escape\nsettle\nkey down\nkey action\nsettle\ndump " + action +
                      "\nkey back\nsettle\nkey return\nsettle\ndump " + plain + "\n");
    EXPECT_TRUE(Shows(none, "ALL")) << "no row selected: the category menu";
    // The action key is a tap on the row; the Return it sends after itself reaches neither the list's own
    // tap nor the contact window, so nothing is dialled.
    for (const std::string& dump : {action, plain}) {
        EXPECT_THAT(Windows(dump), ::testing::Contains(::testing::StartsWith("window JVK_CONTACT_MAIN")))
            << dump;
        EXPECT_THAT(Windows(dump), ::testing::Contains("window JVK \"Jvk\" (0,26)-(240,294)"))
            << "the contact window opens over the hidden main window";
    }
    EXPECT_EQ(Events("return").find("\"call\""), std::string::npos);
}

}  // namespace
}  // namespace browse_test
