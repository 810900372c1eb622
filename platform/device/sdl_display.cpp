#include "platform/device/sdl_display.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/wide.h"
#include "platform/device/cursor_overlay.h"
#include "platform/device/device_keys.h"
#include "platform/device/shell_chrome.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/window/window_overview.h"
#include "platform/window/window_state.h"

namespace {

std::thread displayThread;
std::atomic<bool> stopDisplay{false};
std::atomic<bool> displayDone{false};
std::atomic<bool> displayOpened{false};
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
        copy = std::make_shared<gdi::Surface>(*Screen());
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
    SDL_Window* window = SDL_CreateWindow("Jvk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * zoom,
                                          height * zoom, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    displayOpened = texture != nullptr;
    if (texture) SDL_StartTextInput();
    unsigned long long shown = ~0ull;
    bool cursorShown = false;
    bool stylusDown = false;
    std::vector<std::uint32_t> pixels;
    while (texture && !stopDisplay) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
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
        std::optional<std::string> clipboard;
        {
            std::lock_guard<std::mutex> lock(clipboardMutex);
            clipboard.swap(pendingClipboard);
        }
        if (clipboard) SDL_SetClipboardText(clipboard->c_str());
        const unsigned long long generation = ScreenGeneration();
        const bool cursor = WaitCursorShown();
        int w = 0, h = 0;
        if ((generation != shown || cursor != cursorShown) && CopyScreen(pixels, w, h) && w == width &&
            h == height) {
            shown = generation;
            cursorShown = cursor;
            SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        SDL_Delay(15);
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    displayDone = true;
}

}  // namespace

bool StartSdlDisplay(int zoom) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    stopDisplay = false;
    displayDone = false;
    displayOpened = false;
    displayThread = std::thread(DisplayLoop, zoom, ScreenWidth(), ScreenHeight());
    // The window is made on the display thread; wait until it exists or failed.
    MSG message;
    while (!displayOpened && !displayDone) {
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!displayOpened) {
        displayThread.join();
        return false;
    }
    return true;
}

void SetSdlClipboardText(const std::string& utf8) {
    if (!displayOpened || displayDone) return;
    std::lock_guard<std::mutex> lock(clipboardMutex);
    pendingClipboard = utf8;
}

void StopSdlDisplay() {
    if (!displayThread.joinable()) return;
    stopDisplay = true;
    MSG message;
    // The display may be waiting for a copy of the screen from this thread: keep answering until it ends.
    while (!displayDone) {
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    displayThread.join();
}
