// Text: metrics of the system font, extents and fit counts, alignment, clipping, the Japanese fallback,
// and text runs followed through memory bitmaps onto a screen-like surface.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/test_support.h"

namespace {

using gdi::test::MemoryCanvas;

// The paper that tests lay with Fill before drawing and then hand to InkedPixels as the
// background. An unfilled canvas reads as black, so without that Fill every untouched pixel would
// count as ink.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Builds a logical font from zeroed fields. A negative height asks for that character height, a
// positive one for that cell height. The caller owns the handle, and must select another font into
// the context before deleting it.
HFONT MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    // Stopping at LF_FACESIZE - 1 leaves the last unit at the zero set by the initialiser, so a
    // longer name is cut but still terminated.
    for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&font);
}

// Counts every pixel that differs at all from `background`, so the blended edges of a glyph count
// like its solid middle. The right and bottom edges of `area` are excluded, which lets
// neighbouring areas be added up without counting a pixel twice.
int InkedPixels(const gdi::Surface& surface, const RECT& area, COLORREF background) {
    int inked = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) inked += surface.PixelAt(x, y) != background;
    }
    return inked;
}

TEST(Font, system_font_is_nine_points_at_the_screens_pixels_per_inch) {
    struct Case {
        int width, height, characterHeight;
    };
    // Nine points is 9 * 96 / 72 = 12 pixels at 96 pixels per inch and 9 * 192 / 72 = 24 at 192,
    // so the two screen sizes stand for those two densities.
    for (const Case& c : {Case{240, 320, 12}, Case{480, 640, 24}}) {
        // The screen is set before the canvas exists, so whatever the canvas's context takes from
        // the screen comes from this case.
        gdi::SetScreenSurface(std::make_shared<gdi::Surface>(c.width, c.height, 16));
        MemoryCanvas canvas(4, 4, 16);
        TEXTMETRICW metrics{};
        ASSERT_TRUE(GetTextMetricsW(canvas.Dc(), &metrics));
        // Internal leading is the part of the cell above the character height; taking it off
        // leaves the size the font was asked for.
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, c.characterHeight);
        EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
        EXPECT_GT(metrics.tmAveCharWidth, 0);
    }
    // The screen surface is shared state that outlives this test; clearing it keeps the 480 by 640
    // case from setting the font size of later tests.
    gdi::SetScreenSurface(nullptr);
}

TEST(Font, heights_count_character_or_cell) {
    MemoryCanvas canvas(4, 4, 16);
    HFONT character = MakeFont(u"Tahoma", -20);
    HFONT cell = MakeFont(u"Tahoma", 20);
    TEXTMETRICW metrics{};
    SelectObject(canvas.Dc(), character);
    GetTextMetricsW(canvas.Dc(), &metrics);
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 20);
    SelectObject(canvas.Dc(), cell);
    GetTextMetricsW(canvas.Dc(), &metrics);
    // A requested cell height may miss by one pixel, so 19, 20 and 21 pass, while the character
    // height above has to be exact.
    EXPECT_LE(std::abs(metrics.tmHeight - 20), 1);
    // A font must not be deleted while a context has it selected, so the stock font goes in first.
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(character);
    DeleteObject(cell);
}

TEST(Font, missing_face_falls_back_and_bold_is_wider) {
    MemoryCanvas canvas(4, 4, 16);
    HFONT missing = MakeFont(u"No Such Face", -12);
    HFONT bold = MakeFont(u"Tahoma", -12, FW_BOLD);
    ASSERT_NE(missing, nullptr);
    SIZE plain{}, heavy{}, replaced{};
    // Measured before any SelectObject, so the bold width is compared with the context's initial
    // font.
    GetTextExtentPoint32W(canvas.Dc(), u"Contacts", 8, &plain);
    SelectObject(canvas.Dc(), bold);
    GetTextExtentPoint32W(canvas.Dc(), u"Contacts", 8, &heavy);
    SelectObject(canvas.Dc(), missing);
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.Dc(), u"Contacts", 8, &replaced));
    EXPECT_GT(heavy.cx, plain.cx);
    EXPECT_GT(replaced.cx, 0);
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(missing);
    DeleteObject(bold);
}

