// DefWindowProcW: what a window does with the messages its procedure leaves alone.
#include <algorithm>

#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"
#include "platform/window/screen.h"
#include "platform/window/window_state.h"

using namespace wm;

namespace {

inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTBORDER = 18;

// A null text clears the title, and a long one is cut at 32767 units. Only a top-level window's
// title is reported to the shell, with the lock still held.
LRESULT OnSetText(HWND handle, LPCWSTR text) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return FALSE;
    window->title = text ? std::u16string(text, WideLengthBounded(text, 32767)) : std::u16string();
    if (IsTopLevel(*window)) NotifyShellLocked();
    return TRUE;
}

LRESULT OnGetText(HWND handle, WPARAM capacity, LPWSTR buffer) {
    if (!buffer || capacity == 0) return 0;
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) {
        buffer[0] = 0;
        return 0;
    }
    WideCopy(buffer, capacity, std::u16string_view(window->title));
    // The count is that of the text actually copied, without the terminator, so it can be less
    // than what OnGetTextLength reports.
    return static_cast<LRESULT>(WideLength(buffer));
}

LRESULT OnGetTextLength(HWND handle) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    return window ? static_cast<LRESULT>(window->title.size()) : 0;
}

// The result tells the sender whether the background was erased: 1 after filling, 0 when the
// window is gone or its class has no brush.
LRESULT OnEraseBackground(HWND handle, HDC dc) {
    HBRUSH brush = nullptr;
    {
        // The lock covers only the lookup. GetClientRect takes the same non-recursive mutex, so
        // calling it from inside this block would deadlock.
        std::lock_guard<std::mutex> lock(S().mutex);
        Window* window = FindLocked(handle);
        if (!window) return 0;
        brush = window->windowClass->info.hbrBackground;
    }
    if (!brush) return 0;
    RECT client;
    GetClientRect(handle, &client);
    FillRect(dc, &client, brush);
    return 1;
}

void OnPaint(HWND handle) {
    PAINTSTRUCT paint;
    // Beginning and ending a paint without drawing validates the update region; otherwise WM_PAINT
    // would keep coming back for a window that ignores it.
    if (BeginPaint(handle, &paint)) EndPaint(handle, &paint);
}

