// Window classes: registration by name (case-insensitive, as the platform compares class names).
#include <algorithm>

#include "platform/base/wide.h"
#include "platform/window/window_state.h"

namespace wm {

// The caller holds the state mutex. A name that is really an integer is looked up by atom,
// anything else by text, and no match gives null without setting an error here. The shared pointer
// keeps the entry alive even after it is erased from the list.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR name) {
    State& s = S();
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name));
        for (auto& c : s.classes) {
            if (c->atom == atom) return c;
        }
        return nullptr;
    }
    // 256 is the longest name RegisterClassW accepts, so the scan needs to go no further.
    std::u16string_view wanted(name, WideLengthBounded(name, 256));
    for (auto& c : s.classes) {
        if (WideEqualNoCase(c->name, wanted)) return c;
    }
    return nullptr;
}

}  // namespace wm

using namespace wm;

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !windowClass->lpfnWndProc || windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0 ||
        windowClass->cbWndExtra > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Scanning one unit past the limit tells a name of exactly 256 from a longer one: a name of
    // 300 units stops at 257 and is refused.
    std::size_t length = WideLengthBounded(windowClass->lpszClassName, 257);
    if (length == 0 || length > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Lookup and insertion share one lock, so two threads cannot both register the same name.
    if (FindClassLocked(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto entry = std::make_shared<WindowClass>();
    entry->name.assign(windowClass->lpszClassName, length);
    entry->info = *windowClass;
    // These pointers belong to the caller and may not outlive the call; the name is kept in the
    // entry's own string, the menu name is not kept.
    entry->info.lpszClassName = nullptr;
    entry->info.lpszMenuName = nullptr;
    entry->instance = windowClass->hInstance;
    entry->atom = s.nextAtom++;
    s.classes.push_back(entry);
    return entry->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto entry = FindClassLocked(className);
    if (!entry) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A class stays registered while windows still use it.
    if (entry->liveWindows > 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.classes.erase(std::remove(s.classes.begin(), s.classes.end(), entry), s.classes.end());
    return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass) {
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto entry = FindClassLocked(className);
    if (!entry) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *windowClass = entry->info;
    windowClass->lpszClassName = className;  // the caller's own name, as the platform hands it back
    return TRUE;
}

int GetClassNameW(HWND window, LPWSTR buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = FindLocked(window);
    if (!w) {
        buffer[0] = 0;
        return 0;
    }
    WideCopy(buffer, static_cast<std::size_t>(capacity), std::u16string_view(w->windowClass->name));
    // Measured on the buffer, so a name cut to fit reports its cut length.
    return static_cast<int>(WideLength(buffer));
}
