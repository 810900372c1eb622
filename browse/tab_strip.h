// The index tab strip's window, shared with the areas that ask it to repaint.
#pragma once

#include "platform/base/types.h"

// Null until the main window creates the strip.
inline HWND TabStrip = nullptr;