TEST(Extent, fit_count_and_partial_extents) {
    MemoryCanvas canvas(4, 4, 16);
    const char16_t text[] = u"Jump Menu";
    const int length = 9;
    int extents[length] = {};
    SIZE size{};
    // With no fit pointer the maximum extent of 0 limits nothing, and all nine extents are filled
    // in.
    ASSERT_TRUE(GetTextExtentExPointW(canvas.Dc(), text, length, 0, nullptr, extents, &size));
    // Extents are cumulative: extents[i] is the width of the first i + 1 characters, so the last
    // one is the whole width.
    EXPECT_EQ(extents[length - 1], size.cx);
    for (int i = 1; i < length; ++i) EXPECT_GE(extents[i], extents[i - 1]);
    struct Case {
        int maxExtent, fit;
    };
    // A character fits when the extent up to and including it is no greater than the limit.
    // extents[3] is the width of "Jump", so exactly that gives 4; one pixel short of extents[4],
    // which adds the space, still gives 4.
    const Case cases[] = {{0, 0},
                          {extents[0] - 1, 0},
                          {extents[0], 1},
                          {extents[3], 4},
                          {extents[4] - 1, 4},
                          {size.cx, length},
                          {size.cx + 100, length}};
    for (const Case& c : cases) {
        // Starting at -1, which no case expects, makes a count that was never written fail.
        int fit = -1;
        ASSERT_TRUE(GetTextExtentExPointW(canvas.Dc(), text, length, c.maxExtent, &fit, nullptr, nullptr));
        EXPECT_EQ(fit, c.fit) << c.maxExtent;
    }
    EXPECT_EQ(size.cy, [&] {
        TEXTMETRICW m{};
        GetTextMetricsW(canvas.Dc(), &m);
        return m.tmHeight;
    }());
}

TEST(DrawText, aligns_single_lines_in_the_rectangle) {
    MemoryCanvas canvas(200, 60, 16);
    SIZE size{};
    GetTextExtentPoint32W(canvas.Dc(), u"Jvk", 3, &size);
    const RECT box{10, 5, 190, 55};
    struct Case {
        UINT format;
        LONG left, top;
    };
    // Expected corners use integer division, so an odd spare pixel ends up on the right or below.
    // A text 21 wide gets left = (10 + 190 - 21) / 2 = 89, with 79 pixels free before it and 80
    // after.
    const Case cases[] = {
        {DT_SINGLELINE, 10, 5},
        {DT_SINGLELINE | DT_CENTER, (10 + 190 - size.cx) / 2, 5},
        {DT_SINGLELINE | DT_RIGHT, 190 - size.cx, 5},
        {DT_SINGLELINE | DT_VCENTER, 10, (5 + 55 - size.cy) / 2},
        {DT_SINGLELINE | DT_BOTTOM, 10, 55 - size.cy},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, (10 + 190 - size.cx) / 2, (5 + 55 - size.cy) / 2},
        {DT_BOTTOM, 10, 5},  // vertical alignment is for single lines only
    };
    for (const Case& c : cases) {
        // Filling the canvas also takes away the previous case's run, which the count of one below
        // relies on.
        canvas.Fill(kWhite);
        RECT rect = box;
        const int height = DrawTextW(canvas.Dc(), u"Jvk", -1, &rect, c.format | DT_NOPREFIX);
        // The returned height runs from the rectangle's top to the text's bottom, not just over
        // the text. With DT_BOTTOM and a text 14 high, the top is 41 and the result 41 - 5 + 14 =
        // 50, the full height of the box.
        EXPECT_EQ(height, c.top - box.top + size.cy) << c.format;
        ASSERT_EQ(canvas.Pixels().TextRuns().size(), 1u) << c.format;
        const gdi::TextRun& run = canvas.Pixels().TextRuns()[0];
        EXPECT_EQ(run.text, u"Jvk");
        EXPECT_EQ(run.rect.left, c.left) << c.format;
        EXPECT_EQ(run.rect.top, c.top) << c.format;
        EXPECT_EQ(run.rect.right, c.left + size.cx) << c.format;
        EXPECT_EQ(run.rect.bottom, c.top + size.cy) << c.format;
        EXPECT_GT(InkedPixels(canvas.Pixels(), run.rect, kWhite), 0);
    }
}

TEST(DrawText, line_feeds_start_lines_unless_single_line) {
    MemoryCanvas canvas(200, 80, 16);
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas.Dc(), &metrics);
    RECT rect{5, 5, 195, 75};
    // The pair \r\n and the lone \n each end one line, and neither leaves a character in the runs.
    EXPECT_EQ(DrawTextW(canvas.Dc(), u"Mobile\r\n090-1234\nHome", -1, &rect, DT_NOPREFIX),
              3 * metrics.tmHeight);
    // A reference to the surface's own list, so after the refill and the second drawing below it
    // shows the new run.
    const auto& runs = canvas.Pixels().TextRuns();
    ASSERT_EQ(runs.size(), 3u);
    const std::u16string texts[] = {u"Mobile", u"090-1234", u"Home"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].text, texts[i]);
        EXPECT_EQ(runs[i].rect.top, 5 + i * metrics.tmHeight);
    }
    canvas.Fill(kWhite);
    RECT single{5, 5, 195, 75};
    DrawTextW(canvas.Dc(), u"a\nb", -1, &single, DT_SINGLELINE | DT_NOPREFIX);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, u"a\nb");
}

