// Creating and destroying windows, the window tree, titles and window longs.
#include <unistd.h>

#include <algorithm>

#include "platform/base/wide.h"
#include "platform/window/painting_state.h"
#include "platform/window/remote_windows.h"
#include "platform/window/screen.h"
#include "platform/window/window_state.h"

namespace wm {

namespace {

// Smaller numbers lie nearer the front: 0 topmost, 1 normal, 2 the home screen, which stays there
// even with WS_EX_TOPMOST. Children share band 1, so the banding has no effect among them.
int Band(const Window& window) {
    if (!IsTopLevel(window)) return 1;
    if (window.bottomLayer) return 2;
    return (window.exStyle & WS_EX_TOPMOST) ? 0 : 1;
}

// Lists a parent before its children; read backwards, the list gives children before their parent.
// It holds handles rather than pointers because procedures run while DestroyWindow walks it and
// may free windows.
void CollectPreOrder(Window* window, std::vector<HWND>& out) {
    out.push_back(window->handle);
    for (Window* child : window->children) CollectPreOrder(child, out);
}

// A non-negative index names a slot when its four bytes lie inside the class's extra bytes (compared so
// that no index, however large, overflows).
bool IsExtraSlot(const Window& window, int index) {
    // With 12 extra bytes the last valid index is 8. With fewer than 4 the limit is negative, so
    // no index passes.
    return index >= 0 && index <= window.windowClass->info.cbWndExtra - 4;
}

}  // namespace

void PlaceInZOrderLocked(Window& window, HWND insertAfter) {
    Window* parent = window.parent;
    if (!parent) return;
    auto& list = parent->children;
    // Taking the window out first lets the same code place a new window and move an existing one.
    // It must come before the searches below, as erasing would invalidate their iterators.
    list.erase(std::remove(list.begin(), list.end(), &window), list.end());
    if (IsTopLevel(window)) {
        // The style changes before Band is asked, so the window lands in the band it is moving to.
        if (insertAfter == HWND_TOPMOST) window.exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) window.exStyle &= ~WS_EX_TOPMOST;
    }
    const int band = Band(window);
    // Finds the range of the window's own band, relying on the list being in band order. With two
    // topmost windows, two normal ones and the home screen, a normal window's range is positions 2
    // to 4: HWND_TOP inserts at 2, HWND_BOTTOM at 4, just ahead of the home screen. An empty band
    // gives an empty range at the right spot.
    auto bandBegin = std::find_if(list.begin(), list.end(), [&](Window* w) { return Band(*w) >= band; });
    auto bandEnd = std::find_if(bandBegin, list.end(), [&](Window* w) { return Band(*w) > band; });
    auto position = bandBegin;
    if (insertAfter == HWND_BOTTOM) {
        position = bandEnd;
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        // A sibling that is unknown or lies in another band is not found here, and the window then
        // goes to the top of its own band.
        auto after = std::find_if(bandBegin, bandEnd, [&](Window* w) { return w->handle == insertAfter; });
        if (after != bandEnd) position = after + 1;
    }
    list.insert(position, &window);
}

}  // namespace wm

using namespace wm;

