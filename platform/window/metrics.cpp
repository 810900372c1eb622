// System metrics, cursors and the beep.
#include "platform/base/events.h"
#include "platform/window/screen.h"
#include "platform/window/window_overview.h"
#include "platform/window/window_state.h"

namespace {

// Cursors are fixed handles: the platform's two shapes, never freed.
HCURSOR CursorHandle(int id) {
    // The same id gives the same handle each time, 32512 becoming 0x7F007F00, so cursors can be
    // compared by value.
    return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x7F000000 + id));
}

}  // namespace

// Most sizes grow with the screen scale: at scale 2 a caption is 52 pixels and a scroll bar 26.
// Borders and edges stay at 1 and 2 pixels at every scale, and an index not listed gives 0.
int GetSystemMetrics(int index) {
    const int scale = ScreenScale();
    switch (index) {
        case SM_CXSCREEN: return ScreenWidth();
        case SM_CYSCREEN: return ScreenHeight();
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB: return 13 * scale;
        case SM_CYCAPTION:
        case SM_CYMENU: return 26 * scale;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return scale;
        case SM_CXEDGE:
        case SM_CYEDGE: return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32 * scale;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16 * scale;
        case SM_CXFULLSCREEN: return ScreenWidth();
        // The usable height leaves out the top bar.
        case SM_CYFULLSCREEN: return ScreenHeight() - TopBarHeight();
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return 4 * scale;
        case SM_CXICONSPACING:
        case SM_CYICONSPACING: return 64 * scale;
        default: return 0;
    }
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    // The predefined names are integer ids cast to pointers, so the pointer itself is compared and
    // never read as text.
    if (name == IDC_ARROW) return CursorHandle(32512);
    if (name == IDC_WAIT) return CursorHandle(32514);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

// There is one cursor for all threads. The previous one is returned so that a caller can restore
// it afterwards.
HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> lock(wm::S().mutex);
    HCURSOR old = wm::S().cursor;
    wm::S().cursor = cursor;
    return old;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> lock(wm::S().mutex);
    return wm::S().cursor;
}

bool WaitCursorShown() {
    // GetCursor takes the lock itself; holding it here as well would deadlock.
    return GetCursor() == CursorHandle(32514);
}

BOOL MessageBeep(UINT type) {
    // The beep is only written as an event carrying its type.
    Event("beep").Add("type", static_cast<long long>(type)).Write();
    return TRUE;
}
