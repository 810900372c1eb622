#include "platform/device/sdl_display.h"

#include <SDL.h>
#include <dlfcn.h>
#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/wide.h"
#include "platform/window/answering_wait.h"
#include "platform/device/cursor_overlay.h"
#include "platform/device/device_keys.h"
#include "platform/device/sdl_host_display.h"
#include "platform/device/shell_chrome.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/window/window_overview.h"
#include "platform/window/window_state.h"

namespace {

// SDL is opened when the first window is, so a headless device, or one that only prints its usage, never
// loads it and the libraries it brings.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

struct SdlCalls {
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_ShowWindow) ShowWindow = nullptr;
    decltype(&SDL_CreateRenderer) CreateRenderer = nullptr;
    decltype(&SDL_CreateTexture) CreateTexture = nullptr;
    decltype(&SDL_StartTextInput) StartTextInput = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_SetClipboardText) SetClipboardText = nullptr;
    decltype(&SDL_UpdateTexture) UpdateTexture = nullptr;
    decltype(&SDL_RenderClear) RenderClear = nullptr;
    decltype(&SDL_RenderCopy) RenderCopy = nullptr;
    decltype(&SDL_RenderPresent) RenderPresent = nullptr;
    decltype(&SDL_Delay) Delay = nullptr;
    decltype(&SDL_DestroyTexture) DestroyTexture = nullptr;
    decltype(&SDL_DestroyRenderer) DestroyRenderer = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
};
SdlCalls sdl;
void* sdlLibrary = nullptr;

template <typename Function>
bool Resolve(Function& function, const char* name) {
    void* address = dlsym(sdlLibrary, name);
    std::memcpy(&function, &address, sizeof function);
    return function != nullptr;
}

// True once every call of the table is there; the library then stays loaded for the process.
bool LoadSdl() {
    if (sdlLibrary != nullptr) return true;
    sdlLibrary = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (sdlLibrary == nullptr) return false;
    const bool complete =
        Resolve(sdl.InitSubSystem, "SDL_InitSubSystem") && Resolve(sdl.QuitSubSystem, "SDL_QuitSubSystem") &&
        Resolve(sdl.GetCurrentVideoDriver, "SDL_GetCurrentVideoDriver") &&
        Resolve(sdl.GetError, "SDL_GetError") && Resolve(sdl.CreateWindow, "SDL_CreateWindow") &&
        Resolve(sdl.ShowWindow, "SDL_ShowWindow") && Resolve(sdl.CreateRenderer, "SDL_CreateRenderer") &&
        Resolve(sdl.CreateTexture, "SDL_CreateTexture") &&
        Resolve(sdl.StartTextInput, "SDL_StartTextInput") && Resolve(sdl.PollEvent, "SDL_PollEvent") &&
        Resolve(sdl.SetClipboardText, "SDL_SetClipboardText") &&
        Resolve(sdl.UpdateTexture, "SDL_UpdateTexture") && Resolve(sdl.RenderClear, "SDL_RenderClear") &&
        Resolve(sdl.RenderCopy, "SDL_RenderCopy") && Resolve(sdl.RenderPresent, "SDL_RenderPresent") &&
        Resolve(sdl.Delay, "SDL_Delay") && Resolve(sdl.DestroyTexture, "SDL_DestroyTexture") &&
        Resolve(sdl.DestroyRenderer, "SDL_DestroyRenderer") &&
        Resolve(sdl.DestroyWindow, "SDL_DestroyWindow");
    if (!complete) {
        dlclose(sdlLibrary);
        sdlLibrary = nullptr;
        sdl = {};
    }
    return complete;
}

// Why the last start opened no window, in the user's words.
std::string displayProblem;

// SDL's drivers that open a window nobody sees: a device in one would run unseen.
constexpr const char* kUnseenDrivers[] = {"offscreen", "dummy", "evdev"};

bool Unseen(const char* driver) {
    for (const char* unseen : kUnseenDrivers) {
        if (strcasecmp(driver, unseen) == 0) return true;
    }
    return false;
}

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != 0 ? value : nullptr;
}

