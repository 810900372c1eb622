// Keeping a window's focus across activation, as the phone's shell does for every program window.
#include "platform/shell/activation.h"

#include "platform/shell/sip.h"

BOOL SHInitExtraControls() {
    // The shell's windows register their classes when first made; nothing has to happen in advance.
    return TRUE;
}

BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM /*lParam*/, SHACTIVATEINFO* info,
                        DWORD /*flags*/) {
    if (!info || info->cbSize != kSHACTIVATEINFOSize || !IsWindow(window)) return FALSE;
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && (focus == window || IsChild(window, focus))) info->hwndLastFocus = focus;
        info->flags = SipIsOpen() ? (info->flags | SHAI_SIPUP) : (info->flags & ~SHAI_SIPUP);
        info->flags &= ~SHAI_ACTIVE;
        return TRUE;
    }
    info->flags |= SHAI_ACTIVE;
    HWND last = info->hwndLastFocus;
    if (last && IsWindow(last) && IsChild(window, last) && IsWindowVisible(last) && IsWindowEnabled(last)) {
        SetFocus(last);
    }
    return TRUE;
}
