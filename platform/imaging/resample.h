// Resampling ARGB pictures to another size: area averaging (a box filter with fractional coverage) along a
// direction that shrinks, bilinear interpolation along one that grows. Colours are weighted by their alpha
// (premultiplied) so that transparent pixels lend no colour and soft edges do not darken.
#pragma once

#include "platform/imaging/decode_image.h"

namespace imaging {

// A part of a picture in its pixels; fractional, so that areas given in other units map exactly.
struct SourceArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Resamples `area` of `source` (which must lie within it and not be empty) to width x height pixels.
// E_INVALIDARG for an empty or outside area, E_OUTOFMEMORY beyond the limits.
HRESULT Resample(const DecodedImage& source, const SourceArea& area, int width, int height,
                 DecodedImage& result);
// The whole of `source`.
HRESULT Resample(const DecodedImage& source, int width, int height, DecodedImage& result);

}  // namespace imaging
