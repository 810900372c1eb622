// One line of text: advances, glyph composition and the text run it leaves.
#include "platform/gdi/text_render.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"

namespace gdi {
namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point starting at `i`, and how many units it takes.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t& units) {
    units = 1;
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) return 0xFFFD;
    return unit;
}

// The body of a glyph's ink: its box less a quarter of its width and height on every side. Drawing over
// the body makes the letter another; over the outer quarter (an outline or the next label touching an edge
// stroke) the letter still reads as itself.
RECT BodyOf(const RECT& box) {
    const LONG marginX = (box.right - box.left) / 4;
    const LONG marginY = (box.bottom - box.top) / 4;
    return RECT{box.left + marginX, box.top + marginY, box.right - marginX, box.bottom - marginY};
}

// Returns what is visible of the glyph's body, or of the glyph when none of its body is.
RECT ComposeGlyph(Surface& surface, const Glyph& glyph, int penX, int baseline, const RECT& clip,
                  COLORREF colour) {
    const RECT box{penX + glyph.left, baseline - glyph.top, penX + glyph.left + glyph.width,
                   baseline - glyph.top + glyph.height};
    const RECT visible = Intersection(box, clip);
    if (IsEmptyRect(visible)) return RECT{0, 0, 0, 0};
    const int bits = surface.BitsPerPixel();
    const int bytes = bits / 8;
    const unsigned red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    const PackedColour solid = PackColour(colour, bits);
    for (int y = visible.top; y < visible.bottom; ++y) {
        const std::uint8_t* coverage = glyph.coverage.data() +
                                       static_cast<std::size_t>(y - box.top) * glyph.width +
                                       (visible.left - box.left);
        std::uint8_t* pixel = surface.Row(y) + static_cast<std::size_t>(visible.left) * bytes;
        for (int x = visible.left; x < visible.right; ++x, ++coverage, pixel += bytes) {
            const unsigned alpha = *coverage;
            if (alpha == 0) continue;
            if (alpha == 255) {
                StorePacked(pixel, solid, bytes);
                continue;
            }
            const COLORREF under = LoadPixel(pixel, bits);
            auto mix = [alpha](unsigned over, unsigned beneath) {
                return static_cast<BYTE>((over * alpha + beneath * (255 - alpha) + 127) / 255);
            };
            StorePixel(
                pixel,
                RGB(mix(red, GetRValue(under)), mix(green, GetGValue(under)), mix(blue, GetBValue(under))),
                bits);
        }
    }
    // A glyph the clip cuts to its edge still shows there: that edge is all there is to cover.
    const RECT body = Intersection(BodyOf(box), visible);
    return IsEmptyRect(body) ? visible : body;
}

}  // namespace

std::vector<int> UnitAdvances(FontFace& face, std::u16string_view text, int tabStop) {
    std::vector<int> advances(text.size(), 0);
    int position = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t units = 1;
        const char32_t codePoint = CodePointAt(text, i, units);
        int advance = face.GlyphOf(codePoint).advance;
        if (codePoint == U'\t' && tabStop > 0) advance = (position / tabStop + 1) * tabStop - position;
        advances[i] = advance;
        position += advance;
        i += units;
    }
    return advances;
}

int Sum(const std::vector<int>& advances) {
    int total = 0;
    for (int advance : advances) total += advance;
    return total;
}

void RenderTextLine(Surface& surface, FontFace& face, int x, int y, std::u16string_view text,
                    const std::vector<int>& advances, const std::vector<RECT>& clip, COLORREF colour,
                    std::vector<RECT>& ink) {
    const int baseline = y + face.Metrics().ascent;
    ink.reserve(ink.size() + text.size() * clip.size());
    for (const RECT& piece : clip) {
        int penX = x;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t units = 1;
            const char32_t codePoint = CodePointAt(text, i, units);
            if (codePoint >= 0x20) {
                const RECT box =
                    ComposeGlyph(surface, face.GlyphOf(codePoint), penX, baseline, piece, colour);
                if (!IsEmptyRect(box)) ink.push_back(box);
            }
            for (std::size_t k = 0; k < units && i + k < advances.size(); ++k) penX += advances[i + k];
            i += units;
        }
    }
}

std::vector<RECT> ClipTo(const std::vector<RECT>& clip, const RECT& area) {
    std::vector<RECT> cut;
    for (const RECT& piece : clip) {
        const RECT inside = Intersection(piece, area);
        if (!IsEmptyRect(inside)) cut.push_back(inside);
    }
    return cut;
}

void RecordTextRun(Surface& surface, std::u16string_view text, const RECT& cell,
                   const std::vector<RECT>& clip, std::vector<RECT> ink) {
    TextRun run{std::u16string(text), RECT{0, 0, 0, 0}, POINT{cell.left, cell.top}};
    for (const RECT& piece : ClipTo(clip, cell)) run.rect = Union(run.rect, piece);
    // Text laid over the ink of earlier text leaves neither readable; beside it, both stay.
    surface.ForgetTextUnder(ink);
    run.ink = std::move(ink);
    surface.AddTextRun(std::move(run));
}

}  // namespace gdi