// Enters the window into the table first, then sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE,
// and shows it last. The lock is released during each message, so any of them may destroy the
// window; the pointer must be looked up again after every call.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
    State& s = S();
    auto queue = CurrentQueue();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto windowClass = FindClassLocked(className);
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Window* parent = s.desktop;
    Window* owner = nullptr;
    if (style & WS_CHILD) {
        // A child needs a real window as its parent; the desktop is refused along with invalid
        // handles.
        parent = FindLocked(parentHandle);
        if (!parent || parent == s.desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    } else if (parentHandle) {
        // For a window without WS_CHILD the handle names an owner, not a parent. Passing a control
        // makes the top-level window around it the owner.
        owner = TopLevelOfLocked(FindLocked(parentHandle));
        if (!owner) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    if (!(style & WS_CHILD)) {
        // A default top-level window fills the screen below the shell's top bar.
        if (x == CW_USEDEFAULT) {
            // A default x also decides y, whatever the caller passed for it; a default width does
            // the same for the height. Position is settled first because the size depends on it:
            // on a 240 by 320 screen with a bar 24 high, both defaults give 240 by 296 at (0, 24).
            x = 0;
            y = TopBarHeight();
        }
        if (width == CW_USEDEFAULT) {
            width = ScreenWidth() - x;
            height = ScreenHeight() - y;
        }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    }
    // Negative sizes become empty ones, so the rectangle does not turn inside out.
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto owned = std::make_unique<Window>();
    Window* window = owned.get();
    // The counter moves on by 4 for each window, 0x10010 then 0x10014, and is not wound back on
    // destruction, so a stale handle does not come to name a newer window.
    window->handle = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    window->windowClass = windowClass;
    window->procedure = windowClass->info.lpfnWndProc;
    // Visibility is held back until ShowWindow at the end, so the window does not show while its
    // procedure is still setting it up. The creation structure below still carries the style as
    // the caller gave it.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->parent = parent;
    window->owner = owner;
    window->rect = RECT{x, y, x + width, y + height};
    if (windowName) window->title.assign(windowName, WideLengthBounded(windowName, 32767));
    window->instance = instance;
    if (style & WS_CHILD) {
        window->id = static_cast<LONG_PTR>(reinterpret_cast<INT_PTR>(menu));
    } else {
        window->menu = menu;
    }
    window->threadId = queue->threadId;
    windowClass->liveWindows++;
    // The table owns the window from here on. It has to be there before the first message, because
    // the procedure is called by handle and may use that handle itself.
    s.windows.emplace(reinterpret_cast<std::uintptr_t>(window->handle), std::move(owned));
    PlaceInZOrderLocked(*window, HWND_TOP);
    HWND handle = window->handle;

    // Lives on this stack frame, so a procedure may read it during the two creation messages but
    // must not keep the pointer.
    CREATESTRUCTW create{
        param,      instance,  menu,   parentHandle, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    LRESULT accepted = CallProcedureUnlocked(lock, handle, WM_NCCREATE, 0, createParam);
    if (!FindQuietLocked(handle)) return nullptr;
    // WM_CREATE is sent just when WM_NCCREATE returned nonzero. Either refusal goes through
    // DestroyWindow, so the procedure still gets WM_DESTROY and WM_NCDESTROY.
    if (!accepted || CallProcedureUnlocked(lock, handle, WM_CREATE, 0, createParam) == -1) {
        // DestroyWindow locks the same non-recursive mutex, so holding it here would deadlock. The
        // error is set afterwards so that nothing done during destruction replaces it.
        lock.unlock();
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    window = FindQuietLocked(handle);
    if (!window) return nullptr;
    // Measured now rather than taken from the arguments, since WM_CREATE may have resized the
    // window. A client area of 100 by 50 is sent as 0x00320064, the height in the high word.
    RECT client = ClientRectOnScreenLocked(*window);
    LPARAM size = MAKELPARAM(static_cast<WORD>(client.right - client.left),
                             static_cast<WORD>(client.bottom - client.top));
    CallProcedureUnlocked(lock, handle, WM_SIZE, SIZE_RESTORED, size);
    window = FindQuietLocked(handle);
    if (!window) return nullptr;
    // WM_MOVE reports where the client area starts, not the window's corner: a child at (10, 20)
    // with a one-pixel border reports (11, 21).
    POINT parentOrigin = ClientOriginLocked(*window->parent);
    POINT origin = ClientOriginLocked(*window);
    CallProcedureUnlocked(lock, handle, WM_MOVE, 0,
                          MAKELPARAM(static_cast<WORD>(origin.x - parentOrigin.x),
                                     static_cast<WORD>(origin.y - parentOrigin.y)));
    lock.unlock();
    if (style & WS_VISIBLE) ShowWindow(handle, (exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    // Showing sends messages too, so the window may be gone by now; the caller then gets null
    // rather than a dead handle.
    return IsWindow(handle) ? handle : nullptr;
}

// Works in stages: owned windows, hiding, passing on activation and focus, the farewell messages,
// then removal from the table. Handles stay valid through the messages, because removal waits
// until they have been delivered.
BOOL DestroyWindow(HWND handle) {
    State& s = S();
    auto queue = CurrentQueue();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window || window == s.desktop) return FALSE;
    // The procedures below are called directly on this thread, so another thread's window is
    // refused.
    if (window->threadId != queue->threadId) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A procedure that calls DestroyWindow again while handling these messages gets success at
    // once instead of starting a second round.
    if (window->destroying) return TRUE;
    window->destroying = true;
    const bool topLevel = IsTopLevel(*window);
    // Read before anything is sent, since destroying the owned windows can already change which
    // window is active.
    const bool wasActive = s.active == handle;

    // Owned windows go first, then this window leaves the screen.
    std::vector<HWND> ownedWindows;
    // The handles are gathered first and destroyed with the lock released: each recursive call
    // takes the lock itself and edits this very list of children.
    for (Window* top : s.desktop->children) {
        if (top->owner == window) ownedWindows.push_back(top->handle);
    }
    lock.unlock();
    for (HWND ownedWindow : ownedWindows) DestroyWindow(ownedWindow);
    lock.lock();
    window = FindQuietLocked(handle);
    if (!window) return TRUE;
    if (window->style & WS_VISIBLE) {
        // The area must be taken while the window still counts as visible; once the style bit is
        // cleared there would be nothing to repaint.
        Region area = ScreenAreaLocked(*window);
        window->style &= ~WS_VISIBLE;
        InvalidateScreenAreaLocked(area);
    }
    lock.unlock();
    if (wasActive) ActivateNextUnlocked(handle);
    DropFocusFromUnlocked(handle);
    lock.lock();

    window = FindQuietLocked(handle);
    if (!window) return TRUE;
    std::vector<HWND> tree;
    // Collected after activation and focus have moved, as those messages may have added or removed
    // children.
    CollectPreOrder(window, tree);
    for (HWND w : tree) {
        // Marks the descendants as well, so a parent that destroys its children in WM_DESTROY does
        // not make them receive the messages twice.
        if (Window* member = FindQuietLocked(w)) member->destroying = true;
    }
    if (s.capture && std::find(tree.begin(), tree.end(), s.capture) != tree.end()) {
        // Capture is cleared before the message goes out, so the procedure already sees the new
        // state.
        HWND old = s.capture;
        s.capture = nullptr;
        CallProcedureUnlocked(lock, old, WM_CAPTURECHANGED, 0, 0);
    }
    if (s.stylusWindow && std::find(tree.begin(), tree.end(), s.stylusWindow) != tree.end()) {
        s.stylusWindow = nullptr;
    }
    // WM_DESTROY goes from the top down, so a parent can still reach its children; WM_NCDESTROY
    // goes from the bottom up. For a window P with children A and B, where A holds A1, the order
    // is P, A, A1, B and then B, A1, A, P.
    for (HWND w : tree) CallProcedureUnlocked(lock, w, WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        CallProcedureUnlocked(lock, *it, WM_NCDESTROY, 0, 0);

    // Children are removed before their parent, so each can still be unlinked through a valid
    // parent pointer.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        Window* member = FindQuietLocked(*it);
        if (!member) continue;
        if (member->parent) {
            auto& siblings = member->parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), member), siblings.end());
        }
        // Some windows may still name this one as owner: those made during the messages, or those
        // of another thread, which refused to be destroyed above. Their pointers are cleared
        // before they would dangle.
        for (Window* top : s.desktop->children) {
            if (top->owner == member) top->owner = nullptr;
        }
        // Goes through the queues of all threads, so that no posted message or timer for this
        // handle outlives it. Entries without a window are kept.
        for (auto& [id, q] : s.queues) {
            auto& timers = q->timers;
            timers.erase(
                std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == *it; }),
                timers.end());
            auto& posted = q->posted;
            posted.erase(
                std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == *it; }),
                posted.end());
        }
        // The procedures may have moved focus or activation back into the tree during the
        // messages, so both are checked again here.
        if (s.focus == *it) s.focus = nullptr;
        if (s.active == *it) s.active = nullptr;
        member->windowClass->liveWindows--;
        // This frees the window; `member` must not be used after it, which is why the class count
        // is lowered first.
        s.windows.erase(reinterpret_cast<std::uintptr_t>(*it));
    }
    // Uses the answer saved at the start, as the window itself no longer exists.
    if (topLevel) NotifyShellLocked();
    return TRUE;
}

