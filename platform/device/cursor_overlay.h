// The wait cursor as the screen shows it: a ring in the middle of the screen, drawn over a copy of the
// screen (snapshots, the SDL window), never into the screen itself.
#pragma once

#include "platform/gdi/surface.h"

void DrawWaitCursor(gdi::Surface& copy);
