// DrawTextW: text laid out in a rectangle, in lines, aligned and clipped as its flags ask.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_render.h"

using namespace gdi;

namespace {

// Lays text out in a rectangle and draws it, or only measures it. The string passes through prefix
// removal, splitting into lines, word breaking and ellipsis, in that order, and the finished lines
// are then measured once. Those advances serve the measured size, the alignment and the drawing
// alike, so the three agree. Drawing turns logical positions into surface pixels line by line and
// records the text on the surface beside its pixels.
constexpr int kTabColumns = 8;  // tab stops every eight average characters
constexpr std::u16string_view kEllipsis = u"...";

// Without DT_NOPREFIX an ampersand marks the next character (and is not drawn); a doubled one is drawn once.
std::u16string WithoutPrefixes(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // The character after the ampersand is taken without being examined, so "&File" gives
            // "File" and "&&" gives "&". An ampersand at the very end has nothing to mark and
            // vanishes.
            if (i + 1 < text.size()) out.push_back(text[++i]);
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Splits at line feeds (CR, LF or CR LF).
std::vector<std::u16string> SplitLines(std::u16string_view text) {
    // There is at least one line, even for empty text, and a line feed at the end adds an empty
    // one: "a\n" gives "a" and "".
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(c);
    }
    return lines;
}

// Breaks a line between words so that each piece fits `width`; a word wider than the width stays whole.
std::vector<std::u16string> BreakWords(FontFace& face, const std::u16string& line, int width, int tabStop) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::u16string_view rest(line.data() + start, line.size() - start);
        // The rest is measured afresh for each piece, since a tab's advance depends on where its
        // line starts.
        const std::vector<int> advances = UnitAdvances(face, rest, tabStop);
        int extent = 0;
        std::size_t lastBreak = std::u16string::npos;
        std::size_t end = rest.size();
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == u' ') lastBreak = i;
            extent += advances[i];
            // Spaces may run past the width without forcing a break. At 10 pixels a character and
            // a width of 50, "hello world" passes the limit at its space, breaks when "w" reaches
            // 70, and gives "hello" and "world".
            if (extent > width && rest[i] != u' ') {
                if (lastBreak != std::u16string::npos) end = lastBreak;
                break;
            }
        }
        if (end >= rest.size()) {
            pieces.emplace_back(rest);
            return pieces;
        }
        std::size_t trimmed = end;
        while (trimmed > 0 && rest[trimmed - 1] == u' ') --trimmed;
        pieces.emplace_back(rest.substr(0, trimmed));
        // `end` points at a space here, so `next` moves at least one unit on and the loop always
        // advances.
        std::size_t next = end;
        while (next < rest.size() && rest[next] == u' ') ++next;
        start += next;
        if (start >= line.size()) return pieces;
    }
}

// Cuts the line to what fits in `width` with "..." after it.
std::u16string WithEllipsis(FontFace& face, const std::u16string& line, int width, int tabStop) {
    if (Sum(UnitAdvances(face, line, tabStop)) <= width) return line;
    const int ellipsisWidth = Sum(UnitAdvances(face, kEllipsis, 0));
    const std::vector<int> advances = UnitAdvances(face, line, tabStop);
    // Room for the dots is set aside before a unit is kept. With ten units of 10, a width of 75
    // and dots of 15, six units stay and fill 75 exactly. If not even one unit fits beside them,
    // the dots stand alone, even when wider than the box.
    int extent = 0;
    std::size_t keep = 0;
    while (keep < line.size() && extent + advances[keep] + ellipsisWidth <= width) extent += advances[keep++];
    // A cut just before a low surrogate would leave half a character, so its high surrogate is
    // dropped as well.
    if (keep < line.size() && keep > 0 && line[keep] >= 0xDC00 && line[keep] <= 0xDFFF) --keep;
    return line.substr(0, keep) + std::u16string(kEllipsis);
}

}  // namespace

