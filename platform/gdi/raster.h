// Pixel loops shared by the drawing calls: solid fills and colour operations over a surface rectangle.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/surface.h"

namespace gdi {

// `area` must lie inside the surface.
void FillSurfaceRect(Surface& surface, const RECT& area, COLORREF colour);

enum class ColourOp { Copy, And, Or, Xor, Invert };
COLORREF ApplyColourOp(ColourOp op, COLORREF source, COLORREF destination);
void ApplyToSurfaceRect(Surface& surface, const RECT& area, ColourOp op, COLORREF source);

}  // namespace gdi
