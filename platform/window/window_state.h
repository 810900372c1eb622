// The window manager's shared state: the window table, classes, thread queues, focus and input state.
//
// Internal to platform/window. One mutex guards all of it; it is never held while a window procedure runs,
// so procedures may call back into the window manager freely. Functions named ...Locked expect the caller
// to hold the lock. Start reading at State; windows.cpp, messages.cpp and painting.cpp build on it, and
// painting_state.h adds what painting keeps.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"
#include "platform/window/input.h"
#include "platform/window/region.h"
#include "platform/window/window.h"

namespace wm {

struct WindowClass {
    std::u16string name;
    WNDCLASSW info{};  // the name pointers are not kept
    HINSTANCE instance = nullptr;
    ATOM atom = 0;
    int liveWindows = 0;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC procedure;
    DWORD due;
    std::uint64_t order;  // creation order breaks ties between timers due at the same moment
};

struct ThreadQueue;

// A message sent to a window of another thread (or a call to run there), waiting for its answer.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<LRESULT()> call;  // runs instead of the window procedure when set
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool waiting = false;  // blocked for a message with nothing to do
    std::condition_variable wake;
    MSG current{};  // the last message retrieved, for GetMessagePos/GetMessageTime
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    Window* parent = nullptr;       // the desktop for a top-level window
    Window* owner = nullptr;        // top-level windows only
    std::vector<Window*> children;  // in z-order, the top one first
    RECT rect{};                    // in the parent's client coordinates (screen for top-level windows)
    std::u16string title;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;  // child id (the menu argument of a child)
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    std::map<int, LONG_PTR> extra;  // window extra slots by index
    DWORD threadId = 0;
    Region update;  // client coordinates
    bool eraseUpdate = false;
    bool frameDirty = false;
    bool destroying = false;
    bool bottomLayer = false;  // the shell's home screen: below every other top-level window
    HWND lastFocus = nullptr;  // the focus inside this top-level window when it was last active
};

struct RawInput {
    enum class Kind { Key, Char, Stylus } kind;
    BYTE virtualKey = 0;
    bool keyUp = false;
    WCHAR character = 0;  // for Key: the character the press types (0: from the key), for Char: the char
    bool translate = true;
    int x = 0, y = 0;
    StylusAction action = StylusAction::Down;
    bool softKeyOffering = false;  // the soft-key router is looking at it: no thread takes it meanwhile
    bool softKeyOffered = false;   // the router left it to be routed as usual
};

// The last stylus down, which a double tap must follow.
struct LastTap {
    HWND window = nullptr;
    DWORD time = 0;
    POINT point{0, 0};
};

using SoftKeyRouter = std::function<bool(BYTE virtualKey, bool keyUp)>;

struct State {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    Window* desktop = nullptr;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::uintptr_t nextHandle = 0x10010;
    ATOM nextAtom = 0xC000;
    std::uint64_t nextTimerOrder = 1;
    UINT_PTR nextThreadTimerId = 1;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND stylusWindow = nullptr;  // the window that got the stylus down, until it is lifted
    bool stylusDown = false;
    POINT stylusPos{0, 0};
    std::deque<RawInput> input;
    BYTE keyDown[256] = {};       // as the program's thread has seen them
    BYTE keyDownAsync[256] = {};  // as the input arrived
    BYTE keyToggled[256] = {};
    LastTap lastTap;
    std::shared_ptr<const SoftKeyRouter> softKeyRouter;  // the shell's way to the menu bars
    HCURSOR cursor = nullptr;
    std::condition_variable idleChanged;  // signalled when a thread starts waiting for messages
};

// The one state of this process; never destroyed, so that thread exits at process end stay safe.
State& S();

// Window handles. Lookup fails (ERROR_INVALID_WINDOW_HANDLE) for stale, foreign or made-up handles.
Window* FindLocked(HWND handle);
Window* FindQuietLocked(HWND handle);
bool IsRemoteHandle(HWND handle);

// The queue of the calling thread, made on first use and removed when the thread ends.
std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfLocked(DWORD threadId);
void WakeThreadLocked(DWORD threadId);
void WakeAllLocked();

// Geometry helpers (lock held).
RECT NonClientInsetsLocked(const Window& window);  // left, top, right, bottom thicknesses
POINT ClientOriginLocked(const Window& window);    // screen coordinates of client (0, 0)
RECT WindowRectOnScreenLocked(const Window& window);
RECT ClientRectOnScreenLocked(const Window& window);
bool IsVisibleLocked(const Window& window);  // it and every parent
bool IsTopLevel(const Window& window);
Window* TopLevelOfLocked(Window* window);
// What of the window's area (client only, or the whole window) is visible on the screen.
Region VisibleRegionLocked(const Window& window, bool clientOnly);
// What of the window and its children shows on the screen: the area that changes when it moves, shows or
// hides.
Region ScreenAreaLocked(const Window& window);
Region ClipToAncestorsLocked(const Window& window, Region region);

// Calls the window procedure with the lock released; the lock is taken again before returning.
LRESULT CallProcedureUnlocked(std::unique_lock<std::mutex>& lock, HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam);

// Notifications the shell chrome listens to (foreground, titles, visibility of top-level windows).
void NotifyShellLocked();

std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR name);
// Puts `window` into its parent's z-order: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or after a
// sibling. Top-level windows keep three bands: topmost, normal, and the home screen below them all.
void PlaceInZOrderLocked(Window& window, HWND insertAfter);
// Activation with messages (the lock is not held): makes the top-level window of `window` the active and
// foreground one, brings it and the pop-ups it owns to the front and gives it the focus.
void ActivateUnlocked(HWND window, WORD how);
// After the active window was hidden or destroyed: activates its owner, or the top visible window.
void ActivateNextUnlocked(HWND leaving);
// Focus leaves a window that is going away (hidden, disabled or destroyed) and everything under it.
void DropFocusFromUnlocked(HWND window);

// Runs `call` on the thread that owns `window`, waiting for it as SendMessageW does; at once on the
// owner's own thread. 0 when the window is not valid.
LRESULT RunOnOwnerThread(HWND window, const std::function<LRESULT()>& call);
bool IsOwnThreadWindow(HWND window);

// Message filters as GetMessageW takes them.
struct MessageFilter {
    HWND window;  // null: any window of the thread
    UINT first;
    UINT last;
    bool Matches(UINT message) const {
        return (first == 0 && last == 0) || (message >= first && message <= last);
    }
};
bool FilterMatchesWindowLocked(const MessageFilter& filter, HWND window);

// The sources GetMessageW draws on after the posted messages, in this order (lock held throughout except
// where a source must send messages, which it does with the lock released).
bool TakeInputLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& queue, const MessageFilter& filter,
                     bool remove, MSG* message);
bool TakePaintLocked(ThreadQueue& queue, const MessageFilter& filter, MSG* message);
bool TakeTimerLocked(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* message);
// Milliseconds until the thread's next timer is due (0 when one is due), or -1 with no timer.
long long NextTimerDelayLocked(const ThreadQueue& queue);
Window* DeepestWindowAtLocked(POINT point);
// Answers messages sent to this thread by other threads.
void AnswerIncomingLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);

}  // namespace wm
