// The whole path of a resource: compiled from testdata/test.rc into this program, registered at start,
// found, loaded and drawn. Malformed resources load as nothing.
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

// Looks resources up in the table filled at program start, which all tests in the process share.
// Tests that register their own use separate numbers, such as 900 and 901, to leave the compiled
// ones intact.
class Resources : public ::testing::Test {
protected:
    // The screen surface is global, so it is dropped here to keep one test's screen size from
    // deciding the icon size in the next.
    void TearDown() override { gdi::SetScreenSurface(nullptr); }
    static void UseScreen(int width, int height) {
        gdi::SetScreenSurface(std::make_shared<gdi::Surface>(width, height, 16));
    }
    // A missing resource gives a marker text, which tells it apart from an empty one. The string
    // is built with an explicit size so that zero bytes inside a resource survive.
    static std::string Bytes(LPCWSTR name, LPCWSTR type) {
        HRSRC found = FindResourceW(nullptr, name, type);
        if (!found) return "<none>";
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
        return std::string(bytes, SizeofResource(nullptr, found));
    }
};

TEST_F(Resources, strings_load_into_buffers_of_any_capacity) {
    struct Case {
        UINT id;
        int capacity;
        int length;
        std::u16string text;
    };
    // With capacity 3, "Menu" is cut to two characters and a terminator; with capacity 1 only the
    // terminator is written. Id 107 falls in the same block as 105 (107 / 16 + 1 = 7) but has no
    // text, and a lookup that finds no string returns before it writes to the buffer.
    const Case cases[] = {
        {105, 256, 4, u"Jump"},
        {106, 5, 4, u"Menu"},
        {106, 3, 2, u"Me"},
        {106, 1, 0, u""},
        {112, 64, 16, u"Category : \"ALL\""},
        {300, 8, 1, u"\u30b8"},
        {107, 16, 0, u"<untouched>"},
        {9999, 16, 0, u"<untouched>"},
    };
    for (const Case& c : cases) {
        WCHAR buffer[64];
        std::u16string before = u"<untouched>";
        // The marker is copied with its terminator, so an untouched buffer still reads back as a
        // proper string.
        std::memcpy(buffer, before.c_str(), (before.size() + 1) * 2);
        EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), c.id, buffer, c.capacity), c.length) << c.id;
        EXPECT_EQ(std::u16string(buffer), c.text) << c.id << " " << c.capacity;
    }
    const WCHAR* direct = nullptr;
    // With capacity 0 the buffer argument is really the address of a pointer, hence the cast. The
    // text it receives has no terminator, so the comparison below must pass the length.
    EXPECT_EQ(LoadStringW(nullptr, 106, reinterpret_cast<LPWSTR>(&direct), 0), 4);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(std::u16string(direct, 4), u"Menu");
}

TEST_F(Resources, named_values_and_blocks_keep_their_bytes) {
    // The length is given because the literal holds a zero byte. The value 1 is stored as 16 bits,
    // low byte first, and both spellings find it since keys are kept in upper case.
    EXPECT_EQ(Bytes(u"hi_res_aware", u"ceux"), std::string("\x01\x00", 2));
    EXPECT_EQ(Bytes(u"HI_RES_AWARE", u"CEUX"), std::string("\x01\x00", 2));
    EXPECT_EQ(Bytes(MAKEINTRESOURCEW(103), RT_MENU),
              "\n    POPUP \"Menu\" {\n        ITEM \"Dial\" 32862   // braces in \"texts {\" stay inside\n  "
              "  }\n");
    // The text "#103" becomes the number 103, and the type keeps this resource apart from the menu
    // of the same number.
    EXPECT_EQ(Bytes(u"#103", RT_RCDATA), " BUTTON 49998 \"Jump\" ");
    EXPECT_EQ(Bytes(MAKEINTRESOURCEW(104), RT_MENU), "<none>");
    // Clearing the error first proves that the code checked below was set by this lookup.
    SetLastError(0);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1), u"CEUX"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // A made-up handle is only compared with the addresses of the table's entries, never followed,
    // so it fails cleanly.
    EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(0x1234)), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST_F(Resources, icons_come_in_the_size_the_screen_asks_for) {
    struct Case {
        int screenWidth, screenHeight;
        LPCWSTR name;
        int side;
    };
    // Both 480 x 640 and 640 x 480 ask for 32, so turning the screen does not change the size.
    // Icons 202 and "appicon" lack the size asked for and come back at their own, unscaled.
    const Case cases[] = {
        {240, 320, MAKEINTRESOURCEW(201), 16},
        {480, 640, MAKEINTRESOURCEW(201), 32},
        {640, 480, MAKEINTRESOURCEW(201), 32},
        {240, 320, MAKEINTRESOURCEW(202), 64},
        {480, 640, u"appicon", 16},
    };
    for (const Case& c : cases) {
        UseScreen(c.screenWidth, c.screenHeight);
        HICON icon = LoadIconW(GetModuleHandleW(nullptr), c.name);
        ASSERT_NE(icon, nullptr);
        int width = 0, height = 0;
        ASSERT_TRUE(gdi::IconSize(icon, &width, &height));
        EXPECT_EQ(width, c.side) << c.screenWidth;
        EXPECT_EQ(height, c.side);
        EXPECT_TRUE(DestroyIcon(icon));
    }
    // Icon 202 gave 64 above when 16 was wanted, so it holds no 32 image, which would have been
    // closer. A result of 32 here therefore shows scaling, which LoadIconW does not do.
    auto sized = reinterpret_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(202), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    int width = 0;
    ASSERT_TRUE(gdi::IconSize(sized, &width, nullptr));
    EXPECT_EQ(width, 32);
    DestroyIcon(sized);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
}