// The frame: a one-pixel black border, the caption bar with the title, and empty scroll-bar wells that
// a control draws over in its own WM_NCPAINT.
void OnNcPaint(HWND handle) {
    RECT insets, window, client;
    DWORD style;
    std::u16string title;
    {
        // Everything the drawing needs is copied here, because the drawing calls run without the
        // lock and the window pointer must not be used after it is released.
        std::lock_guard<std::mutex> lock(S().mutex);
        Window* w = FindLocked(handle);
        if (!w) return;
        insets = NonClientInsetsLocked(*w);
        window = WindowRectOnScreenLocked(*w);
        client = ClientRectOnScreenLocked(*w);
        style = w->style;
        title = w->title;
    }
    if (!insets.left && !insets.top && !insets.right && !insets.bottom) return;
    const int width = window.right - window.left, height = window.bottom - window.top;
    // Both rectangles are in screen coordinates, but the window DC starts at the window's own
    // corner. With the window at x 100 and its client area at x 101, the client's left edge
    // becomes 1.
    client = RectOffset(client, -window.left, -window.top);
    HDC dc = GetWindowDC(handle);
    if (!dc) return;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The top inset also holds the caption, so the smaller of left and top is the bare border:
    // insets of 1 and 25 give a frame of 1.
    const int frame = (style & (WS_BORDER | WS_DLGFRAME)) ? std::min(insets.left, insets.top) : 0;
    if (frame > 0) {
        RECT edges[] = {{0, 0, width, frame},
                        {0, height - frame, width, height},
                        {0, 0, frame, height},
                        {width - frame, 0, width, height}};
        for (const RECT& edge : edges) FillRect(dc, &edge, black);
    }
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a
    // plain test would draw a caption on a window that only has a border.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        RECT caption{frame, frame, width - frame, client.top};
        FillRect(dc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        RECT text{caption.left + 4 * ScreenScale(), caption.top, caption.right, caption.bottom};
        DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (style & WS_VSCROLL) {
        RECT well{client.right, client.top, width - frame, client.bottom};
        FillRect(dc, &well, GetSysColorBrush(COLOR_SCROLLBAR));
    }
    if (style & WS_HSCROLL) {
        // This well runs on to the right frame, so it also fills the corner below the vertical
        // well when both bars are present.
        RECT well{client.left, client.bottom, width - frame, height - frame};
        FillRect(dc, &well, GetSysColorBrush(COLOR_SCROLLBAR));
    }
    ReleaseDC(handle, dc);
}

LRESULT OnNcHitTest(HWND handle, LPARAM lParam) {
    // The words hold signed screen coordinates. Going through SHORT keeps positions left of or
    // above the origin negative: 0xFFFF becomes -1, not 65535.
    POINT point{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = FindLocked(handle);
    if (!w) return HTNOWHERE;
    RECT window = WindowRectOnScreenLocked(*w);
    RECT client = ClientRectOnScreenLocked(*w);
    if (!RectContains(window, point)) return HTNOWHERE;
    if (RectContains(client, point)) return HTCLIENT;
    // The client area is already ruled out here. With both scroll bars, the corner between them
    // matches neither test, since each also demands that the point lie within the client's extent
    // on the other axis, and it ends as HTBORDER.
    if ((w->style & WS_VSCROLL) && point.x >= client.right && point.y < client.bottom) return HTVSCROLL;
    if ((w->style & WS_HSCROLL) && point.y >= client.bottom && point.x < client.right) return HTHSCROLL;
    if ((w->style & WS_CAPTION) == WS_CAPTION && point.y < client.top) return HTCAPTION;
    return HTBORDER;
}

// Derives WM_SIZE and WM_MOVE from the position change, so a procedure that handles
// WM_WINDOWPOSCHANGED without passing it on gets neither from here. SetWindowPosOnOwner adds
// SWP_NOSIZE or SWP_NOMOVE when the size or place stayed the same, which suppresses the matching
// message.
void OnWindowPosChanged(HWND handle, const WINDOWPOS* position) {
    if (!position) return;
    if (!(position->flags & SWP_NOSIZE)) {
        RECT client;
        GetClientRect(handle, &client);
        SendMessageW(handle, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    if (!(position->flags & SWP_NOMOVE)) {
        POINT origin{0, 0};
        ClientToScreen(handle, &origin);
        // WM_MOVE carries the client area's origin, relative to the parent's client area for a
        // child and to the screen for other windows.
        HWND parent = (GetWindowLongW(handle, GWL_STYLE) & WS_CHILD) ? GetParent(handle) : nullptr;
        if (parent) ScreenToClient(parent, &origin);
        SendMessageW(handle, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
}

LRESULT OnControlColour(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // The returned brush is what the control paints its background with, so it matches the
    // background colour just set for the text.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_ERASEBKGND: return OnEraseBackground(window, reinterpret_cast<HDC>(wParam));
        case WM_PAINT: OnPaint(window); return 0;
        case WM_NCPAINT: OnNcPaint(window); return 0;
        case WM_NCHITTEST: return OnNcHitTest(window, lParam);
        case WM_SETTEXT: return OnSetText(window, reinterpret_cast<LPCWSTR>(lParam));
        case WM_GETTEXT: return OnGetText(window, wParam, reinterpret_cast<LPWSTR>(lParam));
        case WM_GETTEXTLENGTH: return OnGetTextLength(window);
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
            return 0;
        case WM_CANCELMODE:
            // Capture held by another window is left alone.
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return OnControlColour(reinterpret_cast<HDC>(wParam));
        default: return 0;
    }
}