TEST(DrawText, prefixes_calc_rect_word_break_and_ellipsis) {
    MemoryCanvas canvas(300, 100, 16);
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas.Dc(), &metrics);
    RECT rect{0, 0, 300, 100};
    // Without DT_NOPREFIX a single & is dropped as a mnemonic mark and && becomes one &; the run
    // holds the text as drawn.
    DrawTextW(canvas.Dc(), u"&Save && Quit", -1, &rect, DT_SINGLELINE);
    ASSERT_EQ(canvas.Pixels().TextRuns().size(), 1u);
    EXPECT_EQ(canvas.Pixels().TextRuns()[0].text, u"Save & Quit");

    SIZE word{};
    GetTextExtentPoint32W(canvas.Dc(), u"Call Mobile", 11, &word);
    // Two spare pixels let "Call Mobile" fit but not a third word, so the text breaks into two
    // lines. The bottom starts at 0 because DT_CALCRECT is to set it.
    RECT measure{0, 0, word.cx + 2, 0};
    EXPECT_EQ(DrawTextW(canvas.Dc(), u"Call Mobile Call Mobile", -1, &measure, DT_WORDBREAK | DT_CALCRECT),
              2 * metrics.tmHeight);
    EXPECT_EQ(measure.bottom, 2 * metrics.tmHeight);
    EXPECT_LE(measure.right, word.cx + 2);

    canvas.Fill(kWhite);
    RECT narrow{0, 0, word.cx / 2, 50};
    DrawTextW(canvas.Dc(), u"Call Mobile", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(canvas.Pixels().TextRuns().size(), 1u);
    const std::u16string& cut = canvas.Pixels().TextRuns()[0].text;
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    // The full 11 characters plus three dots make 14, so anything less proves that at least one
    // character gave way to the dots.
    EXPECT_LT(cut.size(), 14u);
}

TEST(DrawText, clips_to_the_rectangle_unless_no_clip) {
    for (UINT noClip : {0u, DT_NOCLIP}) {
        MemoryCanvas canvas(100, 40, 16);
        canvas.Fill(kWhite);
        // Only 10 by 4 pixels, smaller than the text both ways, so clipping has something to cut
        // on the right and below.
        RECT rect{10, 10, 20, 14};
        DrawTextW(canvas.Dc(), u"Wide Text Here", -1, &rect, DT_SINGLELINE | DT_NOPREFIX | noClip);
        // Two areas that do not overlap: everything from x = 20 rightwards, and the rows from 14
        // down to the left of that.
        const int outside = InkedPixels(canvas.Pixels(), RECT{20, 0, 100, 40}, kWhite) +
                            InkedPixels(canvas.Pixels(), RECT{0, 14, 20, 40}, kWhite);
        const int inside = InkedPixels(canvas.Pixels(), rect, kWhite);
        if (noClip) {
            EXPECT_GT(outside, 0);
        } else {
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inside, 0);
            ASSERT_EQ(canvas.Pixels().TextRuns().size(), 1u);
            // The run's rectangle is the visible part of the text's cell, so it ends at the clip.
            EXPECT_EQ(canvas.Pixels().TextRuns()[0].rect.right, 20);
            EXPECT_EQ(canvas.Pixels().TextRuns()[0].rect.bottom, 14);
        }
    }
}

TEST(DrawText, opaque_background_and_text_colour) {
    MemoryCanvas canvas(60, 20, 32);
    SetBkMode(canvas.Dc(), OPAQUE);
    SetBkColor(canvas.Dc(), RGB(0, 0, 255));
    SetTextColor(canvas.Dc(), RGB(255, 0, 0));
    RECT rect{0, 0, 60, 20};
    DrawTextW(canvas.Dc(), u"H", 1, &rect, DT_SINGLELINE);
    EXPECT_EQ(canvas.Pixels().PixelAt(0, 0), RGB(0, 0, 255));
    bool red = false;
    for (int y = 0; y < 20; ++y) {
        // Looks for pure red, which takes a fully covered pixel: half coverage over the blue
        // background gives about RGB(128, 0, 127).
        for (int x = 0; x < 20; ++x) red = red || canvas.Pixels().PixelAt(x, y) == RGB(255, 0, 0);
    }
    EXPECT_TRUE(red);
    EXPECT_EQ(canvas.Pixels().PixelAt(59, 0), RGB(0, 0, 0));  // beyond the text's cell
}

