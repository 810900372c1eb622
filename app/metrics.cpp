// The screen metrics.
#include "app/metrics.h"

#include <algorithm>

#include "platform/window/window.h"

// Derives both metrics from the system's screen size; until MeasureScreen runs they hold 1 and 0.
INT ScaleFactor = 1;
INT ScreenExtent = 0;

void MeasureScreen() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    ScaleFactor = (width > 479 || height > 479) ? 2 : 1;
    ScreenExtent = std::max(width, height);
}
