// Measuring and drawing one line of text with a face, clipped, and recording what was drawn as a text run.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gdi/fonts.h"
#include "platform/gdi/surface.h"

namespace gdi {

// The advance of each UTF-16 unit of `text` (the second unit of a surrogate pair advances 0). A tab
// moves to the next multiple of `tabStop` pixels from the start when tabStop > 0; otherwise it takes
// no room.
std::vector<int> UnitAdvances(FontFace& face, std::u16string_view text, int tabStop);
int Sum(const std::vector<int>& advances);

// Draws `text` with its cell's top-left corner at (x, y) in surface pixels, each glyph composed over the
// surface by its coverage in `colour`, nothing outside `clip`; adds to `ink` the visible body of each
// glyph (its box less its outer quarter).
void RenderTextLine(Surface& surface, FontFace& face, int x, int y, std::u16string_view text,
                    const std::vector<int>& advances, const std::vector<RECT>& clip, COLORREF colour,
                    std::vector<RECT>& ink);

// Records a run of `text` drawn in `cell` (surface pixels) within `clip`, with its glyphs' visible bodies
// `ink` as RenderTextLine gave them, after taking away the runs whose glyph bodies these cover. Nothing is
// recorded when no body is visible.
void RecordTextRun(Surface& surface, std::u16string_view text, const RECT& cell,
                   const std::vector<RECT>& clip, std::vector<RECT> ink);

// `clip` cut to `area`.
std::vector<RECT> ClipTo(const std::vector<RECT>& clip, const RECT& area);

}  // namespace gdi