TEST(TextOut, clipped_opaque_text_stays_in_its_rectangle) {
    MemoryCanvas canvas(80, 20, 16);
    canvas.Fill(kWhite);
    SetBkColor(canvas.Dc(), RGB(0, 0, 255));
    const RECT rect{2, 2, 12, 18};
    // ETO_OPAQUE fills the whole rectangle with the background colour, and ETO_CLIPPED holds the
    // glyphs inside it.
    ASSERT_TRUE(ExtTextOutW(canvas.Dc(), 2, 2, ETO_OPAQUE | ETO_CLIPPED, &rect, u"Wide text", 9, nullptr));
    EXPECT_EQ(InkedPixels(canvas.Pixels(), RECT{12, 0, 80, 20}, kWhite), 0);
    // The last pixel inside, since the right edge 12 and the bottom edge 18 are excluded.
    EXPECT_EQ(canvas.Pixels().PixelAt(11, 17), RGB(0, 0, 255));
    ASSERT_EQ(canvas.Pixels().TextRuns().size(), 1u);
    // Clipping shortens the run's rectangle but not its text, which stays whole even where letters
    // are hidden.
    EXPECT_EQ(canvas.Pixels().TextRuns()[0].text, u"Wide text");
    EXPECT_EQ(canvas.Pixels().TextRuns()[0].rect.right, 12);
}

