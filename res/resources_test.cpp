// Every resource of the program, loaded the way the windows load it: icons at the sizes each screen asks
// for, the button strips, the soft-key strings and bars, the menus with their exact items and commands,
// the dialog templates with every control, and the high-resolution mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/dialog_template.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_model.h"
#include "platform/shell/menubar.h"
#include "platform/shell/shell.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"

namespace {

std::string Bytes(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found) return "<none>";
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    // The length is passed explicitly because the data can hold zero bytes: the two bytes 01 00 of
    // the high-resolution mark would shrink to one if the string stopped at the first zero.
    return std::string(bytes, SizeofResource(nullptr, found));
}

// Starts each test on a 240 x 320 screen. A test that needs the large size calls UseScreen again
// in its body and has to switch back itself if later steps expect the small one.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        UseScreen(240, 320);
    }
    // Makes the screen first, then registers the controls and starts the shell, and repeats all
    // three on each change of size. ASSERT_TRUE returns from this helper alone, so after a failure
    // here the calling test still runs on.
    static void UseScreen(int width, int height) {
        ASSERT_TRUE(CreateScreen(width, height, 16));
        RegisterCommonControls();
        StartShell();
    }
};

// ---- Icons ----

struct IconCase {
    WORD id;
    int small, large;  // the size loaded on a 240 x 320 and on a 480 x 640 screen
};

// Pairs of one role hold both sizes; the picture placeholder has one size a number.
const IconCase kIcons[] = {
    {101, 16, 32}, {134, 16, 32}, {135, 16, 32}, {136, 16, 32}, {137, 16, 32}, {138, 16, 32},
    {139, 16, 32}, {140, 16, 32}, {141, 16, 32}, {142, 16, 32}, {143, 16, 32}, {148, 16, 32},
    {149, 16, 32}, {150, 16, 32}, {151, 16, 32}, {152, 16, 32}, {153, 16, 32}, {159, 16, 32},
    {160, 16, 32}, {161, 16, 32}, {162, 16, 32}, {164, 32, 32}, {165, 64, 64},
};

// Folds an icon's size into one number that can be compared with an expected side. The error
// values -1 (no size could be read) and -2 (not square) match no real side, so the failure message
// also tells which of the two happened.
int IconSide(HICON icon) {
    int width = 0, height = 0;
    if (!gdi::IconSize(icon, &width, &height)) return -1;
    return width == height ? width : -2;
}

// Draws the icon over a background and reads back the pixels.
std::vector<COLORREF> DrawnOver(HICON icon, int side, COLORREF background) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The picture is drawn into a bitmap of 32 bits a pixel, not the screen's 16, so the colours
    // read back aren't rounded to the screen's depth.
    HBITMAP bitmap = CreateBitmap(side, side, 1, 32, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    const RECT all{0, 0, side, side};
    FillRect(dc, &all, brush);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, which is why the
    // bitmap has to be exactly side x side.
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < side; ++y) {
        // Row by row from the top: pixel (x, y) lands at index y * side + x. Callers rely on this
        // order when they take front() as the top left corner and compute the index of the centre.
        for (int x = 0; x < side; ++x) pixels.push_back(GetPixel(dc, x, y));
    }
    // The old bitmap goes back into the device context first, because a bitmap can't be deleted
    // while it is selected.
    SelectObject(dc, previous);
    DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

TEST_F(ResourcesTest, icons_load_in_the_size_of_their_screen) {
    for (const IconCase& c : kIcons) {
        for (bool large : {false, true}) {
            // The screen changes before the icon is loaded, since LoadIconW takes no size and the
            // result has to follow from the screen. Icon 101 should come back 16 wide on the first
            // pass and 32 on the second; icon 164 is 32 on both.
            if (large) UseScreen(480, 640);
            HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.id));
            ASSERT_NE(icon, nullptr) << c.id;
            EXPECT_EQ(IconSide(icon), large ? c.large : c.small) << c.id << (large ? " large" : " small");
            DestroyIcon(icon);
        }
        // The pass for the small size doesn't set a screen itself, so without this the next icon
        // would be loaded on the large one.
        UseScreen(240, 320);
    }
}

