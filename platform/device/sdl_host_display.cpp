// Kept apart from sdl_display.cpp: SDL's window-system header brings Xlib's names, which clash with the
// device's own.
#include "platform/device/sdl_host_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
constexpr const char* kXlibLibrary = "libX11.so.6";

std::atomic<bool>* lostDisplay = nullptr;
int (*unlockDisplay)(Display*) = nullptr;

// Said once: every later call on the broken connection comes here again.
int OnConnectionBroken(Display*) {
    if (lostDisplay != nullptr && !lostDisplay->load()) {
        std::fprintf(stderr, "jvk: the X server went away; powering off\n");
    }
    return 0;
}

// Instead of Xlib's exit: the display loop sees the flag and powers the device off. Xlib took the
// display's lock for the exit it expected; it is given back, or the libraries' own clean-up at the
// process's end would wait for it for ever.
void OnConnectionExit(Display* display, void*) {
    if (unlockDisplay != nullptr) unlockDisplay(display);
    if (lostDisplay != nullptr) lostDisplay->store(true);
}

// A function of a library the process has already loaded; null when it has not or lacks it.
template <typename Function>
Function LoadedFunction(const char* library, const char* name) {
    Function function = nullptr;
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    void* address = dlsym(handle, name);
    std::memcpy(&function, &address, sizeof function);
    dlclose(handle);  // the library stays: whoever loaded it still holds it
    return function;
}

}  // namespace

void WatchHostDisplay(SDL_Window* window, std::atomic<bool>& lost) {
    const auto windowInfo =
        LoadedFunction<decltype(&SDL_GetWindowWMInfo)>(kSdlLibrary, "SDL_GetWindowWMInfo");
    const auto getVersion = LoadedFunction<decltype(&SDL_GetVersion)>(kSdlLibrary, "SDL_GetVersion");
    if (windowInfo == nullptr || getVersion == nullptr) return;
    SDL_SysWMinfo info{};
    getVersion(&info.version);
    if (!windowInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return;
    // Xlib 1.7 and later let a program replace the exit; with an older one the process still ends.
    const auto setExit = LoadedFunction<void (*)(Display*, XIOErrorExitHandler, void*)>(
        kXlibLibrary, "XSetIOErrorExitHandler");
    const auto setHandler =
        LoadedFunction<XIOErrorHandler (*)(XIOErrorHandler)>(kXlibLibrary, "XSetIOErrorHandler");
    unlockDisplay = LoadedFunction<int (*)(Display*)>(kXlibLibrary, "XUnlockDisplay");
    if (setExit == nullptr || setHandler == nullptr || unlockDisplay == nullptr) return;
    lostDisplay = &lost;
    setHandler(OnConnectionBroken);
    setExit(info.info.x11.display, OnConnectionExit, nullptr);
}
