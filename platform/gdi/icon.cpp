// The icon table and drawing icons.
#include "platform/gdi/icon.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace gdi {
namespace {

// Keeps ARGB pictures in one process-wide table and composes them over a device context.
// CreateArgbIcon files a copy of the caller's pixels under a new handle value, through which the
// size query and the drawing call find it until DestroyIcon erases it. The table is shared state:
// each of these calls takes GdiLock first, because the lookup helpers take no lock themselves.
// Drawing hands the stored pixels, or a rescaled copy, to BlendArgbLocked with the lock still
// held.
constexpr int kMaxIconSide = 1024;

struct Icon {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

struct IconTable {
    std::unordered_map<std::uintptr_t, std::shared_ptr<Icon>> icons;
    std::uintptr_t next = 0x10000;
};

IconTable& Icons() {
    static IconTable table;
    return table;
}

std::shared_ptr<Icon> FindIcon(HICON handle) {
    auto found = Icons().icons.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == Icons().icons.end() ? nullptr : found->second;
}

}  // namespace

HICON CreateArgbIcon(int width, int height, const std::uint32_t* pixels) {
    if (!pixels || width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return nullptr;
    std::lock_guard lock(GdiLock());
    auto icon = std::make_shared<Icon>(
        Icon{width, height,
             std::vector<std::uint32_t>(pixels, pixels + static_cast<std::size_t>(width) * height)});
    // Handles run 0x40003, 0x40007 and so on (0x10000 * 4 + 3 first), so none is null, and since
    // the counter only rises, a destroyed icon's handle is not given to the next one.
    const std::uintptr_t value = Icons().next++ * 4 + 3;
    Icons().icons.emplace(value, std::move(icon));
    return reinterpret_cast<HICON>(value);
}

bool IconSize(HICON handle, int* width, int* height) {
    std::lock_guard lock(GdiLock());
    auto icon = FindIcon(handle);
    if (!icon) return false;
    if (width) *width = icon->width;
    if (height) *height = icon->height;
    return true;
}

}  // namespace gdi

using namespace gdi;

BOOL DestroyIcon(HICON handle) {
    std::lock_guard lock(GdiLock());
    return Icons().icons.erase(reinterpret_cast<std::uintptr_t>(handle)) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT step, HBRUSH flicker,
                UINT flags) {
    (void)step;
    (void)flicker;
    std::lock_guard lock(GdiLock());
    auto dc = FindDc(handle);
    auto icon = FindIcon(iconHandle);
    if (!dc || !icon || (flags & DI_NORMAL) == 0) return FALSE;
    if (width <= 0) width = icon->width;
    if (height <= 0) height = icon->height;
    if (width == icon->width && height == icon->height) {
        return BlendArgbLocked(*dc, x, y, icon->pixels.data(), width, height, width);
    }
    // Another size than the icon's own: nearest pixels.
    if (width > kMaxIconSide || height > kMaxIconSide) return FALSE;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        // Rounding down keeps the source row inside the icon: 32 rows drawn as 48 map row 1 to 0
        // and row 47 to 31. With both sides capped at kMaxIconSide the product fits an int.
        const int sourceRow = row * icon->height / height;
        for (int column = 0; column < width; ++column) {
            scaled[static_cast<std::size_t>(row) * width + column] =
                icon->pixels[static_cast<std::size_t>(sourceRow) * icon->width +
                             column * icon->width / width];
        }
    }
    return BlendArgbLocked(*dc, x, y, scaled.data(), width, height, width);
}