// Asked before SDL: with no display named and no driver chosen, SDL falls back to one that shows nothing.
std::string NamedDisplayProblem() {
    const char* driver = Variable("SDL_VIDEODRIVER");
    if (driver != nullptr && Unseen(driver))
        return std::string("SDL_VIDEODRIVER=") + driver + " shows no window";
    if (driver == nullptr && Variable("DISPLAY") == nullptr && Variable("WAYLAND_DISPLAY") == nullptr)
        return "neither DISPLAY nor WAYLAND_DISPLAY names a display";
    return {};
}

// SDL fell back to a driver that shows nothing: the named displays did not answer.
std::string UnansweredDisplayProblem(const char* driver) {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = Variable(name))
            named += (named.empty() ? "" : " or ") + std::string(name) + "=" + value;
    }
    if (named.empty()) return std::string("SDL's ") + driver + " driver shows no window";
    return "no display answers at " + named;
}

std::thread displayThread;
std::atomic<bool> stopDisplay{false};
std::atomic<bool> displayDone{false};
std::atomic<bool> displayOpened{false};
// Made afresh for each display thread: it says when its window exists (or failed), and when it has ended.
std::optional<AnsweringWait> displayStarted;
std::optional<AnsweringWait> displayEnded;
// Set when the host's display server went away: nothing may be asked of the window any more.
std::atomic<bool> displayLost{false};
// Text for the host clipboard, handed to the display thread (SDL's clipboard belongs to its video thread).
std::mutex clipboardMutex;
std::optional<std::string> pendingClipboard;

struct KeyBinding {
    SDL_Keycode host;
    BYTE device;
};
// Host key            device key
constexpr KeyBinding kKeys[] = {
    {SDLK_UP, VK_UP},           {SDLK_DOWN, VK_DOWN},     {SDLK_LEFT, VK_LEFT},    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_F1, VK_F1},         {SDLK_F2, VK_F2},        {SDLK_BACKSPACE, VK_BACK},
    {SDLK_ESCAPE, VK_ESCAPE},   {SDLK_HOME, VK_HOME},     {SDLK_END, VK_END},      {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},   {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},   {SDLK_DELETE, VK_DELETE}, {SDLK_TAB, VK_TAB},
};

void OnKey(const SDL_KeyboardEvent& event) {
    const bool up = event.type == SDL_KEYUP;
    const SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_RETURN) {
        if (!up) device::PressKey(VK_ACTION, 0, false);
        return;
    }
    for (const KeyBinding& binding : kKeys) {
        if (binding.host == key) {
            PostDeviceKeyEvent(binding.device, up);
            return;
        }
    }
    // Letters and digits with Control held type no text on the host; they go as keys.
    if ((event.keysym.mod & KMOD_CTRL) &&
        ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))) {
        BYTE vk =
            key >= SDLK_a ? static_cast<BYTE>('A' + (key - SDLK_a)) : static_cast<BYTE>('0' + (key - SDLK_0));
        PostDeviceKeyEvent(vk, up);
    }
}

void OnText(const char* utf8) {
    for (WCHAR c : FromUtf8(utf8)) device::TypeCharacter(c);
}

int Clamp(int value, int high) {
    return value < 0 ? 0 : (value >= high ? high - 1 : value);
}

