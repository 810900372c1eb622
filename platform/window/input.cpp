// Device input: the raw queue that the SDL window, the script and keybd_event fill, and its routing into
// messages when the owning thread looks at its queue (so focus and capture are those of that moment).
#include <functional>
#include <memory>

#include "platform/base/clock.h"
#include "platform/window/input.h"
#include "platform/window/window_state.h"

namespace wm {

namespace {

// Scan byte for a key that must produce no character: KeyBitsLocked writes it and TranslateMessage
// stops when it finds it.
constexpr BYTE kScanNone = 0x7F;
constexpr DWORD kDoubleTapTime = 500;
constexpr int kDoubleTapDistance = 4;

void Push(const RawInput& input) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (input.kind == RawInput::Kind::Key) {
        // The asynchronous state follows the device at once, while `keyDown` changes only when a
        // thread takes the key. GetAsyncKeyState can therefore be ahead of GetKeyState.
        s.keyDownAsync[input.virtualKey] = input.keyUp ? 0 : 1;
    }
    s.input.push_back(input);
    WakeAllLocked();
}

bool DisabledChainLocked(const Window& window) {
    for (const Window* w = &window; w && w != S().desktop; w = w->parent) {
        if (w->style & WS_DISABLED) return true;
    }
    return false;
}

// Keys go to the focus window, or to the active window when no focus is set.
HWND KeyTargetLocked() {
    State& s = S();
    if (FindQuietLocked(s.focus)) return s.focus;
    if (FindQuietLocked(s.active)) return s.active;
    return nullptr;
}

// A captured stylus goes to the capturing window wherever it points. Otherwise a down picks the
// window under it, and later moves and the lift stay with that window even when the stylus leaves
// it; without a tap in progress they have no target.
HWND StylusTargetLocked(const RawInput& input) {
    State& s = S();
    if (FindQuietLocked(s.capture)) return s.capture;
    if (input.action != StylusAction::Down) return s.stylusDown ? s.stylusWindow : nullptr;
    Window* window = DeepestWindowAtLocked(POINT{input.x, input.y});
    if (!window || DisabledChainLocked(*window)) return nullptr;
    return window->handle;
}

WPARAM KeyFlagsLocked() {
    State& s = S();
    return (s.keyDown[VK_SHIFT] ? MK_SHIFT : 0) | (s.keyDown[VK_CONTROL] ? MK_CONTROL : 0);
}

BYTE ScanByteFor(WCHAR character) {
    if (character == kNoCharacter) return kScanNone;
    // A character in this range is its own scan byte, so TranslateMessage can read it straight
    // back. Any other character gives 0, which makes TranslateMessage work from the virtual key
    // instead.
    if (character >= 1 && character <= 0x7E) return static_cast<BYTE>(character);
    return 0;
}

// Input nobody can take (no focus, a tap on a disabled window or the bare desktop) is dropped, and a lifted
// stylus ends the tap all the same.
void DropFrontLocked() {
    State& s = S();
    const RawInput input = s.input.front();
    s.input.pop_front();
    if (input.kind == RawInput::Kind::Stylus && input.action == StylusAction::Up) {
        s.stylusDown = false;
        s.stylusWindow = nullptr;
    }
}

LPARAM KeyBitsLocked(const RawInput& input) {
    // Bit 0 is a repeat count of 1, bits 16 to 23 hold the scan byte, bit 30 says the key was
    // already down and bit 31 that it is being released. Typing 'a' (0x61) with translation gives
    // 0x00610001 on the first press and 0xC0610001 on release. The first press has bit 30 clear
    // because the key state is updated only when the input is consumed.
    DWORD bits = 1u | (static_cast<DWORD>(input.translate ? ScanByteFor(input.character) : kScanNone) << 16);
    if (S().keyDown[input.virtualKey]) bits |= 1u << 30;
    if (input.keyUp) bits |= (1u << 30) | (1u << 31);
    return static_cast<LPARAM>(bits);
}

// A second stylus down, soon and near the last one on a window whose class asks for double taps.
bool IsDoubleTapLocked(const RawInput& input, const Window& window, DWORD now) {
    const LastTap& last = S().lastTap;
    // The unsigned difference stays right when the tick counter wraps around. The distance is
    // checked on each axis separately, so 4 across and 4 down still counts as near.
    return input.action == StylusAction::Down && (window.windowClass->info.style & CS_DBLCLKS) &&
           last.window == window.handle && now - last.time <= kDoubleTapTime &&
           std::abs(last.point.x - input.x) <= kDoubleTapDistance &&
           std::abs(last.point.y - input.y) <= kDoubleTapDistance;
}

MSG PackStylusLocked(const RawInput& input, const Window& window, MSG m) {
    const POINT origin = ClientOriginLocked(window);
    // `pt` is in screen coordinates and lParam relative to the target's client area. During a
    // capture the latter can be negative: -3 is packed as 0xFFFD and must be read back as a signed
    // word.
    m.pt = POINT{input.x, input.y};
    m.lParam = MAKELPARAM(static_cast<WORD>(input.x - origin.x), static_cast<WORD>(input.y - origin.y));
    m.wParam = KeyFlagsLocked() | (input.action == StylusAction::Up ? 0 : MK_LBUTTON);
    m.message = input.action == StylusAction::Down   ? WM_LBUTTONDOWN
                : input.action == StylusAction::Move ? WM_MOUSEMOVE
                                                     : WM_LBUTTONUP;
    // The time is that of taking the input, so a double tap is measured between the moments the
    // thread took the two taps, not when they arrived.
    if (IsDoubleTapLocked(input, window, m.time)) m.message = WM_LBUTTONDBLCLK;
    return m;
}

// The message the input becomes for `window`, at the time it is taken.
MSG PackLocked(const RawInput& input, const Window& window) {
    MSG m{window.handle, 0, 0, 0, GetTickCount(), S().stylusPos};
    switch (input.kind) {
        case RawInput::Kind::Key:
            m.message = input.keyUp ? WM_KEYUP : WM_KEYDOWN;
            m.wParam = input.virtualKey;
            m.lParam = KeyBitsLocked(input);
            return m;
        case RawInput::Kind::Char:
            m.message = WM_CHAR;
            m.wParam = input.character;
            m.lParam = 1;
            return m;
        case RawInput::Kind::Stylus: return PackStylusLocked(input, window, m);
    }
    return m;
}

// A soft key is offered only while a router is set, and only once: a refused key is marked as
// offered and then goes on as an ordinary key message.
bool IsUnofferedSoftKey(const RawInput& input) {
    return input.kind == RawInput::Kind::Key && (input.virtualKey == VK_F1 || input.virtualKey == VK_F2) &&
           !input.softKeyOffered && S().softKeyRouter;
}

// Offers the soft key at the front to the router, outside the lock. Only pushes happen at the back
// meanwhile, and nobody takes a key being offered, so the key is still at the front when the router answers.
void OfferSoftKeyLocked(std::unique_lock<std::mutex>& lock) {
    State& s = S();
    const RawInput input = s.input.front();
    s.input.front().softKeyOffering = true;
    // This copy keeps the router alive during the call even if SetSoftKeyRouter replaces it
    // meanwhile.
    const std::shared_ptr<const SoftKeyRouter> router = s.softKeyRouter;
    lock.unlock();
    const bool taken = (*router)(input.virtualKey, input.keyUp);
    lock.lock();
    if (taken) {
        s.input.pop_front();
        // A key the router took produces no message, but its down state still has to follow, or
        // GetKeyState would go stale.
        s.keyDown[input.virtualKey] = input.keyUp ? 0 : 1;
    } else {
        s.input.front().softKeyOffering = false;
        s.input.front().softKeyOffered = true;
    }
    // Threads that met the key while it was being offered gave up without taking input and have to
    // look again.
    WakeAllLocked();
}

// A tap on another program window brings it forward first, as the shell does.
void ActivateOnTapLocked(std::unique_lock<std::mutex>& lock, Window& window) {
    State& s = S();
    Window* top = TopLevelOfLocked(&window);
    if (!top || s.active == top->handle || (top->exStyle & WS_EX_NOACTIVATE) || top->bottomLayer) return;
    // The handle is copied because the pointer may be dead once the lock is released.
    const HWND topHandle = top->handle;
    lock.unlock();
    ActivateUnlocked(topHandle, WA_CLICKACTIVE);
    lock.lock();
}

// Takes the input at the front off the queue as message `m`: the key and stylus state follow it.
void ConsumeLocked(std::unique_lock<std::mutex>& lock, Window& window, const MSG& m) {
    State& s = S();
    const RawInput input = s.input.front();
    s.input.pop_front();
    if (input.kind == RawInput::Kind::Key) {
        s.keyDown[input.virtualKey] = input.keyUp ? 0 : 1;
        if (!input.keyUp) s.keyToggled[input.virtualKey] ^= 1;
        return;
    }
    if (input.kind != RawInput::Kind::Stylus) return;
    s.stylusPos = POINT{input.x, input.y};
    if (input.action == StylusAction::Down) {
        s.stylusDown = true;
        s.stylusWindow = m.hwnd;
        // A double tap clears the record, so a third quick tap starts as a plain WM_LBUTTONDOWN
        // instead of a second double tap.
        s.lastTap = m.message == WM_LBUTTONDBLCLK ? LastTap{} : LastTap{m.hwnd, m.time, s.stylusPos};
        // Kept last: activation releases the lock and runs procedures that may destroy `window`,
        // so nothing after it may use the pointer.
        ActivateOnTapLocked(lock, window);
    } else if (input.action == StylusAction::Up) {
        s.stylusDown = false;
        s.stylusWindow = nullptr;
    }
}

}  // namespace

