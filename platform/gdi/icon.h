// Icons: pictures of 0xAARRGGBB pixels (not premultiplied) that DrawIconEx composes over a context by
// their alpha. The resource loader makes them from the program's PNG resources.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace gdi {

// A new icon holding a copy of the pixels (rows of `width`); null for a bad size.
HICON CreateArgbIcon(int width, int height, const std::uint32_t* pixels);
// The icon's size; false for an invalid handle.
bool IconSize(HICON icon, int* width, int* height);

}  // namespace gdi

BOOL DestroyIcon(HICON icon);