// A copy of the screen taken on the program's thread, with the cursor drawn over it.
bool CopyScreen(std::vector<std::uint32_t>& pixels, int& width, int& height) {
    HWND anchor = ShellTopBar();
    if (!IsWindow(anchor)) return false;
    std::shared_ptr<gdi::Surface> copy;
    wm::RunOnOwnerThread(anchor, [&] {
        copy = std::make_shared<gdi::Surface>(ScreenCopy());
        return LRESULT{0};
    });
    if (!copy) return false;
    if (WaitCursorShown()) DrawWaitCursor(*copy);
    width = copy->Width();
    height = copy->Height();
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = copy->PixelAt(x, y);
            pixels[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    return true;
}

void DisplayLoop(int zoom, int width, int height) {
    SDL_Window* window = sdl.CreateWindow("Jvk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * zoom,
                                          height * zoom, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? sdl.CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? sdl.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    if (texture == nullptr) displayProblem = std::string("SDL cannot open its window: ") + sdl.GetError();
    // Shown once its renderer is made: making one may replace the host's window with another.
    if (texture) sdl.ShowWindow(window);
    if (window) WatchHostDisplay(window, displayLost);
    displayOpened = texture != nullptr;
    displayStarted->Done();
    if (texture) sdl.StartTextInput();
    unsigned long long shown = ~0ull;
    bool cursorShown = false;
    bool stylusDown = false;
    std::vector<std::uint32_t> pixels;
    while (texture && !stopDisplay) {
        SDL_Event event;
        while (sdl.PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT: device::PowerOff(); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button != SDL_BUTTON_LEFT) break;
                    stylusDown = event.type == SDL_MOUSEBUTTONDOWN;
                    PostDeviceStylus(Clamp(event.button.x / zoom, width),
                                     Clamp(event.button.y / zoom, height),
                                     stylusDown ? StylusAction::Down : StylusAction::Up);
                    break;
                case SDL_MOUSEMOTION:
                    if (stylusDown) {
                        PostDeviceStylus(Clamp(event.motion.x / zoom, width),
                                         Clamp(event.motion.y / zoom, height), StylusAction::Move);
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: OnKey(event.key); break;
                case SDL_TEXTINPUT: OnText(event.text.text); break;
                default: break;
            }
        }
        if (displayLost) {
            device::PowerOff();
            break;
        }
        std::optional<std::string> clipboard;
        {
            std::lock_guard<std::mutex> lock(clipboardMutex);
            clipboard.swap(pendingClipboard);
        }
        if (clipboard) sdl.SetClipboardText(clipboard->c_str());
        const unsigned long long generation = ScreenGeneration();
        const bool cursor = WaitCursorShown();
        int w = 0, h = 0;
        if ((generation != shown || cursor != cursorShown) && CopyScreen(pixels, w, h) && w == width &&
            h == height) {
            shown = generation;
            cursorShown = cursor;
            sdl.UpdateTexture(texture, nullptr, pixels.data(), width * 4);
            sdl.RenderClear(renderer);
            sdl.RenderCopy(renderer, texture, nullptr, nullptr);
            sdl.RenderPresent(renderer);
        }
        sdl.Delay(15);
    }
    // Without its server the window cannot be taken down; the process ends with it.
    if (!displayLost) {
        if (texture) sdl.DestroyTexture(texture);
        if (renderer) sdl.DestroyRenderer(renderer);
        if (window) sdl.DestroyWindow(window);
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
    }
    displayDone = true;
    displayEnded->Done();
}

}  // namespace

bool StartSdlDisplay(int zoom) {
    displayProblem = NamedDisplayProblem();
    if (!displayProblem.empty()) return false;
    if (!LoadSdl()) {
        displayProblem = std::string(kSdlLibrary) + " cannot be loaded";
        return false;
    }
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
        displayProblem = std::string("SDL opens no display: ") + sdl.GetError();
        return false;
    }
    if (const char* driver = sdl.GetCurrentVideoDriver(); driver == nullptr || Unseen(driver)) {
        displayProblem = UnansweredDisplayProblem(driver != nullptr ? driver : "chosen");
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    stopDisplay = false;
    displayDone = false;
    displayLost = false;
    displayOpened = false;
    displayStarted.emplace();
    displayEnded.emplace();
    displayThread = std::thread(DisplayLoop, zoom, ScreenWidth(), ScreenHeight());
    // The window is made on the display thread; wait until it exists or failed.
    displayStarted->Wait();
    if (!displayOpened) {
        displayThread.join();
        return false;
    }
    return true;
}

std::string SdlDisplayProblem() {
    return displayProblem;
}

void SetSdlClipboardText(const std::string& utf8) {
    if (!displayOpened || displayDone) return;
    std::lock_guard<std::mutex> lock(clipboardMutex);
    pendingClipboard = utf8;
}

void StopSdlDisplay() {
    if (!displayThread.joinable()) return;
    stopDisplay = true;
    // The display may be waiting for a copy of the screen from this thread: keep answering until it ends.
    displayEnded->Wait();
    displayThread.join();
}
