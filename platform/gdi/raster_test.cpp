// Pixel rules of fills, lines, stored colours, transfers, clipping and handle checks, on tiny surfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/test_support.h"

namespace {

using gdi::test::MemoryCanvas;

// Draws on surfaces a few pixels in size through the public calls, then compares the stored
// pixels, return values and text runs with results worked out by hand. MemoryCanvas supplies a
// context with its bitmap and surface, and Picture turns a surface into text so that a failure
// shows its shape. Most cases make new canvases and count on untouched pixels being black. The
// screen surface is shared by the whole process, so the tests that name one set it back to null at
// the end.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The surface as rows of '#' (equal to `ink`) and '.' (anything else).
std::vector<std::string> Picture(const gdi::Surface& surface, COLORREF ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < surface.Height(); ++y) {
        std::string row;
        // The match is exact, so the ink must survive the surface's depth unchanged; white does,
        // even at 16 bits.
        for (int x = 0; x < surface.Width(); ++x) row += surface.PixelAt(x, y) == ink ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(Fill, leaves_out_right_and_lower_edges) {
    MemoryCanvas canvas(5, 4, 16);
    // Columns 1 to 3 and rows 1 to 2 are filled; column 4 and row 3 are the excluded edges.
    RECT area{1, 1, 4, 3};
    ASSERT_TRUE(FillRect(canvas.Dc(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    EXPECT_EQ(Picture(canvas.Pixels(), kWhite),
              (std::vector<std::string>{".....", ".###.", ".###.", "....."}));
}

TEST(Fill, takes_system_colour_index_as_brush) {
    MemoryCanvas canvas(2, 1, 32);
    RECT area{0, 0, 1, 1};
    // The index is raised by one so that system colour 0 does not turn into a null brush. The
    // 32-bit canvas keeps the colour exactly, which allows the direct comparison below.
    FillRect(canvas.Dc(), &area, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(canvas.Pixels().PixelAt(0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), kBlack);
}

TEST(Line, leaves_out_its_end_point) {
    struct Case {
        POINT from, to;
        std::vector<std::string> expected;
    };
    // Opposite directions over the same points cover different pixels: from 0 to 4 fills columns 0
    // to 3, from 4 to 0 fills columns 4 to 1. The last case has equal ends and must draw nothing.
    const Case cases[] = {
        {{0, 1}, {4, 1}, {".....", "####.", ".....", ".....", "....."}},
        {{4, 1}, {0, 1}, {".....", ".####", ".....", ".....", "....."}},
        {{2, 0}, {2, 4}, {"..#..", "..#..", "..#..", "..#..", "....."}},
        {{0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#.", "....."}},
        {{0, 4}, {4, 0}, {".....", "...#.", "..#..", ".#...", "#...."}},
        {{1, 1}, {1, 1}, {".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(5, 5, 16);
        SelectObject(canvas.Dc(), GetStockObject(WHITE_PEN));
        MoveToEx(canvas.Dc(), c.from.x, c.from.y, nullptr);
        LineTo(canvas.Dc(), c.to.x, c.to.y);
        EXPECT_EQ(Picture(canvas.Pixels(), kWhite), c.expected) << c.from.x << "," << c.from.y;
    }
}

TEST(Line, polyline_closes_outline_through_four_corners) {
    MemoryCanvas canvas(5, 4, 24);
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ old = SelectObject(canvas.Dc(), pen);
    // Five points make four lines. The pixel each line leaves out is the first of the next, and
    // the first line has already drawn the point where the last one ends, so the outline has no
    // gap.
    const POINT corners[] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}, {0, 0}};
    Polyline(canvas.Dc(), corners, 5);
    EXPECT_EQ(Picture(canvas.Pixels(), kWhite),
              (std::vector<std::string>{"####.", "#..#.", "####.", "....."}));
    // The earlier pen goes back first, so the context no longer refers to the pen being deleted.
    SelectObject(canvas.Dc(), old);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(Colour, sixteen_bits_store_rgb565_and_expand_by_repeating_high_bits) {
    struct Case {
        COLORREF stored, readBack;
    };
    // Red 0x12 is 18: 18 >> 3 = 2 is stored and expands to (2 << 3) | (2 >> 2) = 16. Green 0x34
    // has six bits and comes back as 52, and blue 0x56 becomes 82. The last case shows values too
    // small for the kept bits falling to zero.
    const Case cases[] = {
        {kWhite, kWhite},
        {kBlack, kBlack},
        {RGB(0x12, 0x34, 0x56), RGB(16, 52, 82)},
        {RGB(141, 164, 178), RGB(140, 166, 181)},
        {RGB(0x07, 0x03, 0x07), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(1, 1, 16);
        // SetPixel returns the colour as stored, not as asked for.
        EXPECT_EQ(SetPixel(canvas.Dc(), 0, 0, c.stored), c.readBack);
        EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), c.readBack);
    }
    gdi::Surface raw(1, 1, 16);
    raw.SetPixelAt(0, 0, RGB(255, 0, 0));
    // The low byte comes first in memory; full red is 31 << 11 = 0xF800.
    EXPECT_EQ(raw.Row(0)[0] | (raw.Row(0)[1] << 8), 0xF800);
}

TEST(Blit, converts_between_depths) {
    struct Case {
        int from, to;
        COLORREF colour, expected;
    };
    const COLORREF odd = RGB(0x12, 0x34, 0x56);
    // Precision is lost as soon as either side has 16 bits, whichever way the copy goes; between
    // 24 and 32 bits the colour passes unchanged.
    const Case cases[] = {
        {16, 24, odd, RGB(16, 52, 82)},
        {16, 32, odd, RGB(16, 52, 82)},
        {24, 16, odd, RGB(16, 52, 82)},
        {32, 16, odd, RGB(16, 52, 82)},
        {24, 32, odd, odd},
        {32, 24, odd, odd},
        {16, 16, kWhite, kWhite},
        {24, 16, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        MemoryCanvas source(3, 2, c.from);
        MemoryCanvas destination(3, 2, c.to);
        source.Fill(c.colour);
        // Two pixels land at (1, 1) and (2, 1). The neighbours to the left and above are checked
        // as well, to catch a copy that is placed wrongly or runs too wide.
        ASSERT_TRUE(BitBlt(destination.Dc(), 1, 1, 2, 1, source.Dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(destination.Pixels().PixelAt(1, 1), c.expected) << c.from << "->" << c.to;
        EXPECT_EQ(destination.Pixels().PixelAt(2, 1), c.expected);
        EXPECT_EQ(destination.Pixels().PixelAt(0, 1), kBlack);
        EXPECT_EQ(destination.Pixels().PixelAt(1, 0), kBlack);
    }
}

TEST(Blit, overlapping_source_and_destination_in_one_surface) {
    // Shifting both ways catches a copy that goes in one fixed direction. Moving right by 2 from
    // the left end, pixel 2 would be overwritten before it is read for pixel 4, which would then
    // hold 0 instead of 20.
    for (int shift : {2, -2}) {
        MemoryCanvas canvas(8, 1, 24);
        // Each pixel gets its own red value, so a wrong source position shows up in the result.
        for (int x = 0; x < 8; ++x) SetPixel(canvas.Dc(), x, 0, RGB(x * 10, 0, 0));
        const int from = shift > 0 ? 0 : 2;
        ASSERT_TRUE(BitBlt(canvas.Dc(), from + shift, 0, 6, 1, canvas.Dc(), from, 0, SRCCOPY));
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(GetRValue(canvas.Pixels().PixelAt(from + shift + x, 0)), (from + x) * 10)
                << shift << " " << x;
        }
    }
}

TEST(Blit, raster_operations_combine_source_and_destination) {
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    const COLORREF under = RGB(0xF0, 0x0F, 0x33);
    const COLORREF over = RGB(0x3C, 0x3C, 0xFF);
    // Worked out byte by byte, for red: 0xF0 and 0x3C give 0x30 for And, 0xFC for Or and 0xCC for
    // Xor. Surfaces of 32 bits keep rounding out of the comparison.
    const Case cases[] = {
        {SRCCOPY, over},
        {SRCAND, RGB(0x30, 0x0C, 0x33)},
        {SRCPAINT, RGB(0xFC, 0x3F, 0xFF)},
        {SRCINVERT, RGB(0xCC, 0x33, 0xCC)},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
    };
    for (const Case& c : cases) {
        MemoryCanvas source(1, 1, 32);
        MemoryCanvas destination(1, 1, 32);
        source.Fill(over);
        destination.Fill(under);
        EXPECT_TRUE(BitBlt(destination.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, c.rop));
        EXPECT_EQ(destination.Pixels().PixelAt(0, 0), c.expected) << std::hex << c.rop;
    }
}

TEST(Clip, drawing_stays_inside_the_contexts_rectangles) {
    auto surface = std::make_shared<gdi::Surface>(6, 5, 16);
    // Logical (0, 0) at surface (1, 0); two visible pieces.
    HDC dc = gdi::CreateSurfaceDC(surface, POINT{1, 0}, {RECT{1, 0, 3, 2}, RECT{4, 3, 6, 5}});
    // After the shift by the origin this is (-9, -10, 11, 10), larger than the surface on all
    // sides, so the clip alone shapes the picture.
    RECT everything{-10, -10, 10, 10};
    FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(Picture(*surface, kWhite),
              (std::vector<std::string>{".##...", ".##...", "......", "....##", "....##"}));
    // The box comes back in logical units: the two pieces together span (1, 0, 6, 5) on the
    // surface, and taking off the origin gives (0, 0, 5, 5).
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(box.bottom, 5);
    // In surface pixels this is (1, 0, 2, 1), which meets just the first piece, so a single
    // rectangle is left. Logical (3, 3) is surface (4, 3), inside the second piece before but now
    // clipped away.
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 1, 1), SIMPLEREGION);
    EXPECT_EQ(SetPixel(dc, 3, 3, kWhite), CLR_INVALID);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(TextOut, opaque_without_text_fills_the_rectangle) {
    MemoryCanvas canvas(4, 3, 16);
    SetBkColor(canvas.Dc(), kWhite);
    RECT area{1, 0, 3, 2};
    // With no string the call is a plain fill in the background colour, and it must leave no text
    // run behind.
    ASSERT_TRUE(ExtTextOutW(canvas.Dc(), 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr));
    EXPECT_EQ(Picture(canvas.Pixels(), kWhite), (std::vector<std::string>{".##.", ".##.", "...."}));
    EXPECT_TRUE(canvas.Pixels().TextRuns().empty());
}

TEST(Handles, stale_and_wrong_kind_handles_fail) {
    HBRUSH brush = CreateSolidBrush(kWhite);
    EXPECT_TRUE(DeleteObject(brush));
    // Handle numbers are not issued twice, so the second delete finds nothing.
    EXPECT_FALSE(DeleteObject(brush));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    // A context handle and an object handle leave different remainders when divided by 4, so
    // swapping them fails at the lookup, in both directions.
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(dc)), nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(brush), GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_EQ(SetTextColor(nullptr, kWhite), CLR_INVALID);
    // This number lies below the first handle issued, so it cannot belong to a record.
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(0x1234)), 0u);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects survive
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Handles, selected_bitmap_is_not_deleted_and_sits_in_one_context_at_a_time) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 4, 4);
    // What comes back is the bitmap the context started with; it is needed later to take the 4 x 4
    // bitmap out again.
    HGDIOBJ initial = SelectObject(first, bitmap);
    ASSERT_NE(initial, nullptr);
    // Refusing a second context keeps two of them from drawing into one bitmap. Once the first
    // lets go, the same call succeeds.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(first, initial), bitmap);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    DeleteDC(second);  // deleting the context lets the bitmap go
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(first);
}

TEST(Bitmap, section_bits_address_the_pixels_in_the_headers_row_order) {
    // A negative height lays the top row first in memory, a positive one the bottom row.
    struct Case {
        WORD bits;
        DWORD compression;
        DWORD masks[3];
        LONG stride;
        LONG height;
    };
    // Rows are padded to a multiple of 4 bytes: three pixels take 6 bytes at 16 bits and are
    // padded to 8, 9 at 24 bits padded to 12, and exactly 12 at 32 bits.
    const Case cases[] = {
        {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 8, -3},
        {16, BI_RGB, {}, 8, -3},
        {24, BI_RGB, {}, 12, -3},
        {32, BI_RGB, {}, 12, -3},
        {16, BI_RGB, {}, 8, 3},
        {24, BI_RGB, {}, 12, 3},
        {32, BI_RGB, {}, 12, 3},
    };
    for (const Case& c : cases) {
        BITMAPINFO info{};
        info.bmiHeader =
            BITMAPINFOHEADER{kBITMAPINFOHEADERSize, 3, c.height, 1, c.bits, c.compression, 0, 0, 0, 0, 0};
        std::memcpy(info.bmiColors, c.masks, sizeof(c.masks));
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(section, nullptr) << c.bits;
        BITMAP described{};
        ASSERT_EQ(GetObjectW(section, sizeof(described), &described), static_cast<int>(sizeof(BITMAP)));
        EXPECT_EQ(described.bmWidthBytes, c.stride);
        // The described height is positive even when the header gave -3.
        EXPECT_EQ(described.bmHeight, 3);
        EXPECT_EQ(described.bmBits, bits);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, section);
        SetPixel(dc, 1, 0, kWhite);  // the top row
        const auto* memory = static_cast<const std::uint8_t*>(bits);
        // With a positive height the top row is the last of three, two strides into the memory.
        const auto* top = memory + (c.height < 0 ? 0 : 2 * c.stride);
        // Pixel 1 starts one pixel's bytes into the row. The checks after it make sure that pixel
        // 0 and the bottom row were not touched.
        EXPECT_EQ(top[c.bits / 8], 0xFF) << c.bits << " " << c.height;
        EXPECT_EQ(top[0], 0);
        EXPECT_EQ(memory[(c.height < 0 ? 2 * c.stride : 0) + c.bits / 8], 0) << c.bits << " " << c.height;
        // Bytes the owner writes are the pixels drawing reads.
        auto* bottom = static_cast<std::uint8_t*>(bits) + (c.height < 0 ? 2 * c.stride : 0);
        // Setting all bytes of a pixel gives white at each of these depths, so no packing is
        // needed here.
        std::memset(bottom, 0xFF, static_cast<std::size_t>(c.bits / 8));
        EXPECT_EQ(GetPixel(dc, 0, 2), kWhite) << c.bits << " " << c.height;
        EXPECT_EQ(GetPixel(dc, 0, 0), kBlack) << c.bits << " " << c.height;
        DeleteDC(dc);
        DeleteObject(section);
    }
}

TEST(Bitmap, unusable_headers_are_refused) {
    // The others fail for a width of zero, a height whose sign cannot be reversed in 32 bits, an
    // unsupported depth of 8 bits, and a size of 100000 * 100000 * 4 bytes, far beyond 32-bit
    // range.
    const BITMAPINFOHEADER headers[] = {
        {12, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0},  // too small a header
        {kBITMAPINFOHEADERSize, 0, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
        {kBITMAPINFOHEADERSize, 4, INT32_MIN, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
        {kBITMAPINFOHEADERSize, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0},
        {kBITMAPINFOHEADERSize, 4, 4, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0},  // masks of zero
        {kBITMAPINFOHEADERSize, 100000, 100000, 1, 32, BI_RGB, 0, 0, 0, 0, 0},
    };
    for (const BITMAPINFOHEADER& header : headers) {
        BITMAPINFO info{};
        info.bmiHeader = header;
        // Starting from a value other than null proves that the failing call itself clears the
        // pointer.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
}

TEST(Bitmap, get_di_bits_writes_bottom_up_rows_of_the_asked_depth) {
    MemoryCanvas canvas(2, 2, 16);
    SetPixel(canvas.Dc(), 0, 0, RGB(255, 0, 0));  // top left
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{kBITMAPINFOHEADERSize, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Two pixels of 3 bytes make 6, padded to 8 per row, so two rows need 16 bytes.
    std::uint8_t bits[16] = {};
    SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH));
    ASSERT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, bits, &info, DIB_RGB_COLORS), 2);
    // Red is the third byte of a pixel, hence the 2. The bottom row at the start of the buffer
    // stays black.
    EXPECT_EQ(bits[8 + 2], 0xFF);  // the second row in memory is the top one
    EXPECT_EQ(bits[2], 0);
}

TEST(Blend, argb_composes_over_the_destination_and_drops_text_under_it) {
    MemoryCanvas canvas(3, 1, 32);
    canvas.Fill(RGB(0, 0, 200));
    // The run lies under the pixel whose alpha is zero. It must go all the same: text is dropped
    // for the whole blended rectangle, not just where a colour changes.
    canvas.Pixels().TextRuns().push_back(gdi::TextRun{u"x", RECT{2, 0, 3, 1}});
    // Alpha 0x80 is 128 of 255: red becomes 128, and the blue beneath keeps 200 * 127 / 255 =
    // 99.6, rounded to 100.
    const std::uint32_t pixels[] = {0xFFFF0000, 0x80FF0000, 0x00FF0000};
    ASSERT_TRUE(gdi::BlendArgb(canvas.Dc(), 0, 0, pixels, 3, 1, 3));
    EXPECT_EQ(canvas.Pixels().PixelAt(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixels().PixelAt(1, 0), RGB(128, 0, 100));
    EXPECT_EQ(canvas.Pixels().PixelAt(2, 0), RGB(0, 0, 200));
    EXPECT_TRUE(canvas.Pixels().TextRuns().empty());
}

TEST(Icon, drawn_with_its_alpha_over_the_destination) {
    MemoryCanvas canvas(3, 2, 24);
    canvas.Fill(kWhite);
    const std::uint32_t pixels[] = {0xFF000000, 0x00000000, 0x80000000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
    HICON icon = gdi::CreateArgbIcon(3, 2, pixels);
    // Width and height of zero draw the icon at its own size, here 3 x 2.
    ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Pixels().PixelAt(0, 0), kBlack);
    EXPECT_EQ(canvas.Pixels().PixelAt(1, 0), kWhite);
    // Half-transparent black over white leaves 255 * 127 / 255 = 127.
    EXPECT_EQ(canvas.Pixels().PixelAt(2, 0), RGB(127, 127, 127));
    EXPECT_EQ(canvas.Pixels().PixelAt(1, 1), RGB(0, 255, 0));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    // The handle was destroyed above, so drawing with it must fail.
    EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, icon));
}

TEST(Arithmetic, mul_div_rounds_halves_away_from_zero) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // 8 * 96 / 72 is 10.67 and rounds to 11, while 1.5 becomes 2 and -1.5 becomes -2 whichever
    // operand carries the sign. A zero denominator and a result too large for 32 bits both give
    // -1. 0x7FFFFFFF * 2 / 2 needs a product wider than 32 bits, though its result fits.
    const Case cases[] = {
        {8, 96, 72, 11},
        {8, 192, 72, 21},
        {9, 96, 72, 12},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {3, -1, 2, -2},
        {3, 1, -2, -2},
        {5, 1, 0, -1},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
        {0x7FFFFFFF, 2, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    }
}

TEST(DeviceCaps, pixels_per_inch_follow_the_screen_size) {
    struct Case {
        int width, height, dpi;
    };
    // One side of 480 is enough for 192, in either orientation; 320 x 240 stays at 96.
    const Case cases[] = {{240, 320, 96}, {320, 240, 96}, {480, 640, 192}, {640, 480, 192}, {480, 480, 192}};
    for (const Case& c : cases) {
        // The screen is named before the context is made, because the context takes its depth from
        // it.
        gdi::SetScreenSurface(std::make_shared<gdi::Surface>(c.width, c.height, 16));
        HDC dc = CreateCompatibleDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
        DeleteDC(dc);
    }
    gdi::SetScreenSurface(nullptr);
}

TEST(DeviceCaps, null_context_means_the_screen) {
    struct Case {
        std::shared_ptr<gdi::Surface> screen;
        int bits, width, dpi;
    };
    // Without a screen the depth falls back to 16, the width to 0 and the resolution to 96.
    const Case cases[] = {{std::make_shared<gdi::Surface>(480, 640, 24), 24, 480, 192},
                          {std::make_shared<gdi::Surface>(240, 320, 32), 32, 240, 96},
                          {nullptr, 16, 0, 96}};
    for (const Case& c : cases) {
        gdi::SetScreenSurface(c.screen);
        EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), c.bits);
        EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), c.dpi);
        HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 3, 2);
        ASSERT_NE(bitmap, nullptr) << c.bits;
        BITMAP info{};
        ASSERT_EQ(GetObjectW(bitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
        EXPECT_EQ(info.bmBitsPixel, c.bits);
        EXPECT_EQ(info.bmWidth, 3);
        BITMAPINFO header{};
        header.bmiHeader.biSize = kBITMAPINFOHEADERSize;
        // With no buffer to fill and just the header size set, the call still reports the two rows
        // asked for.
        EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, nullptr, &header, DIB_RGB_COLORS), 2);
        HDC dc = CreateCompatibleDC(nullptr);
        // A context made from null must take on the screen's depth, as the bitmap above did.
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(CreateCompatibleBitmap(reinterpret_cast<HDC>(0x1234), 3, 2), nullptr);  // stale, not null
    gdi::SetScreenSurface(nullptr);
}

}  // namespace
