// What the SDL window needs of the host's window system below SDL: to hear that the X server went away.
//
// Xlib ends the process when its connection breaks (from inside SDL's event poll, with the device's
// threads still running). Watching the window's connection replaces that exit with a flag, so the
// display can power the device off as closing the window does.
#pragma once

#include <atomic>

struct SDL_Window;

// Sets `lost` once the connection of `window` breaks; nothing for a window not on X11. Call on the thread
// that polls the window's events, after SDL is loaded.
void WatchHostDisplay(SDL_Window* window, std::atomic<bool>& lost);
