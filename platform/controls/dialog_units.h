// Dialog units and pixels: the base units of a dialog font and the conversion of template rectangles
// (the rule is written out in docs/resources-dialogs.md).
#pragma once

#include "platform/base/types.h"

namespace controls {

struct DialogBaseUnits {
    int x = 0;  // the average width of the 52 letters
    int y = 0;  // the font's height
};

// Measured with the font selected into a context compatible with the screen.
DialogBaseUnits BaseUnitsOfFont(HFONT font);
// x and cx: MulDiv(value, base.x, 4); y and cy: MulDiv(value, base.y, 8).
RECT DialogUnitsToPixels(int x, int y, int cx, int cy, DialogBaseUnits base);

}  // namespace controls