// Takes input strictly from the front. If the front belongs to another thread or does not pass the
// filter, the answer is false and what lies behind it waits, which keeps keys and taps in order.
// Without `remove` the message is only described: the input stays queued and the key and stylus
// state does not change. The lock may be released and taken again on the way.
bool TakeInputLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& queue, const MessageFilter& filter,
                     bool remove, MSG* message) {
    State& s = S();
    while (!s.input.empty()) {
        const RawInput& input = s.input.front();
        if (input.softKeyOffering) return false;  // the offering thread wakes everyone when it is done
        const HWND target =
            input.kind == RawInput::Kind::Stylus ? StylusTargetLocked(input) : KeyTargetLocked();
        Window* window = FindQuietLocked(target);
        if (!window) {
            DropFrontLocked();
            continue;
        }
        if (window->threadId != queue.threadId) {
            // The input stays in place for its owner, which is woken to collect it.
            WakeThreadLocked(window->threadId);
            return false;
        }
        const MSG m = PackLocked(input, *window);
        if (!filter.Matches(m.message) || !FilterMatchesWindowLocked(filter, target)) return false;
        if (IsUnofferedSoftKey(input)) {
            // Reached only by the thread that would receive the key and whose filter accepts it.
            // The lock was released during the offer, so the loop starts over with a fresh front
            // and target.
            OfferSoftKeyLocked(lock);
            continue;
        }
        // Consuming pops the element that `input` refers to, so neither it nor `window` is used
        // afterwards; the message was packed beforehand for that reason.
        if (remove) ConsumeLocked(lock, *window, m);
        *message = m;
        return true;
    }
    return false;
}

}  // namespace wm

