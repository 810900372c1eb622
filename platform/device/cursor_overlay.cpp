/*
 * Draws a two-coloured ring pixel by pixel around the middle of the surface, at double size when
 * either side exceeds 479 pixels, skipping pixels outside it.
 */
#include "platform/device/cursor_overlay.h"

void DrawWaitCursor(gdi::Surface& copy) {
    const int scale = (copy.Width() > 479 || copy.Height() > 479) ? 2 : 1;
    const int cx = copy.Width() / 2, cy = copy.Height() / 2;
    const int outer = 12 * scale, inner = 7 * scale;
    for (int y = cy - outer; y <= cy + outer; ++y) {
        for (int x = cx - outer; x <= cx + outer; ++x) {
            if (x < 0 || y < 0 || x >= copy.Width() || y >= copy.Height()) continue;
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Squared distances save a root: at scale 1, values from 49 to 144 are kept.
            if (d > outer * outer || d < inner * inner) continue;
            // Four coloured quarters, as the phone's busy wheel.
            COLORREF colour = (x >= cx) == (y < cy) ? RGB(0, 120, 215) : RGB(120, 200, 255);
            copy.SetPixelAt(x, y, colour);
        }
    }
}
