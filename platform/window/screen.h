// The device's screen: its size and depth, the surface every window draws on, and the shell's geometry.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/surface.h"

// Makes the screen (black) and names it for drawing; 16 or 32 bits per pixel. Called by the device at start
// and by tests; any size from 1 x 1 to 4096 x 4096. Without a call, the first window makes a 240 x 320,
// 16-bit screen.
bool CreateScreen(int width, int height, int bitsPerPixel);
std::shared_ptr<gdi::Surface> Screen();
// A copy of the screen between two drawing operations, safe from any thread while programs draw.
gdi::Surface ScreenCopy();
std::vector<gdi::TextRun> ScreenTextRuns();
int ScreenWidth();
int ScreenHeight();
// 1, or 2 when the screen is wider or taller than 479 pixels (192 logical pixels per inch).
int ScreenScale();
// The shell's top bar: 26 pixels at scale 1, 52 at scale 2; default windows start below it.
int TopBarHeight();
