// Which drawing takes a text run away: only drawing over the body of one of its glyphs. Each case draws
// a label on a tiny surface, then something near or over it, and checks the run against the pixels: a
// run that stays has every pixel of its glyph bodies as the label left them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/test_support.h"

namespace {

using gdi::test::MemoryCanvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr RECT kFace{10, 4, 40, 20};  // the label's rectangle; the text is centred in it
constexpr UINT kLabel = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;

int RunsOf(const gdi::Surface& surface, const std::u16string& text) {
    int count = 0;
    for (const gdi::TextRun& run : surface.TextRuns()) count += run.text == text;
    return count;
}

const gdi::TextRun* RunOf(const gdi::Surface& surface, const std::u16string& text) {
    for (const gdi::TextRun& run : surface.TextRuns()) {
        if (run.text == text) return &run;
    }
    return nullptr;
}

void Label(HDC dc, const std::u16string& text, RECT face, UINT flags = kLabel) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kGrey);
    DrawTextW(dc, text.c_str(), -1, &face, flags);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void Fill(HDC dc, RECT area) {
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// Pixels of `areas` that differ between two surfaces of one size.
int Changed(const gdi::Surface& before, const gdi::Surface& after, const std::vector<RECT>& areas) {
    int changed = 0;
    for (const RECT& area : areas) {
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                changed += before.PixelAt(x, y) != after.PixelAt(x, y);
        }
    }
    return changed;
}

// What the label drew: its run's cell and glyph bodies, in surface pixels (the canvas's origin is 0, 0).
struct Drawn {
    RECT cell;
    std::vector<RECT> bodies;
};

TEST(TextRunBodies, drawing_beside_the_glyphs_keeps_the_run_and_over_them_takes_it_away) {
    struct Case {
        const char* name;
        std::function<void(HDC, const Drawn&)> draw;
        bool kept;
    };
    const Case cases[] = {
        // A tab's outline across the caption's cell, under letters without descenders.
        {"line across the cell below the glyphs",
         [](HDC dc, const Drawn& d) { Line(dc, 0, d.cell.bottom - 1, 60, d.cell.bottom - 1); }, true},
        {"line through the glyphs",
         [](HDC dc, const Drawn& d) {
             Line(dc, 0, (d.cell.top + d.cell.bottom) / 2, 60, (d.cell.top + d.cell.bottom) / 2);
         },
         false},
        {"fill of the cell's rows above the glyphs",
         [](HDC dc, const Drawn& d) {
             Fill(dc, RECT{0, d.cell.top, 60, d.bodies[0].top - 1});
         },
         true},
        {"fill over the first letter",
         [](HDC dc, const Drawn& d) {
             Fill(dc, RECT{0, 0, d.bodies[0].right, 24});
         },
         false},
        // The next tab's outline where a label wider than its face grazes the last letter's edge.
        {"outline at the last letter's edge",
         [](HDC dc, const Drawn& d) { Line(dc, d.bodies.back().right, 0, d.bodies.back().right, 24); }, true},
        {"next label whose cell overlaps this one",
         [](HDC dc, const Drawn& d) {
             Label(dc, u"PQR", RECT{d.cell.right - 2, 0, 60, 24}, kLabel & ~DT_CENTER);
         },
         true},
        {"other text over the letters",
         [](HDC dc, const Drawn& d) {
             Label(dc, u"XYZ", RECT{d.cell.left, 0, 60, 24}, kLabel & ~DT_CENTER);
         },
         false},
        {"transfer of the bodies' rows from a blank bitmap",
         [](HDC dc, const Drawn& d) {
             MemoryCanvas blank(60, 24, 32);
             blank.Fill(kWhite);
             BitBlt(dc, 0, d.bodies[0].top, 60, 2, blank.Dc(), 0, d.bodies[0].top, SRCCOPY);
         },
         false},
        {"transfer of the cell's last row from a blank bitmap",
         [](HDC dc, const Drawn& d) {
             MemoryCanvas blank(60, 24, 32);
             blank.Fill(kWhite);
             BitBlt(dc, 0, d.cell.bottom - 1, 60, 1, blank.Dc(), 0, d.cell.bottom - 1, SRCCOPY);
         },
         true},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(60, 24, 32);
        canvas.Fill(kWhite);
        Label(canvas.Dc(), u"MNO", kFace);
        const gdi::TextRun* run = RunOf(canvas.Pixels(), u"MNO");
        ASSERT_NE(run, nullptr) << c.name;
        ASSERT_FALSE(run->ink.empty()) << c.name;
        const Drawn drawn{run->rect, run->ink};
        const gdi::Surface before = canvas.Pixels();
        c.draw(canvas.Dc(), drawn);
        EXPECT_EQ(RunsOf(canvas.Pixels(), u"MNO"), c.kept ? 1 : 0) << c.name;
        const int touched = Changed(before, canvas.Pixels(), drawn.bodies);
        if (c.kept) {
            EXPECT_EQ(touched, 0) << c.name;
        } else {
            EXPECT_GT(touched, 0) << c.name;
        }
        if (std::string(c.name).starts_with("next label")) {
            EXPECT_EQ(RunsOf(canvas.Pixels(), u"PQR"), 1);
        }
    }
}

