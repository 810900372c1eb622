// Finding, opening and rendering fonts with fontconfig and FreeType; glyphs are cached per face and size.
#include "platform/gdi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/base/wide.h"
#include "platform/gdi/objects.h"

namespace gdi {
namespace {

// What the device's searches need of fontconfig: the standard font folders and caches, fonts-wine's
// folder (Tahoma among its faces, in a folder fontconfig does not list), the user's and the machine's
// own settings, the system's refusal of bitmap-only faces, and its rules that mark a face bold or slanted
// when the request was (which decide whether the device emboldens or slants glyphs itself). The system's
// whole configuration, thirty files of rules that no search here depends on, took more to read than the
// rest of a bare start.
constexpr const char* kFontConfiguration = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <dir>/usr/share/wine/fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d/50-user.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/51-local.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/70-no-bitmaps.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/90-synthetic.conf</include>
</fontconfig>
)";
// Needed only when the configuration above cannot be used, as that one already lists this folder.
constexpr const char* kExtraFontFolder = "/usr/share/wine/fonts";
// This family stands in for a whole face that cannot be found, while the Japanese one is consulted
// character by character when the chosen face lacks a glyph.
constexpr const char* kReplacementFamily = "DejaVu Sans";
constexpr const char* kJapaneseFamily = "IPAGothic";
constexpr int kSystemFontPoints = 9;
constexpr int kMaxPixelSize = 512;  // larger requests are drawn at this size

// What a search found, which may differ from what was asked: Open compares the two flags with the
// request to see which styles must be drawn artificially. `index` picks a face within a file that
// holds several.
struct FontFile {
    std::string path;
    int index = 0;
    bool bold = false;    // the file itself is bold
    bool italic = false;  // the file itself is slanted
};

// Owns the FreeType library and the fontconfig configuration. Either may be null after a failed
// start, in which case Find or Open answers with nothing. Copying is forbidden because the
// destructor releases both.
class Libraries {
public:
    Libraries() {
        if (FT_Init_FreeType(&freeType_) != 0) freeType_ = nullptr;
        config_ = LoadConfiguration();
    }
    ~Libraries() {
        if (config_) FcConfigDestroy(config_);
        if (freeType_) FT_Done_FreeType(freeType_);
    }
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;

    FT_Library FreeType() const { return freeType_; }

    // The file of `family`, or nothing when fontconfig would only offer some other family.
    std::optional<FontFile> Find(const std::string& family, bool bold, bool italic) {
        if (!config_) return std::nullopt;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // Both substitutions must come before the match: the first applies the configuration's
        // rules, the second fills in whatever the pattern still leaves open.
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // fontconfig answers with its nearest font, even one of an unrelated family, hence the
        // comparison of names below.
        FcPattern* match = FcFontMatch(config_, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return std::nullopt;
        std::optional<FontFile> found;
        bool sameFamily = false;
        FcChar8* name = nullptr;
        // A font can carry several family names, for instance in different languages, so all are
        // tried. Case is ignored because FaceFor passes the name in lower case.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
                sameFamily = true;
        }
        FcChar8* file = nullptr;
        if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FontFile font;
            // The string belongs to `match`, so it is copied before the pattern is destroyed.
            font.path = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(match, FC_INDEX, 0, &font.index);
            // These defaults stand when the match names no weight or slant, so such a font counts
            // as regular and upright.
            int weight = FC_WEIGHT_REGULAR;
            int slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // Demibold and heavier count as bold, and any slant but roman counts as italic, so an
            // oblique face is not slanted a second time.
            font.bold = weight >= FC_WEIGHT_DEMIBOLD;
            font.italic = slant != FC_SLANT_ROMAN;
            found = font;
        }
        FcPatternDestroy(match);
        return found;
    }

private:
    // The configuration above; the system's own, with fonts-wine's folder added, if that cannot be read.
    static FcConfig* LoadConfiguration() {
        // Parsing and building the font list must both succeed; a configuration that fails at
        // either step is destroyed before the system's is loaded.
        if (FcConfig* config = FcConfigCreate()) {
            if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfiguration),
                                               FcFalse) &&
                FcConfigBuildFonts(config)) {
                return config;
            }
            FcConfigDestroy(config);
        }
        FcConfig* config = FcInitLoadConfigAndFonts();
        // The result is not checked: if the folder cannot be added, the system's own fonts are
        // still there.
        if (config) FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(kExtraFontFolder));
        return config;
    }

    FT_Library freeType_ = nullptr;
    FcConfig* config_ = nullptr;
};