BOOL IsWindow(HWND handle) {
    // Handles from elsewhere are asked about before the lock is taken. A local window still counts
    // while it is being destroyed, until it leaves the table.
    if (IsRemoteHandle(handle)) return IsRemoteWindow(handle) ? TRUE : FALSE;
    std::lock_guard<std::mutex> lock(S().mutex);
    return FindQuietLocked(handle) != nullptr;
}

BOOL IsChild(HWND parentHandle, HWND handle) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* parent = FindQuietLocked(parentHandle);
    Window* window = FindQuietLocked(handle);
    if (!parent || !window) return FALSE;
    // Climbs from the window through WS_CHILD links, so descendants at any depth count, but a
    // window is not its own child and a top-level window is not a child of the desktop.
    for (Window* w = window; w && (w->style & WS_CHILD); w = w->parent) {
        if (w->parent == parent) return TRUE;
    }
    return FALSE;
}

HWND GetParent(HWND handle) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return nullptr;
    // A top-level window answers with its owner, or null without one; the desktop it hangs from is
    // not reported.
    if (window->style & WS_CHILD) return window->parent ? window->parent->handle : nullptr;
    return window->owner ? window->owner->handle : nullptr;
}

HWND SetParent(HWND handle, HWND newParentHandle) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    Window* newParent = newParentHandle ? FindLocked(newParentHandle) : s.desktop;
    if (!window || !newParent || window == s.desktop) return nullptr;
    // Refuses a new parent that is the window itself or lies beneath it. Such a loop in the tree
    // would keep every walk up the parents from ending.
    for (Window* w = newParent; w; w = w->parent) {
        if (w == window) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    Window* old = window->parent;
    // The area is taken before and after the move and joined, so both the place left behind and
    // the new one are repainted.
    Region before = ScreenAreaLocked(*window);
    auto& siblings = old->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    // The rectangle is kept as it is and now counts from the new parent: (10, 20) under a client
    // origin of (50, 60) shows at (60, 80).
    window->parent = newParent;
    if (newParent == s.desktop) {
        window->style &= ~WS_CHILD;
    } else {
        window->style |= WS_CHILD;
        // Ownership belongs to top-level windows, so a window that becomes a child gives up its
        // owner.
        window->owner = nullptr;
    }
    PlaceInZOrderLocked(*window, HWND_TOP);
    before.Add(ScreenAreaLocked(*window));
    InvalidateScreenAreaLocked(before);
    return old == s.desktop ? s.desktop->handle : old->handle;
}