TEST_F(Resources, icon_draws_with_its_alpha) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, 16, 16};
    // The white ground makes blending visible: a blue pixel with alpha 128 leaves 127 of the
    // ground's 255 in red and green, while blue stays 255.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(201));
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 15, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 3, 15), RGB(127, 127, 255));
    DestroyIcon(icon);
    // The bitmap must leave the device context before it is deleted, since GDI objects should not
    // be deleted while selected.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(Resources, bitmap_loads_as_twenty_four_bits_with_transparency_white) {
    HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(145));
    ASSERT_NE(bitmap, nullptr);
    BITMAP described{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof(described), &described));
    EXPECT_EQ(described.bmWidth, 5);
    EXPECT_EQ(described.bmHeight, 3);
    EXPECT_EQ(described.bmBitsPixel, 24);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0, 200, 0));
    SelectObject(dc, previous);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(145), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(Resources, malformed_resources_load_as_nothing) {
    // The broken variants are built from resources that load properly, so what fails is the damage
    // and not the starting bytes.
    const std::string png = Bytes(MAKEINTRESOURCEW(145), RT_BITMAP);
    const std::string icon = Bytes(MAKEINTRESOURCEW(201), RT_GROUP_ICON);
    const std::string groups[] = {
        "",
        "JVKI",
        std::string("JVKI\xff\xff\xff\xff", 8),                   // too many images
        std::string("JVKI\x01\x00\x00\x00\xff\xff\x00\x00", 12),  // an image past the end
        std::string("XXXX\x01\x00\x00\x00", 8) + icon.substr(8),
        icon.substr(0, icon.size() - 10),
        std::string("JVKI\x01\x00\x00\x00", 8) + std::string("\x10\x00\x00\x00", 4) + png.substr(0, 16),
    };
    for (std::size_t i = 0; i < std::size(groups); ++i) {
        // Registering under the same number replaces the earlier bytes, so each round tests its
        // own variant. The empty one is registered too, as a resource of size 0.
        RegisterResource(nullptr, RT_GROUP_ICON, MAKEINTRESOURCEW(900), groups[i].data(), groups[i].size());
        EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(900)), nullptr) << i;
    }
    std::string badPicture = png;
    // Flipping bits with XOR changes the byte whatever it held before.
    badPicture[30] ^= 0x55;  // a damaged header chunk
    RegisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEW(901), badPicture.data(), badPicture.size());
    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(901)), nullptr);
    const unsigned char shortTable[] = {4, 0, 'J', 0};  // one string claiming four units, with one
    RegisterResource(nullptr, RT_STRING, MAKEINTRESOURCEW(60), shortTable, sizeof(shortTable));
    WCHAR buffer[8] = u"x";
    // 944 / 16 + 1 is 60, and 944 is the first string of that block. Its four units would end at
    // byte 10 of a 4-byte table, so nothing is read. 950 is the seventh, and the walk towards it
    // stops at the same entry.
    EXPECT_EQ(LoadStringW(nullptr, 944, buffer, 8), 0);
    EXPECT_EQ(LoadStringW(nullptr, 950, buffer, 8), 0);
}

}  // namespace
