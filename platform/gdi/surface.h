// The drawing surfaces behind device contexts, as the window manager and the imaging service see them.
//
// A surface is a rectangle of pixels of one depth (16 bits RGB565, 24 or 32 bits) and the list of text
// runs drawn on it. The screen is a surface; so is every bitmap. Drawing over the body of any of a run's
// glyphs takes the whole run away; block transfers carry runs along.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace gdi {

struct TextRun {
    std::u16string text;
    RECT rect;  // in surface pixels: the bounds of what is visible of the run's cell
    // Where the cell's top-left corner lies, visible or not: a run of the same text there is the same run.
    POINT origin = {rect.left, rect.top};
    // The visible bodies of its glyphs (each glyph's box less its outer quarter, surface pixels): only
    // drawing over these touches the run, so a line or fill that crosses the cell beside the glyphs, or
    // grazes an edge stroke, leaves it. Empty: all of rect.
    std::vector<RECT> ink = {};
    RECT inkBounds = rect;

    // Whether drawing over `area` (surface pixels) touches the body of one of the run's visible glyphs.
    bool LiesUnder(const RECT& area) const;
};

// How the rows lie in memory. A bottom-up surface keeps its bottom row first, as a section of positive
// height shows its pixels to its owner; Row(y) counts from the top either way.
enum class RowOrder { TopDown, BottomUp };

class Surface {
public:
    // 16, 24 or 32 bits; pixels start black.
    Surface(int width, int height, int bitsPerPixel, RowOrder order = RowOrder::TopDown);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    int Stride() const { return stride_; }  // bytes per row, a multiple of 4
    std::uint8_t* Row(int y) { return pixels_.data() + RowOffset(y); }
    const std::uint8_t* Row(int y) const { return pixels_.data() + RowOffset(y); }
    // The pixel memory from its first byte: the top row, or the bottom row of a bottom-up surface.
    std::uint8_t* Bits() { return pixels_.data(); }

    // The colour at a pixel as 0x00BBGGRR; what a 16-bit surface stores, expanded back to 8 bits a channel.
    COLORREF PixelAt(int x, int y) const;
    void SetPixelAt(int x, int y, COLORREF colour);

    std::vector<TextRun>& TextRuns() { return runs_; }
    const std::vector<TextRun>& TextRuns() const { return runs_; }
    // Takes away every run the body of a visible glyph of which lies under `area` (surface pixels).
    void ForgetTextUnder(const RECT& area);
    // Whether some run's glyph bodies lie within the bounds `area`, so drawing there may take it away.
    bool MayHoldTextUnder(const RECT& area) const;
    // The same for each of `areas` (the glyph bodies of new text), in one pass over the runs.
    void ForgetTextUnder(std::span<const RECT> areas);
    // Records `run` (its inkBounds are worked out here). A run of the same text at the same origin takes it
    // in, as when a transfer or a clipped repaint brings back the rest of a run; otherwise it is recorded
    // only when some of its glyphs' bodies are visible.
    void AddTextRun(TextRun run);

private:
    std::ptrdiff_t RowOffset(int y) const { return firstRow_ + static_cast<std::ptrdiff_t>(y) * rowStep_; }

    int width_;
    int height_;
    int bitsPerPixel_;
    int stride_;
    std::ptrdiff_t firstRow_;  // where row 0 (the top) starts
    std::ptrdiff_t rowStep_;   // from one row to the next one down
    std::vector<std::uint8_t> pixels_;
    std::vector<TextRun> runs_;
};

// A device context drawing onto `surface`, with logical (0, 0) at `origin` (surface pixels) and every
// drawing operation clipped to the union of `clip` (surface pixels). The window manager makes one for each
// window's client or whole area, clipped to what of the window is visible (and, while painting, to the
// update region). Released with ReleaseDC or EndPaint as usual.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::vector<RECT> clip);
// The surface a memory context's selected bitmap or a window context draws on.
std::shared_ptr<Surface> SurfaceOf(HDC dc);

// Composes 0xAARRGGBB pixels (not premultiplied) at (x, y) of the context, source over destination,
// clipped as the context is. Used by the imaging service to draw decoded pictures.
bool BlendArgb(HDC dc, int x, int y, const std::uint32_t* pixels, int width, int height, int strideInPixels);

// The screen: the window manager creates it when the device starts and names it here, so that screen
// contexts (GetDC of no window), compatible contexts and bitmaps, and GetDeviceCaps know its size, depth
// and logical pixels per inch (96, or 192 when the screen is wider or taller than 479 pixels).
void SetScreenSurface(std::shared_ptr<Surface> screen);
std::shared_ptr<Surface> ScreenSurface();

// Writes the surface as a PNG file (24-bit RGB); false on any failure. Byte-identical for equal surfaces.
bool WritePng(const Surface& surface, const std::string& hostPath);

}  // namespace gdi