TEST_F(ResourcesTest, every_icon_image_has_a_transparent_corner_and_an_opaque_picture) {
    for (const IconCase& c : kIcons) {
        // Here the size is asked for by LoadImageW, so both images are reached without changing
        // the screen. For 164 and 165 the two sizes are equal and the same image is checked twice.
        for (int side : {c.small, c.large}) {
            auto icon = reinterpret_cast<HICON>(
                LoadImageW(nullptr, MAKEINTRESOURCEW(c.id), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
            ASSERT_EQ(IconSide(icon), side) << c.id;
            // Two backgrounds tell transparent from opaque: a transparent pixel takes on the
            // colour behind it, an opaque one looks the same on both. With white alone, a corner
            // painted white would pass as transparent.
            const auto onWhite = DrawnOver(icon, side, RGB(255, 255, 255));
            const auto onBlack = DrawnOver(icon, side, RGB(0, 0, 0));
            EXPECT_EQ(onWhite.front(), RGB(255, 255, 255)) << c.id << " at " << side;
            EXPECT_EQ(onBlack.front(), RGB(0, 0, 0)) << c.id << " at " << side;
            // For a side of 16 this is 8 * 16 + 8 = 136, the pixel at (8, 8) in the row-by-row
            // order of DrawnOver.
            const std::size_t centre = (side / 2) * side + side / 2;
            EXPECT_EQ(onWhite[centre], onBlack[centre]) << c.id << " at " << side << ": the middle is opaque";
            DestroyIcon(icon);
        }
    }
}

// ---- Button strips ----

TEST_F(ResourcesTest, button_strips_hold_five_grey_labelled_buttons_of_twenty_pixels_a_scale) {
    struct Case {
        WORD id;
        int width, height, scale;
    };
    // Five buttons of 20 pixels take 100 columns at scale 1 and 200 at scale 2. The small strip is
    // 101 wide, so its last column belongs to no button and isn't looked at below.
    for (const Case& c : {Case{145, 101, 16, 1}, Case{147, 200, 32, 2}}) {
        HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.id));
        ASSERT_NE(bitmap, nullptr) << c.id;
        BITMAP described{};
        ASSERT_TRUE(GetObjectW(bitmap, sizeof(described), &described));
        EXPECT_EQ(described.bmWidth, c.width) << c.id;
        EXPECT_EQ(described.bmHeight, c.height) << c.id;
        EXPECT_EQ(described.bmBitsPixel, 24) << c.id;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        const int s = c.scale;
        // 15 rows of 16 at scale 1 and 31 of 32 at scale 2. The bottom row of the bitmap is left
        // out, so the lower frame line is expected at row 14 or 30.
        const int shown = 16 * s - 1;  // rows the tab strip copies
        for (int button = 0; button < 5; ++button) {
            const int left = button * 20 * s;
            // A dark frame on both sides, a grey face inside, dark label ink in the middle.
            EXPECT_EQ(GetPixel(dc, left, shown / 2), RGB(80, 80, 80)) << c.id << " button " << button;
            EXPECT_EQ(GetPixel(dc, left + 20 * s - 1, shown / 2), RGB(80, 80, 80)) << c.id << " " << button;
            EXPECT_EQ(GetPixel(dc, left + 2 * s, shown / 2), RGB(206, 206, 206)) << c.id << " " << button;
            // One pixel of label ink anywhere in the inner box is enough, so the wording and
            // letter shapes can change freely. At scale 1 the box covers columns 3 to 16 and rows
            // 3 to 11 of the button, which keeps the frame out of the search.
            bool ink = false;
            for (int x = left + 3 * s; x < left + 17 * s; ++x) {
                for (int y = 3 * s; y < shown - 3 * s; ++y)
                    ink = ink || GetPixel(dc, x, y) == RGB(24, 24, 24);
            }
            EXPECT_TRUE(ink) << c.id << " button " << button << " has a label";
            EXPECT_EQ(GetPixel(dc, left + 10 * s, shown - 1), RGB(80, 80, 80))
                << "the frame ends on the last row shown";
        }
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

// ---- Strings and the high-resolution mark ----

TEST_F(ResourcesTest, soft_key_strings_and_the_high_resolution_mark) {
    WCHAR text[16];
    // LoadStringW returns the number of characters without the closing zero, so 4 confirms that
    // the text wasn't cut short; the 16 is the buffer's size in characters, not bytes.
    EXPECT_EQ(LoadStringW(nullptr, 105, text, 16), 4);
    EXPECT_EQ(std::u16string(text), u"Jump");
    EXPECT_EQ(LoadStringW(nullptr, 106, text, 16), 4);
    EXPECT_EQ(std::u16string(text), u"Menu");
    // The expected value also needs its length given, or the literal would end at its zero byte
    // and compare as a single byte.
    EXPECT_EQ(Bytes(u"HI_RES_AWARE", u"CEUX"), std::string("\x01\x00", 2));
}

// ---- Menus ----

struct Item {
    std::u16string text;  // empty for a separator
    // Stays 0 for separators and pop-ups, where ExpectItems doesn't compare it.
    UINT id = 0;
    std::vector<Item> children;  // a pop-up's items
    bool popup = false;
};
Item Command(const char16_t* text, UINT id) {
    return {text, id, {}, false};
}
// An item with all defaults: its empty text is what ExpectItems recognises as a separator, so a
// command or pop-up must not be given an empty text.
Item Separator() {
    return {};
}
Item Popup(const char16_t* text, std::vector<Item> children) {
    return {text, 0, std::move(children), true};
}

// Compares a menu with the expected tree, calling itself for each pop-up. The place grows on the
// way down: "menu 103 item 0 item 6" is Browse Mode inside the main pop-up, with separators
// counted as items.
void ExpectItems(HMENU menu, const std::vector<Item>& expected, const std::string& where) {
    auto items = shell::MenuItemsOf(menu);
    ASSERT_TRUE(items) << where;
    // Has to stop here on a difference, because the loop uses one index for both lists.
    ASSERT_EQ(items->size(), expected.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const shell::MenuItemView& item = (*items)[i];
        const Item& want = expected[i];
        const std::string at = where + " item " + std::to_string(i);
        if (want.text.empty()) {
            EXPECT_TRUE(item.Separator()) << at;
            continue;
        }
        EXPECT_EQ(item.text, want.text) << at;
        EXPECT_FALSE(item.Inactive()) << at;
        EXPECT_EQ(item.flags & MF_CHECKED, 0u) << at << ": check marks come from the settings";
        if (want.popup) {
            // The handle is needed for the next level, so a missing pop-up ends the comparison of
            // this menu instead of passing null on.
            ASSERT_NE(item.popup, nullptr) << at;
            ExpectItems(item.popup, want.children, at);
        } else {
            EXPECT_EQ(item.popup, nullptr) << at;
            EXPECT_EQ(item.id, want.id) << at;
        }
    }
}

// The whole menu has one top-level item, the pop-up. The menu bar test takes only that item's
// children, because a soft key opens the drop-down directly. Texts are compared exactly, so the
// Exit item here must change together with the version text in the resource.
std::vector<Item> MainMenu() {
    return {Popup(
        u"Menu",
        {Command(u"Dial", 32862), Command(u"Contact Detail", 32826), Command(u"New Contact", 32810),
         Separator(), Command(u"Select Category", 32805), Separator(),
         Popup(u"Browse Mode", {Command(u"ABC", 32797), Command(u"Category", 32874), Separator(),
                                Command(u"Picture", 32779), Command(u"Simple", 32778)}),
         Popup(u"Name Format", {Command(u"Name->Company", 32793), Command(u"Company->Name", 32792),
                                Separator(), Command(u"First Last", 32788), Command(u"Last First", 32787)}),
         Separator(), Command(u"Camera", 32800), Command(u"Option", 32806), Command(u"Phone Number", 32804),
         Separator(), Command(u"Exit (Ver0.0.7-003)", 32807)})};
}

// Menus 133 and 157 differ only in the last pop-up item, so one builder serves both. The list is
// kept in a variable so that the item can be added before the list is moved into the pop-up.
std::vector<Item> ContactMenu(bool internationalAccess) {
    std::vector<Item> popup = {Command(u"Send SMS", 32815),
                               Command(u"Send Email", 32817),
                               Separator(),
                               Command(u"Edit Contact", 32818),
                               Command(u"View Contact", 32826),
                               Command(u"Select Picture", 32820),
                               Command(u"Delete Contact", 32822),
                               Command(u"Add/Remove Favorite", 32843),
                               Command(u"Copy to Clipboard", 32857),
                               Separator(),
                               Command(u"Int'l Calling", 32854)};
    if (internationalAccess) popup.push_back(Command(u"Int'l Access", 32869));
    return {Command(u"Back", 32813), Popup(u"Menu", std::move(popup))};
}

TEST_F(ResourcesTest, menus_hold_their_items_and_commands_in_order) {
    struct Case {
        WORD id;
        std::vector<Item> items;
    };
    const Case cases[] = {
        {103, MainMenu()},
        {133, ContactMenu(false)},
        {157, ContactMenu(true)},
        {155, {Command(u"Back", 32813)}},
    };
    for (const Case& c : cases) {
        HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.id));
        ASSERT_NE(menu, nullptr) << "menu " << c.id;
        ExpectItems(menu, c.items, "menu " + std::to_string(c.id));
        // Also frees the pop-ups below it, so the handles reached through ExpectItems need no
        // clean-up of their own.
        DestroyMenu(menu);
    }
}