int DrawTextW(HDC handle, LPCWSTR text, int length, RECT* rect, UINT format) {
    // Null text is accepted with a length of 0 and is laid out as one empty line.
    if (!rect || length < -1 || (length != 0 && !text)) return 0;
    const std::size_t count = length == -1 ? WideLength(text) : static_cast<std::size_t>(length);
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    FontFace* face = FaceOfContext(dc->state.font, LogicalPixelsPerInch());
    if (!face) return 0;
    const FontMetrics& metrics = face->Metrics();
    // Zero stands for no tab expansion, so the average width is raised to at least 1 to keep a
    // real stop from becoming zero.
    const int tabStop = (format & DT_EXPANDTABS) ? kTabColumns * std::max(metrics.averageWidth, 1) : 0;
    const int boxWidth = rect->right - rect->left;

    std::u16string source(text ? text : u"", count);
    if (!(format & DT_NOPREFIX)) source = WithoutPrefixes(source);
    std::vector<std::u16string> lines;
    // A single line is not split, so any line feeds stay in it, and DT_WORDBREAK has no effect.
    if (format & DT_SINGLELINE) {
        lines.push_back(source);
    } else {
        for (const std::u16string& line : SplitLines(source)) {
            if (!(format & DT_WORDBREAK)) {
                lines.push_back(line);
                continue;
            }
            for (std::u16string& piece : BreakWords(*face, line, boxWidth, tabStop))
                lines.push_back(std::move(piece));
        }
    }
    // This follows word breaking, so each broken line is shortened on its own, and precedes
    // measuring, so DT_CALCRECT reports the shortened widths.
    if (format & DT_END_ELLIPSIS) {
        for (std::u16string& line : lines) line = WithEllipsis(*face, line, boxWidth, tabStop);
    }

    const int lineHeight = metrics.height;
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    std::vector<std::vector<int>> advances;
    int widest = 0;
    for (const std::u16string& line : lines) {
        advances.push_back(UnitAdvances(*face, line, tabStop));
        widest = std::max(widest, Sum(advances.back()));
    }
    // Measuring ends before a surface is looked for, so it works without one. The left and top
    // edges stay as given.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }

    // Vertical placement other than the top applies to single lines only, as the platform does it.
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM) {
            top = rect->bottom - lineHeight;
        } else if (format & DT_VCENTER) {
            top = (rect->top + rect->bottom - lineHeight) / 2;
        }
    }
    Surface* surface = TargetOf(*dc);
    if (!surface) return 0;
    std::vector<RECT> clip = ClipRects(*dc);
    // DT_NOCLIP lifts the limit of the rectangle, not that of the context's own clip.
    if (!(format & DT_NOCLIP)) clip = ClipTo(clip, ToSurface(*dc, *rect));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int width = Sum(advances[i]);
        int left = rect->left;
        if (format & DT_CENTER) {
            // A line wider than the box hangs over both sides: width 120 in a box from 0 to 100
            // starts at -10.
            left = (rect->left + rect->right - width) / 2;
        } else if (format & DT_RIGHT) {
            left = rect->right - width;
        }
        const POINT at = ToSurface(*dc, left, top + lineHeight * static_cast<int>(i));
        const RECT cell{at.x, at.y, at.x + width, at.y + lineHeight};
        // The background goes down before the glyphs, which it would otherwise cover, and takes
        // earlier text records under it away.
        if (dc->state.backMode == OPAQUE) {
            for (const RECT& piece : ClipTo(clip, cell)) {
                FillSurfaceRect(*surface, piece, dc->state.backColour);
                surface->ForgetTextUnder(piece);
            }
        }
        std::vector<RECT> ink;
        RenderTextLine(*surface, *face, at.x, at.y, lines[i], advances[i], clip, dc->state.textColour, ink);
        // Recording comes after the fill has forgotten old runs; done earlier, the new run would
        // be forgotten with them.
        RecordTextRun(*surface, lines[i], cell, clip, std::move(ink));
    }
    // With the text moved down, the answer is how far below the rectangle's top the text ends.
    return (top - rect->top) + textHeight;
}