// Declared early because Open needs the libraries, while the FontSystem that holds them also holds
// faces defined further down.
Libraries& TheLibraries();

// Owns one FreeType face, closed by the destructor, along with the styles that must be imitated
// because its file lacks them. A second copy would close the same face twice, so copying is ruled
// out.
struct OpenFace {
    FT_Face face = nullptr;
    bool emboldenGlyphs = false;
    bool slantGlyphs = false;
    OpenFace() = default;
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;
    ~OpenFace() {
        if (face) FT_Done_Face(face);
    }
};

// Gives a face of exactly this family, set to the given pixel size, or null if a step fails. It
// does not try another family; that choice is left to FaceFor.
std::unique_ptr<OpenFace> Open(const std::string& family, bool bold, bool italic, int pixels) {
    Libraries& libraries = TheLibraries();
    if (!libraries.FreeType()) return nullptr;
    std::optional<FontFile> file = libraries.Find(family, bold, italic);
    if (!file) return nullptr;
    auto open = std::make_unique<OpenFace>();
    if (FT_New_Face(libraries.FreeType(), file->path.c_str(), file->index, &open->face) != 0) {
        // Nothing was opened, so the pointer is cleared to keep the destructor from closing it.
        open->face = nullptr;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(open->face, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
    // A style is imitated only when it was asked for and the found file does not have it: a bold
    // request met by a bold file is left alone.
    open->emboldenGlyphs = bold && !file->bold;
    open->slantGlyphs = italic && !file->italic;
    return open;
}

// Turns font units into whole pixels, rounding to nearest with halves away from zero: 1024 units
// at 13 pixels and 2048 units per em are 6.5, giving 7.
int Scaled(long fontUnits, int pixels, int unitsPerEm) {
    return static_cast<int>(std::lround(static_cast<double>(fontUnits) * pixels / unitsPerEm));
}

// One face at one pixel size and style. Metrics are measured on construction, so the face must
// already be set to its size; glyphs are rendered when first asked for and kept as long as the
// face lives.
class FreeTypeFontFace final : public FontFace {
public:
    FreeTypeFontFace(std::unique_ptr<OpenFace> face, int pixels, bool bold, bool italic)
        : face_(std::move(face)), pixels_(pixels), bold_(bold), italic_(italic) {
        MeasureFace();
    }

    const FontMetrics& Metrics() const override { return metrics_; }

    // The reference stays valid as more glyphs are added, because an unordered_map does not move
    // its elements when it grows. A glyph that failed to render is kept as well and is not tried
    // again.
    const Glyph& GlyphOf(char32_t codePoint) override {
        auto cached = glyphs_.find(codePoint);
        if (cached != glyphs_.end()) return cached->second;
        return glyphs_.emplace(codePoint, Render(codePoint)).first->second;
    }

private:
    void MeasureFace() {
        FT_Face face = face_->face;
        // A face without an em size is treated as having 2048 units, which avoids a division by
        // zero.
        const int unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
        long ascender = face->ascender;
        // FreeType gives the descender as negative below the baseline; the sign is turned to match
        // `usWinDescent`, which is positive downwards.
        long descender = -face->descender;
        long averageWidth = 0;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
            // The Windows ascent and descent take precedence when the table has them; if both are
            // zero, FreeType's own values stay.
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                ascender = os2->usWinAscent;
                descender = os2->usWinDescent;
            }
            averageWidth = os2->xAvgCharWidth;
        }
        metrics_.ascent = Scaled(ascender, pixels_, unitsPerEm);
        metrics_.descent = Scaled(descender, pixels_, unitsPerEm);
        // The height is the sum of two values already rounded, so ascent and descent always add up
        // to it exactly.
        metrics_.height = metrics_.ascent + metrics_.descent;
        // The part of the cell beyond the em square: a height of 19 at 16 pixels leaves 3. A cell
        // smaller than the em gives 0.
        metrics_.internalLeading = std::max(0, metrics_.height - pixels_);
        metrics_.externalLeading = 0;
        // Without an average in the font, the advance of "x" serves. This already renders and
        // caches a glyph during construction, which works because the members are initialised
        // before the constructor's body runs.
        metrics_.averageWidth =
            averageWidth > 0 ? Scaled(averageWidth, pixels_, unitsPerEm) : GlyphOf(U'x').advance;
        metrics_.maxWidth = Scaled(face->max_advance_width, pixels_, unitsPerEm);
        metrics_.weight = bold_ ? FW_BOLD : FW_NORMAL;
        metrics_.italic = italic_;
    }

    // Returns the face that has the character and sets `index` to its glyph there; the two belong
    // together, as an index means nothing in another face. If neither face has it, the main face
    // is returned with index 0, its glyph for missing characters.
    OpenFace* FaceHolding(char32_t codePoint, FT_UInt& index) {
        index = FT_Get_Char_Index(face_->face, codePoint);
        if (index != 0) return face_.get();
        if (!fallbackTried_) {
            // Set before opening, so a fallback that cannot be found is searched for just once per
            // face.
            fallbackTried_ = true;
            fallback_ = Open(kJapaneseFamily, bold_, italic_, pixels_);
        }
        if (fallback_) {
            index = FT_Get_Char_Index(fallback_->face, codePoint);
            if (index != 0) return fallback_.get();
        }
        index = 0;
        return face_.get();
    }

    Glyph Render(char32_t codePoint) {
        Glyph glyph;
        if (codePoint < 0x20) return glyph;  // control characters take no room and draw nothing
        FT_UInt index = 0;
        OpenFace* holder = FaceHolding(codePoint, index);
        FT_Face face = holder->face;
        // Embedded bitmaps are refused so that there is an outline to slant, embolden and render
        // at any size.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return glyph;
        FT_GlyphSlot slot = face->glyph;
        // Both effects reshape the outline, so they must precede rendering. Emboldening also
        // widens the advance, which is why that is read afterwards.
        if (holder->slantGlyphs) FT_GlyphSlot_Oblique(slot);
        if (holder->emboldenGlyphs) FT_GlyphSlot_Embolden(slot);
        // Advances come in 64ths of a pixel; adding 32 before the shift rounds to nearest, so 500
        // (about 7.8 pixels) becomes 8.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // From here on a failure still returns the advance, so the character keeps its room in the
        // line though nothing is drawn.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return glyph;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        // One byte of coverage per pixel, rows packed without padding. A blank glyph such as a
        // space simply has none.
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        for (int y = 0; y < glyph.height; ++y) {
            // Source rows are `pitch` bytes apart, which may be more than the width, so they
            // cannot be copied as one block.
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
            for (int x = 0; x < glyph.width; ++x) {
                // Monochrome rows hold eight pixels to a byte, leftmost in the highest bit: x = 10
                // is read from byte 1 shifted by 5. A set bit becomes full coverage, 255.
                out[x] = mono ? (((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0) : row[x];
            }
        }
        return glyph;
    }

    std::unique_ptr<OpenFace> face_;
    std::unique_ptr<OpenFace> fallback_;
    bool fallbackTried_ = false;
    int pixels_;
    bool bold_;
    bool italic_;
    FontMetrics metrics_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

using FaceKey = std::tuple<std::string, int, bool, bool>;  // family (lower case), pixels, bold, italic
using RequestKey = std::tuple<std::string, long, int, bool, bool>;  // as asked, with pixels per inch

// The libraries and every face opened with them; the faces are declared last so they close first.
struct FontSystem {
    Libraries libraries;
    std::map<FaceKey, std::unique_ptr<FreeTypeFontFace>> faces;
    // These pointers do not own their faces. They stay valid because entries of `faces` are never
    // removed while the system lives, and several requests may share one face.
    std::map<RequestKey, FontFace*> requests;
};

// Built on first use, so the libraries are not loaded until a font is needed.
FontSystem& TheFontSystem() {
    static FontSystem system;
    return system;
}

Libraries& TheLibraries() {
    return TheFontSystem().libraries;
}

// Stops at a zero or after LF_FACESIZE units, so a name that fills the whole array needs no
// terminator. An empty name asks for Tahoma.
std::string FamilyOf(const LOGFONTW& font) {
    std::u16string name;
    for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i] != 0; ++i) name.push_back(font.lfFaceName[i]);
    std::string family = ToUtf8(name);
    return family.empty() ? std::string("Tahoma") : family;
}

// The pixel size of the em square: a negative height is the character height, a positive one the cell
// height (ascent + descent), which Tahoma's cell makes about 1.2 em.
int PixelSizeOf(const LOGFONTW& font, int pixelsPerInch, FT_Face cellFace) {
    long height = font.lfHeight;
    // Height 0 asks for the default size: 9 points are 12 pixels at 96 per inch and 24 at 192. It
    // is made negative to count as a character height.
    if (height == 0) height = -MulDiv(kSystemFontPoints, pixelsPerInch, 72);
    if (height < 0) return static_cast<int>(std::clamp<long>(-height, 1, kMaxPixelSize));
    if (!cellFace) return static_cast<int>(std::clamp<long>(height, 1, kMaxPixelSize));
    // The descender is negative, so subtracting it adds the depth below the baseline.
    long cell = cellFace->ascender - cellFace->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(cellFace, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) cell = os2->usWinAscent + os2->usWinDescent;
    }
    if (cell <= 0) cell = cellFace->units_per_EM;
    // Scales the cell down to its em: a height of 24 in a font with 2048 units per em and a cell
    // of 2472 gives 19.9, so 20 pixels.
    const long pixels = std::lround(static_cast<double>(height) * cellFace->units_per_EM / cell);
    return static_cast<int>(std::clamp<long>(pixels, 1, kMaxPixelSize));
}

}  // namespace

