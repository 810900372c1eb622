// The camera screen of a device without a camera: a full-screen page saying so, left by a tap or a key.
#include "platform/shell/camera.h"

#include "platform/base/events.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell_internal.h"
#include "platform/window/modal.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace shell {

namespace {

constexpr const WCHAR* kCameraClass = u"CameraScreen";

LRESULT CameraProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* done = reinterpret_cast<bool*>(GetWindowLongPtrW(window, GWL_USERDATA));
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client{};
            GetClientRect(window, &client);
            controls::FillSolid(dc, client, RGB(0, 0, 0));
            DrawLabel(dc, u"No camera", client, RGB(255, 255, 255), DT_CENTER);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONUP:
        case WM_KEYDOWN:
        case WM_CLOSE:
            if (done) *done = true;
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

}  // namespace shell

using namespace shell;

HRESULT SHCameraCapture(SHCAMERACAPTURE* capture) {
    if (!capture || capture->cbSize != kSHCAMERACAPTURESize) return E_INVALIDARG;
    Event event("camera");
    event.Add("mode", static_cast<int>(capture->Mode)).Add("camera", false);
    if (!EnsureWindowClass(kCameraClass, CameraProcedure)) {
        event.Add("result", "failed").Write();
        return E_FAIL;
    }
    bool done = false;
    HWND owner = capture->hwndOwner && IsWindow(capture->hwndOwner) ? capture->hwndOwner : nullptr;
    const int top = TopBarHeight();
    HWND window =
        CreateWindowExW(0, kCameraClass, capture->pszTitle ? capture->pszTitle : u"Camera", WS_POPUP, 0, top,
                        ScreenWidth(), ScreenHeight() - top, owner, nullptr, nullptr, nullptr);
    if (!window) {
        event.Add("result", "failed").Write();
        return E_FAIL;
    }
    SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&done));
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    RunModalLoop(window, [&] { return done; });
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(window)) {
        SetWindowLongPtrW(window, GWL_USERDATA, 0);
        DestroyWindow(window);
    }
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    capture->szFile[0] = 0;
    event.Add("result", "cancelled").Write();
    return S_FALSE;
}
