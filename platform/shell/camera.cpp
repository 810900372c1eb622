// The camera screen of a device without a camera: a full-screen page saying so, left by a tap or a key.
#include "platform/shell/camera.h"

#include "platform/base/events.h"
#include "platform/controls/control_state.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell_internal.h"
#include "platform/window/modal.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace shell {

namespace {

constexpr const WCHAR* kCameraClass = u"CameraScreen";

// One per camera window, held in Screens() from its creation until WM_NCDESTROY; done is what ends
// the modal loop.
struct CameraScreen {
    bool done = false;
};

controls::ControlStates<CameraScreen>& Screens() {
    static controls::ControlStates<CameraScreen> screens;
    return screens;
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    controls::FillSolid(dc, client, RGB(0, 0, 0));
    DrawLabel(dc, u"No camera", client, RGB(255, 255, 255), DT_CENTER);
    EndPaint(window, &paint);
}

// Only marks the screen as done. SHCameraCapture destroys the window itself once its loop has
// ended, so the owner can be enabled first.
void Leave(HWND window) {
    if (CameraScreen* screen = Screens().Find(window)) screen->done = true;
}

LRESULT CameraProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: Paint(window); return 0;
        // Claims the erase as done, because Paint covers the whole client area anyway.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONUP: Leave(window); return 0;
        case WM_KEYDOWN: Leave(window); return 0;
        case WM_CLOSE: Leave(window); return 0;
        case WM_NCDESTROY: Screens().Destroy(window); return DefWindowProcW(window, message, wParam, lParam);
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

}  // namespace shell

using namespace shell;

HRESULT SHCameraCapture(SHCAMERACAPTURE* capture) {
    // A refused record returns before the event is made, so nothing is logged for it.
    if (!capture || capture->cbSize != kSHCAMERACAPTURESize) return E_INVALIDARG;
    Event event("camera");
    event.Add("mode", static_cast<int>(capture->Mode)).Add("camera", false);
    if (!EnsureWindowClass(kCameraClass, CameraProcedure)) {
        event.Add("result", "failed").Write();
        return E_FAIL;
    }
    // An owner handle that is no longer a window counts as no owner, and the screen opens without
    // one.
    HWND owner = capture->hwndOwner && IsWindow(capture->hwndOwner) ? capture->hwndOwner : nullptr;
    const int top = TopBarHeight();
    HWND window =
        CreateWindowExW(0, kCameraClass, capture->pszTitle ? capture->pszTitle : u"Camera", WS_POPUP, 0, top,
                        ScreenWidth(), ScreenHeight() - top, owner, nullptr, nullptr, nullptr);
    if (!window) {
        event.Add("result", "failed").Write();
        return E_FAIL;
    }
    const CameraScreen* screen = Screens().Create(window);
    // An owner that was already disabled must stay so afterwards; only one disabled here is
    // enabled again.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    // IsWindow has to be tested first: screen points to state that is freed with the window.
    RunModalLoop(window, [&] { return !IsWindow(window) || screen->done; });
    // The owner is enabled before the screen is destroyed, since a disabled window cannot take
    // over the activation and another program's window might come forward instead.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(window)) DestroyWindow(window);
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    // With no picture taken the path is made empty; the earlier failure returns leave it
    // untouched.
    capture->szFile[0] = 0;
    event.Add("result", "cancelled").Write();
    return S_FALSE;
}
