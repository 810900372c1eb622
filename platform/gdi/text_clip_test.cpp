// Text runs under contexts whose clip leaves out part of the surface, as a parent window's context leaves
// out its children: drawing forgets only the runs under the pixels it may touch, and a run partly hidden
// by the clip is forgotten only by drawing over its visible part.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/test_support.h"

namespace {

using gdi::test::MemoryCanvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The child is 20 x 20, and its context has logical (0, 0) at surface (40, 20).
constexpr RECT kChild{40, 20, 60, 40};  // surface pixels

// Matches the whole text exactly; a run is either listed complete or gone, so no partial match is
// needed.
bool HasRun(const gdi::Surface& surface, const std::u16string& text) {
    for (const gdi::TextRun& run : surface.TextRuns()) {
        if (run.text == text) return true;
    }
    return false;
}

// A 100 x 60 screen with a child window at kChild; the parent's context is clipped around it.
class ClippedRuns : public ::testing::Test {
protected:
    ClippedRuns() : screen_(std::make_shared<gdi::Surface>(100, 60, 16)), canvas_(100, 20, 16) {
        // The four rectangles tile the screen around the child: 2000 + 800 + 800 + 2000 pixels,
        // which is 6000 less the child's 400.
        parent_ = gdi::CreateSurfaceDC(
            screen_, POINT{0, 0},
            {RECT{0, 0, 100, 20}, RECT{0, 20, 40, 40}, RECT{60, 20, 100, 40}, RECT{0, 40, 100, 60}});
        child_ = gdi::CreateSurfaceDC(screen_, POINT{kChild.left, kChild.top}, {kChild});
        whole_ = gdi::CreateSurfaceDC(screen_, POINT{0, 0}, {RECT{0, 0, 100, 60}});
        // In transparent mode text leaves the cell behind its glyphs unfilled, so a case that
        // wants a background has to ask for it.
        SetBkMode(parent_, TRANSPARENT);
        SetBkMode(child_, TRANSPARENT);
        // Filled before the text is drawn, as a later fill would take the run away and leave the
        // blits nothing to carry.
        canvas_.Fill(kWhite);
        RECT row{0, 0, 100, 20};
        DrawTextW(canvas_.Dc(), u"Carried along a row", -1, &row, DT_SINGLELINE | DT_NOPREFIX);
    }
    ~ClippedRuns() override {
        DeleteDC(whole_);
        DeleteDC(child_);
        DeleteDC(parent_);
    }

    // Starts each case with "Ok" as the only run on the screen, its cell at surface (41, 21). It
    // returns void because the ASSERT macros need that.
    void ChildText() {
        screen_->TextRuns().clear();
        ASSERT_TRUE(ExtTextOutW(child_, 1, 1, 0, nullptr, u"Ok", 2, nullptr));
        ASSERT_TRUE(HasRun(*screen_, u"Ok"));
    }

    std::shared_ptr<gdi::Surface> screen_;
    MemoryCanvas canvas_;
    HDC parent_;
    HDC child_;
    HDC whole_;  // the screen unclipped
};

// Each case draws twice. Through parent_ the child's run must survive; through whole_ the same
// call must remove it, which proves that the drawing really reaches the text and that the clip
// alone saved it.
TEST_F(ClippedRuns, parent_drawing_around_a_child_keeps_the_childs_text) {
    const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // Stretched from 2 x 2 to 100 x 60, each pixel covers 50 x 30. Both pixels of the left column
    // are opaque, so the place where the child's text begins is painted over.
    const std::uint32_t argb[4] = {0xFF00FF00, 0x80FF0000, 0xFF0000FF, 0x00000000};
    std::vector<std::uint32_t> wide(100 * 60, 0xFF102030);
    HICON icon = gdi::CreateArgbIcon(2, 2, argb);
    // Both slanting segments pass through (50, 30), the middle of the child, so the line crosses
    // it whichever way it is drawn.
    const POINT zigzag[] = {{0, 22}, {100, 38}, {0, 38}, {100, 22}};
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
    };
    const Case cases[] = {
        {"FillRect",
         [&](HDC dc) {
             RECT all{0, 0, 100, 60};
             FillRect(dc, &all, white);
         }},
        {"PatBlt", [](HDC dc) { PatBlt(dc, 0, 0, 100, 60, DSTINVERT); }},
        {"Rectangle", [](HDC dc) { Rectangle(dc, 30, 25, 70, 35); }},
        {"LineTo",
         [](HDC dc) {
             // Row 25 lies within the child's rows 20 to 39, and the line runs the full width of
             // the screen.
             MoveToEx(dc, 0, 25, nullptr);
             LineTo(dc, 100, 25);
         }},
        {"Polyline", [&](HDC dc) { Polyline(dc, zigzag, 4); }},
        {"BitBlt", [&](HDC dc) { BitBlt(dc, 0, 20, 100, 20, canvas_.Dc(), 0, 0, SRCCOPY); }},
        {"StretchBlt", [&](HDC dc) { StretchBlt(dc, 0, 0, 100, 60, canvas_.Dc(), 0, 0, 50, 10, SRCCOPY); }},
        {"TransparentBlt",
         [&](HDC dc) { TransparentBlt(dc, 0, 0, 100, 60, canvas_.Dc(), 0, 0, 50, 10, RGB(1, 2, 3)); }},
        {"BlendArgb", [&](HDC dc) { gdi::BlendArgb(dc, 0, 0, wide.data(), 100, 60, 100); }},
        {"DrawIconEx", [&](HDC dc) { DrawIconEx(dc, 0, 0, icon, 100, 60, 0, nullptr, DI_NORMAL); }},
        {"ExtTextOutW",
         [](HDC dc) {
             // The opaque rectangle is the whole screen, so the fill tries to cover the child even
             // where the glyphs would miss its text.
             RECT all{0, 0, 100, 60};
             ExtTextOutW(dc, 0, 22, ETO_OPAQUE, &all, u"Across the child", 16, nullptr);
         }},
        {"DrawTextW",
         [](HDC dc) {
             RECT all{0, 20, 100, 40};
             // Opaque mode makes the text fill its cell as well; the mode is put back so that
             // parent_ leaves the case as the fixture set it up.
             SetBkMode(dc, OPAQUE);
             DrawTextW(dc, u"Across the child", -1, &all, DT_SINGLELINE | DT_VCENTER);
             SetBkMode(dc, TRANSPARENT);
         }},
    };
    for (const Case& c : cases) {
        ChildText();
        c.draw(parent_);
        EXPECT_TRUE(HasRun(*screen_, u"Ok")) << c.name;
        c.draw(whole_);  // the same drawing, unclipped, does take the child's text away
        EXPECT_FALSE(HasRun(*screen_, u"Ok")) << c.name;
    }
    DestroyIcon(icon);
}