HWND GetDesktopWindow() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().desktop->handle;
}

HWND GetWindow(HWND handle, UINT relation) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return nullptr;
    if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front()->handle;
    if (relation == GW_OWNER) return window->owner ? window->owner->handle : nullptr;
    if (!window->parent) return nullptr;
    const auto& siblings = window->parent->children;
    // The search finds the window because every window with a parent is in that parent's list.
    // Next means one step further down in z-order, and previous one step up.
    auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
        case GW_HWNDFIRST: return siblings.front()->handle;
        case GW_HWNDLAST: return siblings.back()->handle;
        case GW_HWNDNEXT: return (it + 1) == siblings.end() ? nullptr : (*(it + 1))->handle;
        case GW_HWNDPREV: return it == siblings.begin() ? nullptr : (*(it - 1))->handle;
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

int GetDlgCtrlID(HWND handle) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    return window ? static_cast<int>(window->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(dialog);
    if (!window) return nullptr;
    // Looks at direct children, front to back, so among duplicate ids the one highest in z-order
    // wins.
    for (Window* child : window->children) {
        if (static_cast<int>(child->id) == id) return child->handle;
    }
    return nullptr;
}

HWND FindLocalWindow(LPCWSTR className, LPCWSTR windowName) {
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        std::shared_ptr<WindowClass> wanted;
        if (className) {
            wanted = FindClassLocked(className);
        }
        std::u16string_view title =
            windowName ? std::u16string_view(windowName, WideLengthBounded(windowName, 32767))
                       : std::u16string_view();
        // A null class or title matches anything, but a class name that is not registered matches
        // nothing. Without this test an unknown class would be treated like no class at all.
        if (!className || wanted) {
            for (Window* top : s.desktop->children) {
                if (wanted && top->windowClass != wanted) continue;
                // Titles match without regard to case, as class names do.
                if (windowName && !WideEqualNoCase(top->title, title)) continue;
                return top->handle;
            }
        }
    }
    return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    // This process's own windows win over remote ones, and the remote search starts after the lock
    // has been released.
    if (HWND local = FindLocalWindow(className, windowName)) return local;
    return FindRemoteWindow(className, windowName);
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text) {
    if (!IsWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The text goes through WM_SETTEXT rather than straight into the table, so the window's
    // procedure can handle or refuse it.
    return SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND handle, LPWSTR buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    // Emptied first, so that the caller finds a terminated string even when the lookup fails.
    buffer[0] = 0;
    if (IsRemoteHandle(handle)) {
        std::u16string title = RemoteWindowTitle(handle);
        WideCopy(buffer, static_cast<std::size_t>(capacity), std::u16string_view(title));
        // Counts what is in the buffer rather than the full title, so a shortened copy reports its
        // shortened length.
        return static_cast<int>(WideLength(buffer));
    }
    State& s = S();
    auto queue = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* window = FindLocked(handle);
        if (!window) return 0;
        if (window->threadId != queue->threadId) {
            // Another thread's window: its stored title, so that no thread ever waits on a busy one.
            WideCopy(buffer, static_cast<std::size_t>(capacity), std::u16string_view(window->title));
            return static_cast<int>(WideLength(buffer));
        }
    }
    LRESULT copied =
        SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer));
    // A procedure may answer WM_GETTEXT without a terminator or with a wrong count. With room for
    // 64 characters the last place is forced to zero and the result kept within 0 to 63.
    buffer[capacity - 1] = 0;
    return static_cast<int>(std::clamp<LRESULT>(copied, 0, capacity - 1));
}