// Looks first for the request as asked, then for a face of the resulting family, size and style,
// and opens a new one only if both miss. It takes no lock itself; DrawTextW reaches it with
// GdiLock held. The returned face stays owned by the font system.
FontFace* FaceFor(const LOGFONTW& font, int pixelsPerInch) {
    // Requests are remembered as asked, so a repaint finds its face without asking fontconfig again.
    auto& faces = TheFontSystem().faces;
    auto& requests = TheFontSystem().requests;
    // Weights shrink to two here, so 600 and 900 lead to the same face.
    const bool bold = font.lfWeight >= 600;
    const bool italic = font.lfItalic != 0;
    std::string family = FamilyOf(font);
    std::transform(family.begin(), family.end(), family.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const RequestKey request{family, font.lfHeight, pixelsPerInch, bold, italic};
    if (auto asked = requests.find(request); asked != requests.end()) return asked->second;

    // The size of 16 is provisional: the real one depends on the font's proportions, which
    // PixelSizeOf reads in font units, whatever size is set.
    std::unique_ptr<OpenFace> probe = Open(family, bold, italic, 16);
    if (!probe) {
        family = kReplacementFamily;
        probe = Open(family, bold, italic, 16);
    }
    // A failure is not remembered, so the next call searches again.
    if (!probe) return nullptr;
    const int pixels = PixelSizeOf(font, pixelsPerInch, probe->face);
    // The replacement's name has capitals, so it is lowered again; a direct request for that
    // family then shares the same face.
    std::transform(family.begin(), family.end(), family.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const FaceKey faceKey{family, pixels, bold, italic};
    FontFace* result = nullptr;
    // Different requests can meet here: heights 0 and -12 at 96 pixels per inch both come to 12
    // pixels. The probe is then not needed and closes itself on return.
    if (auto found = faces.find(faceKey); found != faces.end()) {
        result = found->second.get();
    } else {
        // The probe becomes the real face, so its size must be set first: the constructor measures
        // and may render at once.
        if (FT_Set_Pixel_Sizes(probe->face, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
        auto face = std::make_unique<FreeTypeFontFace>(std::move(probe), pixels, bold, italic);
        result = faces.emplace(faceKey, std::move(face)).first->second.get();
    }
    // The key still holds the family as asked, not its replacement, so an absent family is
    // searched for only once per request.
    requests.emplace(request, result);
    return result;
}

// A handle that is not a known font falls back to the system font; the result is null if that is
// missing too or no face can be opened.
FontFace* FaceOfContext(HFONT font, int pixelsPerInch) {
    auto record = FindObject(font, ObjectKind::Font);
    if (!record) record = FindObject(StockObject(SYSTEM_FONT), ObjectKind::Font);
    return record ? FaceFor(record->logFont, pixelsPerInch) : nullptr;
}

}  // namespace gdi
