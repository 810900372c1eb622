/*
 * Keeps the one screen surface and hands each new one to the drawing code through
 * gdi::SetScreenSurface. The accessors reach it through EnsureScreen, which makes the default
 * surface on first use, so none of them meets a null screen. CreateScreen swaps in another
 * surface, while callers that still hold the old pointer keep that one alive.
 */
#include "platform/window/screen.h"

#include <mutex>

#include "platform/gdi/objects.h"
#include "platform/window/window_state.h"

namespace {

std::mutex screenMutex;
std::shared_ptr<gdi::Surface> screenSurface;

std::shared_ptr<gdi::Surface> EnsureScreen() {
    std::lock_guard<std::mutex> lock(screenMutex);
    if (!screenSurface) {
        screenSurface = std::make_shared<gdi::Surface>(240, 320, 16);
        gdi::SetScreenSurface(screenSurface);
    }
    return screenSurface;
}

}  // namespace

bool CreateScreen(int width, int height, int bitsPerPixel) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096) return false;
    if (bitsPerPixel != 16 && bitsPerPixel != 32) return false;
    auto surface = std::make_shared<gdi::Surface>(width, height, bitsPerPixel);
    {
        std::lock_guard<std::mutex> lock(screenMutex);
        screenSurface = surface;
    }
    gdi::SetScreenSurface(surface);
    return true;
}

std::shared_ptr<gdi::Surface> Screen() {
    return EnsureScreen();
}

gdi::Surface ScreenCopy() {
    auto screen = EnsureScreen();
    // screenMutex guards only the pointer; the contents are copied under the drawing lock, which
    // is held until the copy is complete.
    std::lock_guard lock(gdi::GdiLock());
    return *screen;
}

std::vector<gdi::TextRun> ScreenTextRuns() {
    auto screen = EnsureScreen();
    std::lock_guard lock(gdi::GdiLock());
    return screen->TextRuns();
}
int ScreenWidth() {
    return EnsureScreen()->Width();
}
int ScreenHeight() {
    return EnsureScreen()->Height();
}

int ScreenScale() {
    auto screen = EnsureScreen();
    // 240 x 320 gives 1; 480 x 640 gives 2.
    return (screen->Width() > 479 || screen->Height() > 479) ? 2 : 1;
}

int TopBarHeight() {
    return 26 * ScreenScale();
}