using namespace wm;

void PostDeviceKeyEvent(BYTE virtualKey, bool keyUp) {
    RawInput input{RawInput::Kind::Key};
    input.virtualKey = virtualKey;
    input.keyUp = keyUp;
    Push(input);
}

void PostDeviceKeyTyping(BYTE virtualKey, bool keyUp, WCHAR character) {
    RawInput input{RawInput::Kind::Key};
    input.virtualKey = virtualKey;
    input.keyUp = keyUp;
    input.character = character;
    Push(input);
}

void PostDeviceChar(WCHAR character) {
    RawInput input{RawInput::Kind::Char};
    input.character = character;
    Push(input);
}

void PostDeviceStylus(int x, int y, StylusAction action) {
    RawInput input{RawInput::Kind::Stylus};
    input.x = x;
    input.y = y;
    input.action = action;
    Push(input);
}

void SetSoftKeyRouter(std::function<bool(BYTE virtualKey, bool keyUp)> router) {
    std::lock_guard<std::mutex> lock(S().mutex);
    // An empty function removes the router, and soft keys then go to windows like other keys.
    S().softKeyRouter = router ? std::make_shared<const SoftKeyRouter>(std::move(router)) : nullptr;
}

DWORD TapAndHoldTime() {
    return kTapAndHoldTime;
}

// Turns a key-down into a WM_CHAR for the same window. FALSE means that no character was queued,
// be it for a key without one, a vanished window or a missing queue.
BOOL TranslateMessage(const MSG* message) {
    if (!message || message->message != WM_KEYDOWN) return FALSE;
    const BYTE scan = static_cast<BYTE>((static_cast<DWORD>(message->lParam) >> 16) & 0xFF);
    if (scan == kScanNone) return FALSE;
    WCHAR character = 0;
    if (scan != 0) {
        character = scan;
    } else {
        const WPARAM key = message->wParam;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        if (key >= 'A' && key <= 'Z') {
            // Control with 'C' gives 67 - 65 + 1 = 3; without it the key gives 'C' with shift and
            // 'c' otherwise.
            character = control ? static_cast<WCHAR>(key - 'A' + 1)
                                : static_cast<WCHAR>(shift ? key : key - 'A' + 'a');
        } else if (key >= '0' && key <= '9') {
            character = static_cast<WCHAR>(key);
        } else if (key == VK_SPACE || key == VK_RETURN || key == VK_BACK) {
            character = static_cast<WCHAR>(key);
        }
    }
    if (!character) return FALSE;
    State& s = S();
    // Locked only now, because GetKeyState above takes the same mutex.
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* window = FindQuietLocked(message->hwnd);
    if (!window) return FALSE;
    auto queue = QueueOfLocked(window->threadId);
    if (!queue) return FALSE;
    // The character is the very next message, ahead of anything posted meanwhile.
    queue->posted.push_front(
        MSG{message->hwnd, WM_CHAR, character, message->lParam, message->time, message->pt});
    return TRUE;
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    std::lock_guard<std::mutex> lock(S().mutex);
    // The down flag is the sign bit of a SHORT, which is why callers test for a value below zero;
    // bit 0 is the toggle.
    int value = (S().keyDown[virtualKey] ? 0x8000 : 0) | (S().keyToggled[virtualKey] ? 1 : 0);
    return static_cast<SHORT>(value);
}

// Reports the state as last pushed by the device, even if no thread has taken the key yet, and
// without a toggle bit.
SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    std::lock_guard<std::mutex> lock(S().mutex);
    return static_cast<SHORT>(S().keyDownAsync[virtualKey] ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    std::lock_guard<std::mutex> lock(S().mutex);
    *point = S().stylusPos;
    return TRUE;
}
