// Painting's bookkeeping, internal to platform/window: what needs painting again after windows move, show,
// hide or change style. The lock is held as window_state.h describes; painting.cpp implements it.
#pragma once

#include "platform/window/region.h"

namespace wm {

// Everything now visible in `screenArea` needs painting (and erasing); the desktop's own part is cleared at
// once.
void InvalidateScreenAreaLocked(const Region& screenArea);

}  // namespace wm
