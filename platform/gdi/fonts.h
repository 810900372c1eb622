// Fonts as the drawing calls use them: a face found by name through fontconfig, opened with FreeType at
// one pixel size, with its Japanese fallback face for characters it lacks, and a cache of rendered glyphs.
//
// Tahoma comes from the folder fonts-wine installs (added to fontconfig here); a face that is not
// installed is replaced by DejaVu Sans. Callers hold GdiLock: the faces and caches are not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi {

struct Glyph {
    int advance = 0;  // pixels to the next pen position
    int left = 0;     // from the pen position to the bitmap's first column
    int top = 0;      // from the baseline up to the bitmap's first row
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width x height, 0 = none, 255 = full
};

struct FontMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int weight = FW_NORMAL;
    bool italic = false;
};

class FontFace {
public:
    virtual ~FontFace() = default;
    virtual const FontMetrics& Metrics() const = 0;
    // The glyph of a code point, from the face or its fallback; never null (a missing glyph is the
    // face's own empty-box glyph).
    virtual const Glyph& GlyphOf(char32_t codePoint) = 0;
};

// The face for a logical font at the given pixels per inch (a height of 0 is the system font's 9 points).
// Null only when no font at all can be opened.
FontFace* FaceFor(const LOGFONTW& font, int pixelsPerInch);

// The font a context draws with: its selected font, or the system font.
FontFace* FaceOfContext(HFONT font, int pixelsPerInch);

}  // namespace gdi