// A run that passes beneath the child has glyphs on the screen only outside kChild. Drawing in the
// child must therefore leave it alone, while drawing over a visible piece removes it.
TEST_F(ClippedRuns, text_partly_hidden_by_a_child_goes_only_with_its_visible_part) {
    const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // In surface pixels this is kChild itself, while leftOfChild needs no shift because the
    // parent's origin is (0, 0).
    RECT childArea{0, 0, 20, 20};  // the child's client, logical
    RECT leftOfChild{0, 20, 40, 40};
    struct Case {
        const char* name;
        std::u16string text;
        std::function<void()> draw;  // through the parent, across the row the child sits in
    };
    const Case cases[] = {
        {"ExtTextOutW", u"Parent label passing under the child",
         [&] {
             ExtTextOutW(parent_, 0, 22, 0, nullptr, u"Parent label passing under the child", 36, nullptr);
         }},
        {"DrawTextW", u"Parent label passing under the child",
         [&] {
             RECT row{0, 20, 100, 40};
             DrawTextW(parent_, u"Parent label passing under the child", -1, &row, DT_SINGLELINE);
         }},
        {"BitBlt", u"Carried along a row",
         [&] { BitBlt(parent_, 0, 20, 100, 20, canvas_.Dc(), 0, 0, SRCCOPY); }},
    };
    for (const Case& c : cases) {
        screen_->TextRuns().clear();
        c.draw();
        ASSERT_TRUE(HasRun(*screen_, c.text)) << c.name;
        // The fill precedes "Ok", which it would otherwise erase. The line at logical row 18 is
        // surface row 38, low enough in the child to miss the glyph bodies of "Ok".
        FillRect(child_, &childArea, white);
        ExtTextOutW(child_, 1, 1, 0, nullptr, u"Ok", 2, nullptr);
        MoveToEx(child_, 0, 18, nullptr);
        LineTo(child_, 20, 18);
        EXPECT_TRUE(HasRun(*screen_, c.text)) << c.name;
        EXPECT_TRUE(HasRun(*screen_, u"Ok")) << c.name;
        // Carried again, the run keeps only its visible pieces.
        MemoryCanvas copy(100, 60, 16);
        // The round trip goes out through the parent's clip and back through it. Had the transfer
        // brought along glyph boxes hidden by the child, the next fill of the child would remove
        // the run.
        BitBlt(copy.Dc(), 0, 0, 100, 60, parent_, 0, 0, SRCCOPY);
        BitBlt(parent_, 0, 0, 100, 60, copy.Dc(), 0, 0, SRCCOPY);
        FillRect(child_, &childArea, white);
        EXPECT_TRUE(HasRun(*screen_, c.text)) << c.name;
        // The run starts at the left edge, so this covers some of its visible glyphs. One covered
        // body is enough to drop the whole run, whatever remains to the right of the child.
        FillRect(parent_, &leftOfChild, white);
        EXPECT_FALSE(HasRun(*screen_, c.text)) << c.name;
    }
}

}  // namespace