// ---- Soft-key menu bars ----

std::vector<UINT> heard;

// Records the command number from the low word of wParam in heard and answers 0 for handled. The
// test reads that list to see what a soft key sent to its owner.
LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        heard.push_back(LOWORD(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles what is queued and returns as soon as the queue is empty. GetMessageW would wait for the
// next message and hang the test.
void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Matches a whole run of text drawn on the screen, not a part of one.
bool Shows(const std::u16string& text) {
    for (const gdi::TextRun& run : Screen()->TextRuns()) {
        if (run.text == text) return true;
    }
    return false;
}

// Taps the middle of the first run with this text. The result says only that the text was found,
// not that anything reacted, which is why a disabled Jump key still gives true and the test
// compares heard separately.
bool TapText(const std::u16string& text) {
    for (const gdi::TextRun& run : Screen()->TextRuns()) {
        if (run.text != text) continue;
        const int x = (run.rect.left + run.rect.right) / 2, y = (run.rect.top + run.rect.bottom) / 2;
        PostDeviceStylus(x, y, StylusAction::Down);
        PostDeviceStylus(x, y, StylusAction::Up);
        Pump();
        // Returns without going on through the runs, since the messages just handled may have
        // redrawn the screen.
        return true;
    }
    return false;
}

TEST_F(ResourcesTest, main_menu_bars_show_jump_and_menu_and_the_second_has_both_keys_disabled) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OwnerProcedure;
    windowClass.lpszClassName = u"ResourcesTestOwner";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND owner = CreateWindowExW(0, u"ResourcesTestOwner", u"Jvk", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    SetForegroundWindow(owner);
    struct Case {
        UINT id;
        std::vector<UINT> jumpSends;
    };
    // Both bars show the same keys, but a tap on Jump should send 49998 from bar 103 and nothing
    // from bar 49997.
    for (const Case& c : {Case{103, {49998}}, Case{49997, {}}}) {
        SHMENUBARINFO info{};
        info.cbSize = kSHMENUBARINFOSize;
        info.hwndParent = owner;
        info.nToolBarId = c.id;
        info.hInstRes = GetModuleHandleW(nullptr);
        ASSERT_TRUE(SHCreateMenuBar(&info)) << c.id;
        Pump();
        // Cleared after the pump, so commands sent while the bar was being set up don't count as
        // results of the tap.
        heard.clear();
        EXPECT_TRUE(TapText(u"Jump")) << c.id;
        EXPECT_EQ(heard, c.jumpSends) << c.id;
        // The soft key is named by its command, 32771, in lParam. The answer is the menu handle,
        // or 0 for a key without a drop-down, as checked for Jump below.
        auto popup = reinterpret_cast<HMENU>(SendMessageW(info.hwndMB, SHCMBM_GETSUBMENU, 0, 32771));
        ExpectItems(popup, MainMenu()[0].children, "bar " + std::to_string(c.id) + " drop-down");
        EXPECT_EQ(SendMessageW(info.hwndMB, SHCMBM_GETSUBMENU, 0, 49998), 0) << "Jump is a plain button";
        EXPECT_TRUE(Shows(u"Menu")) << c.id;
        // The bar goes before the next one is made; otherwise two Jump keys could be on the screen
        // and TapText would take whichever came first.
        DestroyWindow(info.hwndMB);
        Pump();
    }
    // The window has to be gone before its class, as UnregisterClassW fails while a window of the
    // class exists.
    DestroyWindow(owner);
    Pump();
    UnregisterClassW(u"ResourcesTestOwner", nullptr);
}

// ---- Dialogs ----

enum class Kind { Label, Edit, Check, Push, Progress };

// Position and size are in dialog units, as the template stores them, not in pixels. An id of -1
// marks a label that no code looks up.
struct Control {
    Kind kind;
    int id;
    const char16_t* text;
    SHORT x, y, cx, cy;
};

struct DialogCase {
    WORD id;
    SHORT cx, cy;
    const char16_t* caption;
    std::vector<Control> controls;
};

// Builds the 22 controls in template order: a name label, name field, number label and number
// field for each of five slots, then two check boxes. The order matters, because the dialog test
// compares by position in the list.
std::vector<Control> CountryControls() {
    // The steps between rows are 14, 14, 15 and 15 units, so the positions are listed rather than
    // computed.
    const SHORT rows[] = {2, 16, 30, 45, 60};
    const char16_t* names[] = {u"Country1", u"Country2", u"Country3", u"Country4", u"Country5"};
    const char16_t* numbers[] = {u"Num1", u"Num2", u"Num3", u"Num4", u"Num5"};
    std::vector<Control> controls;
    for (int k = 0; k < 5; ++k) {
        const SHORT row = rows[k];
        controls.push_back({Kind::Label, -1, names[k], 4, static_cast<SHORT>(row + 1), 33, 8});
        // Name and number ids alternate: slot index 0 has 1012 and 1013, index 4 has 1020 and
        // 1021, and the check boxes follow at 1022.
        controls.push_back({Kind::Edit, 1012 + 2 * k, u"", 37, row, 35, 12});
        controls.push_back({Kind::Label, -1, numbers[k], 79, static_cast<SHORT>(row + 1), 22, 8});
        controls.push_back({Kind::Edit, 1013 + 2 * k, u"", 101, row, 32, 12});
    }
    controls.push_back({Kind::Check, 1022, u"Convert '+' to Int'l prefix", 5, 75, 127, 10});
    controls.push_back({Kind::Check, 1023, u"Remove '-' from Int'l prefix", 5, 85, 127, 10});
    return controls;
}

void ExpectKind(const controls::DialogItemTemplate& item, Kind kind, const std::string& at) {
    // The low four bits of a button's style hold its type; the rest are flags such as WS_VISIBLE
    // that would spoil an exact comparison. Only the two button kinds use this value.
    const DWORD type = item.style & 0xF;
    switch (kind) {
        case Kind::Label: EXPECT_EQ(item.className, u"STATIC") << at; break;
        case Kind::Edit: EXPECT_EQ(item.className, u"EDIT") << at; break;
        case Kind::Progress: EXPECT_EQ(item.className, u"msctls_progress32") << at; break;
        case Kind::Check:
            EXPECT_EQ(item.className, u"BUTTON") << at;
            EXPECT_EQ(type, BS_AUTOCHECKBOX) << at;
            break;
        case Kind::Push:
            EXPECT_EQ(item.className, u"BUTTON") << at;
            EXPECT_EQ(type, BS_PUSHBUTTON) << at;
            break;
    }
}

TEST_F(ResourcesTest, dialogs_hold_every_control_where_it_belongs) {
    const DialogCase cases[] = {
        {129,
         113,
         45,
         u"",
         {{Kind::Label, -1, u"Loading...", 6, 9, 99, 8}, {Kind::Progress, 1000, u"", 6, 25, 102, 11}}},
        {133,
         138,
         90,
         u"Contact",
         {{Kind::Label, -1, u"Contact Picture", 4, 2, 131, 8},
          {Kind::Edit, 1001, u"", 5, 11, 130, 12},
          {Kind::Push, 1003, u"File", 102, 24, 33, 12},
          {Kind::Check, 1011, u"Tab move U/D key.", 5, 25, 89, 10},
          {Kind::Check, 1012, u"Exit after Tel/Mail", 5, 35, 96, 10},
          {Kind::Check, 1013, u"Call directly on Contact List", 5, 46, 129, 10}}},
        {134,
         138,
         90,
         u"Mail",
         {{Kind::Label, -1, u"Mail application", 4, 2, 130, 8},
          {Kind::Edit, 1005, u"", 5, 11, 130, 12},
          {Kind::Push, 1003, u"File", 102, 24, 33, 12},
          {Kind::Check, 1004, u"Use only this mailer", 5, 25, 89, 10},
          {Kind::Label, -1, u"Mail parameter", 4, 38, 130, 8},
          {Kind::Edit, 1006, u"", 5, 47, 130, 12}}},
        {135, 139, 136, u"Country Code", CountryControls()},
    };
    HWND parent = CreateWindowExW(0, u"STATIC", u"Jvk", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    for (const DialogCase& c : cases) {
        // The dialog manager makes the window and every control of the template.
        HWND dialog = CreateDialogParamW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.id), parent,
            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dialog, nullptr) << c.id;
        for (const Control& control : c.controls) {
            // Labels share the id -1, so a lookup couldn't tell one from another. They are checked
            // through the parsed template below.
            if (control.id == -1) continue;
            EXPECT_NE(GetDlgItem(dialog, control.id), nullptr) << c.id << " " << control.id;
        }
        DestroyWindow(dialog);

        std::string error;
        // The window above proves that the controls can be created; reading the template's own
        // bytes then checks order, texts and positions, which a lookup by id can't show.
        auto parsed = controls::ParseDialogTemplate(Bytes(MAKEINTRESOURCEW(c.id), RT_DIALOG), &error);
        ASSERT_TRUE(parsed) << "dialog " << c.id << ": " << error;
        EXPECT_EQ(parsed->cx, c.cx) << c.id;
        EXPECT_EQ(parsed->cy, c.cy) << c.id;
        EXPECT_EQ(parsed->caption, c.caption) << c.id;
        // Dialog units are scaled by the dialog's font, so another face or size would change the
        // layout in pixels even with the same numbers in the template.
        EXPECT_EQ(parsed->faceName, u"Tahoma") << c.id;
        EXPECT_EQ(parsed->pointSize, 9) << c.id;
        // Must hold before the loop, which reads both lists with the same index.
        ASSERT_EQ(parsed->items.size(), c.controls.size()) << c.id;
        for (std::size_t i = 0; i < c.controls.size(); ++i) {
            const controls::DialogItemTemplate& item = parsed->items[i];
            const Control& want = c.controls[i];
            const std::string at = "dialog " + std::to_string(c.id) + " control " + std::to_string(i);
            ExpectKind(item, want.kind, at);
            EXPECT_EQ(item.id, want.id) << at;
            EXPECT_EQ(item.text, want.text) << at;
            EXPECT_EQ(item.x, want.x) << at;
            EXPECT_EQ(item.y, want.y) << at;
            EXPECT_EQ(item.cx, want.cx) << at;
            EXPECT_EQ(item.cy, want.cy) << at;
        }
    }
    DestroyWindow(parent);
}

TEST_F(ResourcesTest, loading_dialog_is_a_bordered_pop_up_centred_without_a_caption) {
    auto parsed = controls::ParseDialogTemplate(Bytes(MAKEINTRESOURCEW(129), RT_DIALOG));
    ASSERT_TRUE(parsed);
    const DWORD wanted = WS_POPUP | WS_BORDER | DS_CENTER;
    // All three bits must be set; other style bits are left open.
    EXPECT_EQ(parsed->style & wanted, wanted);
    // WS_CAPTION is made of WS_BORDER and WS_DLGFRAME. The border is wanted here, so it is masked
    // out, and what remains to be clear is WS_DLGFRAME, without which there is no title bar.
    EXPECT_EQ(parsed->style & WS_CAPTION & ~WS_BORDER, 0u);
}

}  // namespace