int GetWindowTextLengthW(HWND handle) {
    if (IsRemoteHandle(handle)) return static_cast<int>(RemoteWindowTitle(handle).size());
    return static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0));
}

DWORD GetWindowThreadProcessId(HWND handle, DWORD* processId) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return 0;
    // A window found in the table belongs to this process, so its own id is the answer. On failure
    // the caller's variable is left untouched.
    if (processId) *processId = static_cast<DWORD>(::getpid());
    return window->threadId;
}

LONG_PTR GetWindowLongPtrW(HWND handle, int index) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return 0;
    switch (index) {
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
        case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
        case GWL_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>((window->style & WS_CHILD)
                                                  ? window->parent->handle
                                                  : (window->owner ? window->owner->handle : nullptr));
        case GWL_ID: return window->id;
        case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
        case GWL_USERDATA: return window->userData;
        default: break;
    }
    // Negative indexes not named above end up here too and are refused.
    if (!IsExtraSlot(*window, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Looks the slot up without creating it; one that was not written yet reads as 0.
    auto it = window->extra.find(index);
    return it == window->extra.end() ? 0 : it->second;
}

// Returns the previous value. As 0 can be both a failure and a genuine old value, the last error
// is what tells them apart.
LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window || window == s.desktop) return 0;
    LONG_PTR old = 0;
    switch (index) {
        case GWL_WNDPROC:
            // A null procedure is refused, since the next message would be a call through a null
            // pointer.
            if (!value) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(window->procedure);
            // Changes this window alone; the class keeps its procedure. The old one is returned so
            // that a replacement can pass messages on to it.
            window->procedure = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWL_ID:
            old = window->id;
            window->id = value;
            return old;
        case GWL_USERDATA:
            old = window->userData;
            window->userData = value;
            return old;
        case GWL_EXSTYLE:
            old = window->exStyle;
            window->exStyle = static_cast<DWORD>(value);
            // The top bar shows an "ok" or an X by the foreground window's extended style.
            if (IsTopLevel(*window) && static_cast<DWORD>(old) != window->exStyle) NotifyShellLocked();
            return old;
        case GWL_STYLE: {
            old = static_cast<LONG_PTR>(window->style);
            // Both areas are needed: when WS_VISIBLE is cleared the window has an area just before
            // the change, and when it is set just after.
            Region before = ScreenAreaLocked(*window);
            window->style = static_cast<DWORD>(value);
            // A changed frame or visibility shows at once; the platform would wait for SWP_FRAMECHANGED.
            before.Add(ScreenAreaLocked(*window));
            if (static_cast<DWORD>(old) != window->style) InvalidateScreenAreaLocked(before);
            return old;
        }
        // These two can be read but not written through this call; SetParent is the way to move a
        // window in the tree.
        case GWL_HINSTANCE:
        case GWL_HWNDPARENT: SetLastError(ERROR_INVALID_INDEX); return 0;
        default: break;
    }
    if (!IsExtraSlot(*window, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The first write creates the slot as 0, so the old value returned is then 0.
    LONG_PTR& slot = window->extra[index];
    old = slot;
    slot = value;
    return old;
}

namespace {

// The indexes of pointer values, which a 32-bit long would cut. Extra slots (non-negative) are the
// caller's: the dialog's pointer slots are refused only by name, at compile time.
bool HoldsPointer(int index) {
    return index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT || index == GWL_USERDATA;
}

}  // namespace

LONG GetWindowLongW(HWND handle, int index) {
    if (HoldsPointer(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The remaining values, including pointers a program keeps in extra slots, are cut to 32 bits.
    return static_cast<LONG>(GetWindowLongPtrW(handle, index));
}

LONG SetWindowLongW(HWND handle, int index, LONG value) {
    if (HoldsPointer(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Styles are unsigned on the device: keep the 32 bits, not a sign-extended 64-bit value.
    LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE)
                        ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                        : static_cast<LONG_PTR>(value);
    // WS_POPUP, 0x80000000, is negative as a LONG; going through DWORD stores it as 0x80000000
    // rather than 0xFFFFFFFF80000000. Other values, such as ids, keep their sign.
    return static_cast<LONG>(SetWindowLongPtrW(handle, index, wide));
}