TEST(DrawText, kana_draws_through_the_japanese_fallback) {
    MemoryCanvas canvas(120, 30, 16);
    canvas.Fill(kWhite);
    HFONT tahoma = MakeFont(u"Tahoma", -16);
    SelectObject(canvas.Dc(), tahoma);
    RECT rect{0, 0, 120, 30};
    // A hiragana, a katakana and a kanji, drawn with Tahoma selected so that the glyphs have to
    // come from the fallback face.
    DrawTextW(canvas.Dc(), u"\u3042\u30a2\u6f22", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(InkedPixels(canvas.Pixels(), rect, kWhite), 40);
    SIZE size{};
    GetTextExtentPoint32W(canvas.Dc(), u"\u3042", 1, &size);
    EXPECT_GE(size.cx, 12);  // a full-width glyph, not an empty box
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(tahoma);
}

TEST(DrawText, same_text_gives_same_bytes) {
    MemoryCanvas first(80, 20, 16);
    MemoryCanvas second(80, 20, 16);
    for (const MemoryCanvas* canvas : {&first, &second}) {
        canvas->Fill(RGB(236, 233, 216));
        SetBkMode(canvas->Dc(), TRANSPARENT);
        SetTextColor(canvas->Dc(), RGB(128, 128, 128));
        RECT rect{0, 0, 80, 20};
        DrawTextW(canvas->Dc(), u"Category : ALL", -1, &rect, DT_NOPREFIX | DT_NOCLIP);
    }
    const gdi::Surface& a = first.Pixels();
    const gdi::Surface& b = second.Pixels();
    // Compares all rows as one block of stride times height bytes, including any padding. It needs
    // both surfaces to have the same size and depth, because only the first one's length is used.
    EXPECT_TRUE(std::equal(a.Row(0), a.Row(0) + a.Stride() * a.Height(), b.Row(0)));
}

// Holds a row bitmap with one text run already drawn, and a screen surface reached through a
// context. Tests copy the row to the screen and then watch the screen's runs, which are in surface
// pixels, while drawing calls use the context's coordinates, 10 rows less.
class TextRuns : public ::testing::Test {
protected:
    TextRuns() : screen_(std::make_shared<gdi::Surface>(100, 60, 16)), row_(100, 20, 16) {
        screenDc_ = gdi::CreateSurfaceDC(screen_, POINT{0, 10}, {RECT{0, 10, 100, 60}});
        row_.Fill(kWhite);
        SetBkMode(row_.Dc(), TRANSPARENT);
        RECT rect{4, 2, 100, 20};
        DrawTextW(row_.Dc(), u"Alice Smith", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
    }
    // The body runs before the members are destroyed, so the context is deleted while its surface
    // is still held.
    ~TextRuns() override { DeleteDC(screenDc_); }

    std::shared_ptr<gdi::Surface> screen_;
    MemoryCanvas row_;
    HDC screenDc_;
};

TEST_F(TextRuns, follow_blocks_transferred_to_the_screen) {
    const RECT drawn = row_.Pixels().TextRuns().at(0).rect;
    ASSERT_TRUE(BitBlt(screenDc_, 0, 20, 100, 20, row_.Dc(), 0, 0, SRCCOPY));
    ASSERT_EQ(screen_->TextRuns().size(), 1u);
    EXPECT_EQ(screen_->TextRuns()[0].text, u"Alice Smith");
    EXPECT_EQ(screen_->TextRuns()[0].rect.left, drawn.left);
    // The offset of 30 is the context's origin, 10, plus the destination row, 20.
    EXPECT_EQ(screen_->TextRuns()[0].rect.top, drawn.top + 30);
    EXPECT_EQ(screen_->TextRuns()[0].rect.bottom, drawn.bottom + 30);
    // The same row again at the same place replaces the run rather than adding one.
    BitBlt(screenDc_, 0, 20, 100, 20, row_.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(screen_->TextRuns().size(), 1u);
}

TEST_F(TextRuns, transfer_of_the_rows_other_part_carries_nothing) {
    // Copies only columns 0 to 2, and the text starts at column 4, so no glyph is touched.
    BitBlt(screenDc_, 0, 0, 3, 20, row_.Dc(), 0, 0, SRCCOPY);
    EXPECT_TRUE(screen_->TextRuns().empty());
}

TEST_F(TextRuns, fills_take_away_covered_runs_only) {
    BitBlt(screenDc_, 0, 20, 100, 20, row_.Dc(), 0, 0, SRCCOPY);
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // Covers surface rows 10 to 29. The copied row begins at surface row 30, so this fill passes
    // just above it.
    RECT elsewhere{0, 0, 100, 20};
    FillRect(screenDc_, &elsewhere, brush);
    EXPECT_EQ(screen_->TextRuns().size(), 1u);
    // Over the first letter's middle; the screen context's origin is 10 pixels down.
    const RECT run = screen_->TextRuns().at(0).rect;
    // Four rows around the middle, with the origin taken off. For a run from 32 to 46 the middle
    // is 39, so the fill goes from 27 to 31 in the context, which is 37 to 41 on the surface.
    RECT firstLetter{run.left, (run.top + run.bottom) / 2 - 12, run.left + 6, (run.top + run.bottom) / 2 - 8};
    FillRect(screenDc_, &firstLetter, brush);
    EXPECT_TRUE(screen_->TextRuns().empty());
}

TEST_F(TextRuns, lines_over_text_take_it_away) {
    BitBlt(screenDc_, 0, 20, 100, 20, row_.Dc(), 0, 0, SRCCOPY);
    const RECT run = screen_->TextRuns().at(0).rect;
    // Subtracting 10 turns the run's middle from a surface row into a row of the context.
    MoveToEx(screenDc_, 0, (run.top + run.bottom) / 2 - 10, nullptr);
    LineTo(screenDc_, 100, (run.top + run.bottom) / 2 - 10);
    EXPECT_TRUE(screen_->TextRuns().empty());
}

TEST(Png, equal_surfaces_write_equal_files) {
    MemoryCanvas canvas(30, 10, 16);
    canvas.Fill(RGB(24, 89, 173));
    RECT rect{0, 0, 30, 10};
    DrawTextW(canvas.Dc(), u"Jvk", -1, &rect, DT_SINGLELINE);
    const std::string base = ::testing::TempDir() + "gdi_png_";
    ASSERT_TRUE(gdi::WritePng(canvas.Pixels(), base + "a.png"));
    ASSERT_TRUE(gdi::WritePng(canvas.Pixels(), base + "b.png"));
    // Reads in binary so that no byte is translated. The stream closes on return, before the files
    // are removed below.
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string a = read(base + "a.png");
    // A PNG file has these letters in bytes 1 to 3 of its signature. substr would throw on an
    // empty string, so the writes are asserted first.
    EXPECT_EQ(a.substr(1, 3), "PNG");
    EXPECT_EQ(a, read(base + "b.png"));
    // The folder does not exist, so the file cannot be created, and the failure has to come back
    // as false.
    EXPECT_FALSE(gdi::WritePng(canvas.Pixels(), "/nonexistent-folder/x.png"));
    std::remove((base + "a.png").c_str());
    std::remove((base + "b.png").c_str());
}

}  // namespace
