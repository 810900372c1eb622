// Text metrics, extents and single-line text output.
#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_render.h"

using namespace gdi;

namespace {

// Callers hold GdiLock and treat a null face as failure.
FontFace* FaceOf(const DeviceContext& dc) {
    return FaceOfContext(dc.state.font, LogicalPixelsPerInch());
}

// The fill changes only pixels, so the runs under the piece are dropped separately; otherwise the
// surface would go on listing text that has been painted over.
void FillBackground(Surface& surface, const RECT& piece, COLORREF colour) {
    FillSurfaceRect(surface, piece, colour);
    surface.ForgetTextUnder(piece);
}

}  // namespace

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics) {
    if (!metrics) return FALSE;
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    FontFace* face = dc ? FaceOf(*dc) : nullptr;
    if (!face) return FALSE;
    const FontMetrics& m = face->Metrics();
    *metrics = TEXTMETRICW{};
    // The overhang, underline, strike-out and pitch members are not set below and stay zero.
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmExternalLeading = m.externalLeading;
    metrics->tmAveCharWidth = m.averageWidth;
    metrics->tmMaxCharWidth = m.maxWidth;
    metrics->tmWeight = m.weight;
    metrics->tmDigitizedAspectX = LogicalPixelsPerInch();
    metrics->tmDigitizedAspectY = LogicalPixelsPerInch();
    metrics->tmFirstChar = u' ';
    metrics->tmLastChar = 0xFFFC;
    metrics->tmDefaultChar = u'?';
    metrics->tmBreakChar = u' ';
    metrics->tmItalic = m.italic ? 1 : 0;
    metrics->tmCharSet = DEFAULT_CHARSET;
    return TRUE;
}

// Measures the whole string even when only part of it fits. With advances 5, 6, 7 and maxExtent 12
// the running totals are 5, 11, 18: fit becomes 2, extents gets all three totals and size->cx is
// 18. A negative maxExtent means no limit.
BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int length, int maxExtent, int* fit, int* extents,
                           SIZE* size) {
    if (length < 0 || (length > 0 && !text)) return FALSE;
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    FontFace* face = dc ? FaceOf(*dc) : nullptr;
    if (!face) return FALSE;
    const std::u16string_view view(text ? text : u"", static_cast<std::size_t>(length));
    const std::vector<int> advances = UnitAdvances(*face, view, 0);
    int total = 0;
    int fitting = 0;
    for (std::size_t i = 0; i < advances.size(); ++i) {
        total += advances[i];
        if (extents) extents[i] = total;
        if (total <= maxExtent || maxExtent < 0) fitting = static_cast<int>(i) + 1;
    }
    if (fit) *fit = fitting;
    if (size) *size = SIZE{total, face->Metrics().height};
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size) {
    if (!size) return FALSE;
    return GetTextExtentExPointW(dc, text, length, -1, nullptr, nullptr, size);
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const int* advances) {
    if (length > 0 && !text) return FALSE;
    // Without a rectangle both flags are dropped rather than refused, so the dereferences of rect
    // below need no further test.
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect) options &= ~(ETO_OPAQUE | ETO_CLIPPED);
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Surface* surface = TargetOf(*dc);
    if (!surface) return FALSE;
    std::vector<RECT> clip = ClipRects(*dc);
    const COLORREF back = dc->state.backColour;
    // Comes before the length and face tests, so a call with no text still fills the rectangle.
    if (options & ETO_OPAQUE) {
        for (const RECT& piece : ClipTo(clip, ToSurface(*dc, *rect))) {
            FillBackground(*surface, piece, back);
        }
    }
    if (length == 0) return TRUE;
    FontFace* face = FaceOf(*dc);
    if (!face) return FALSE;
    // From here the clip also bounds the cell background, the glyphs and the recorded run.
    if (options & ETO_CLIPPED) clip = ClipTo(clip, ToSurface(*dc, *rect));
    const std::u16string_view view(text, length);
    std::vector<int> widths = UnitAdvances(*face, view, 0);
    // The caller's advances replace the font's one for one, and so also set the cell's width.
    if (advances) std::copy(advances, advances + length, widths.begin());
    const POINT at = ToSurface(*dc, x, y);
    // With at = (10, 20), widths 6 and 7 and height 13, the cell is {10, 20, 23, 33}.
    const RECT cell{at.x, at.y, at.x + Sum(widths), at.y + face->Metrics().height};
    if (dc->state.backMode == OPAQUE) {
        for (const RECT& piece : ClipTo(clip, cell)) FillBackground(*surface, piece, back);
    }
    // Recorded last: the background fill above forgets runs under the cell and would take the new
    // one too.
    std::vector<RECT> ink;
    RenderTextLine(*surface, *face, at.x, at.y, view, widths, clip, dc->state.textColour, ink);
    RecordTextRun(*surface, view, cell, clip, std::move(ink));
    return TRUE;
}
