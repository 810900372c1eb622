// The two screen metrics every part of the program scales by, fixed once at start-up.
#pragma once

#include "platform/base/types.h"

// 1, or 2 when the screen is wider or taller than 479 pixels; every pixel metric is a constant times it.
extern INT ScaleFactor;
// The larger of screen width and height: the width of every screen-wide off-screen surface.
extern INT ScreenExtent;

// Sets both from the screen's size.
void MeasureScreen();