// A window whose lower part was hidden (clipped) while it painted, then shown again from a bitmap that
// holds it whole: the part that comes back joins the run already there instead of adding a second one.
TEST(TextRunBodies, a_partly_copied_run_joins_the_same_run_instead_of_adding_a_sliver) {
    struct Case {
        const char* name;
        int shownRows;  // of the cell, drawn directly before the transfer brings the rest
    };
    const Case cases[] = {{"only the cell's last row comes back", -1}, {"the lower half comes back", 0}};
    for (const Case& c : cases) {
        auto screen = std::make_shared<gdi::Surface>(60, 24, 32);
        MemoryCanvas whole(60, 24, 32);
        whole.Fill(kWhite);
        Label(whole.Dc(), u"Favorites", kFace);
        const RECT cell = RunOf(whole.Pixels(), u"Favorites")->rect;
        const int split = c.shownRows < 0 ? cell.bottom - 1 : (cell.top + cell.bottom) / 2;
        HDC upper = gdi::CreateSurfaceDC(screen, POINT{0, 0}, {RECT{0, 0, 60, split}});
        HDC all = gdi::CreateSurfaceDC(screen, POINT{0, 0}, {RECT{0, 0, 60, 24}});
        RECT top{0, 0, 60, split};
        Fill(upper, top);
        Label(upper, u"Favorites", kFace);
        ASSERT_EQ(RunsOf(*screen, u"Favorites"), 1) << c.name;
        BitBlt(all, 0, split, 60, 24 - split, whole.Dc(), 0, split, SRCCOPY);
        ASSERT_EQ(RunsOf(*screen, u"Favorites"), 1) << c.name;
        const gdi::TextRun& run = *RunOf(*screen, u"Favorites");
        EXPECT_EQ(run.rect.top, cell.top) << c.name;
        EXPECT_EQ(run.rect.bottom, cell.bottom) << c.name;
        // Both parts are the run: a fill over the part that came back takes it away too.
        if (c.shownRows == 0) {
            RECT lower{0, split, 60, 24};
            Fill(all, lower);
            EXPECT_EQ(RunsOf(*screen, u"Favorites"), 0) << c.name;
        }
        DeleteDC(all);
        DeleteDC(upper);
    }
}

TEST(TextRunBodies, a_transfer_of_no_glyph_carries_nothing_and_of_some_carries_the_whole_text) {
    MemoryCanvas source(60, 24, 32);
    source.Fill(kWhite);
    Label(source.Dc(), u"MNO", kFace);
    const gdi::TextRun run = *RunOf(source.Pixels(), u"MNO");
    MemoryCanvas target(60, 24, 32);
    BitBlt(target.Dc(), 0, run.rect.bottom - 1, 60, 1, source.Dc(), 0, run.rect.bottom - 1, SRCCOPY);
    EXPECT_TRUE(target.Pixels().TextRuns().empty());
    const RECT middle = run.ink[1];
    BitBlt(target.Dc(), middle.left, middle.top, middle.right - middle.left, middle.bottom - middle.top,
           source.Dc(), middle.left, middle.top, SRCCOPY);
    EXPECT_EQ(RunsOf(target.Pixels(), u"MNO"), 1);
}

}  // namespace
