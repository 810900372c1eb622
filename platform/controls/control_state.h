// Per-window state of a control or shell window class, owned here and found by window handle.
//
// A control's state is made when its window is created and freed when the window is destroyed. A program
// that subclasses a control may keep WM_DESTROY from it, so states of windows that no longer exist are also
// swept whenever a new one is made.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/types.h"
#include "platform/window/window.h"

namespace controls {

template <typename T>
class ControlStates {
public:
    T* Create(HWND window) { return Adopt(window, std::make_unique<T>()); }
    // Takes a state made before its window, so a window that cannot be set up is never created.
    T* Adopt(HWND window, std::unique_ptr<T> state) {
        std::lock_guard lock(mutex_);
        for (auto it = states_.begin(); it != states_.end();) {
            it = IsWindow(it->first) ? std::next(it) : states_.erase(it);
        }
        auto& slot = states_[window];
        slot = std::move(state);
        return slot.get();
    }
    // Null for a window that has no state (not of this class, or already destroyed).
    T* Find(HWND window) {
        std::lock_guard lock(mutex_);
        const auto it = states_.find(window);
        return it == states_.end() ? nullptr : it->second.get();
    }
    void Destroy(HWND window) {
        std::unique_ptr<T> gone;
        {
            std::lock_guard lock(mutex_);
            const auto it = states_.find(window);
            if (it == states_.end()) return;
            gone = std::move(it->second);
            states_.erase(it);
        }
    }

private:
    std::mutex mutex_;
    std::unordered_map<HWND, std::unique_ptr<T>> states_;
};

}  // namespace controls
