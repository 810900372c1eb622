// Tap-and-hold recognition, of the stylus or of the action key, with its own modal loop on the device clock,
// and the ring of dots the phone shows while it is held.
#include "platform/shell/gesture.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell_internal.h"
#include "platform/window/input.h"
#include "platform/window/modal.h"

namespace shell {

namespace {

constexpr int kDots = 8;
constexpr int kRingRadius = 12;  // pixels at 96 dpi
constexpr int kDotSize = 3;

// The feedback drawn straight on the screen. When it goes, the windows paint what is under it afresh:
// pixels saved when the stylus went down would be stale once the window beneath repainted meanwhile
// (a list row that turned selected, say).
class HoldRing {
public:
    explicit HoldRing(POINT centre) : centre_(centre) { screen_ = GetDC(nullptr); }
    ~HoldRing() {
        if (shown_ > 0) InvalidateRect(nullptr, nullptr, FALSE);
        ReleaseDC(nullptr, screen_);
    }
    HoldRing(const HoldRing&) = delete;
    HoldRing& operator=(const HoldRing&) = delete;

    // Shows the first dots of the ring in proportion to how much of the hold time has passed.
    void Show(DWORD elapsed, DWORD total) {
        const int wanted =
            total == 0 ? kDots : static_cast<int>(std::min<DWORD>(elapsed * kDots / total, kDots));
        const int s = Scale();
        const COLORREF ink = GetSysColor(COLOR_HIGHLIGHT);
        for (; shown_ < wanted; ++shown_) {
            const double angle = -M_PI / 2 + shown_ * 2 * M_PI / kDots;
            const int x = centre_.x + static_cast<int>(std::lround(std::cos(angle) * kRingRadius * s));
            const int y = centre_.y + static_cast<int>(std::lround(std::sin(angle) * kRingRadius * s));
            const int half = kDotSize * s / 2;
            controls::FillSolid(screen_,
                                {x - half, y - half, x - half + kDotSize * s, y - half + kDotSize * s}, ink);
        }
    }

private:
    POINT centre_;
    HDC screen_ = nullptr;
    int shown_ = 0;
};

enum class Outcome { Tracking, Released, Moved, Held };

}  // namespace

}  // namespace shell

using namespace shell;

DWORD SHRecognizeGesture(SHRGINFO* info) {
    if (!info || info->cbSize != kSHRGINFOSize || !IsWindow(info->hwndClient)) return 0;
    POINT down = info->ptDown;
    ClientToScreen(info->hwndClient, &down);
    // Stillness is judged where the stylus really is: a caller may hand over a child's point with its parent
    // as the client, and the ring then stands where it was told while a steady hand still holds.
    POINT anchor = down;
    GetCursorPos(&anchor);
    // Called for the action key rather than the stylus, the hold is of the key: lifting it releases.
    const bool byActionKey = GetKeyState(VK_ACTION) < 0;
    const DWORD start = GetTickCount();
    const DWORD holdTime = TapAndHoldTime();
    const int slop = kTapAndHoldSlop * Scale();
    const UINT_PTR holdTimer = SetTimer(nullptr, 0, holdTime, nullptr);
    const UINT_PTR ringTimer = SetTimer(nullptr, 0, std::max<DWORD>(holdTime / kDots, 10), nullptr);
    Outcome outcome = Outcome::Tracking;
    {
        HoldRing ring(down);
        RunModalLoop(
            nullptr, [&] { return outcome != Outcome::Tracking || !IsWindow(info->hwndClient); },
            [&](MSG* message) {
                switch (message->message) {
                    case WM_TIMER:
                        if (message->hwnd != nullptr) return false;
                        if (message->wParam == holdTimer) {
                            outcome = Outcome::Held;
                        } else if (message->wParam == ringTimer) {
                            ring.Show(GetTickCount() - start, holdTime);
                        } else {
                            return false;
                        }
                        return true;
                    case WM_MOUSEMOVE:
                        if (!byActionKey && (std::abs(message->pt.x - anchor.x) > slop ||
                                             std::abs(message->pt.y - anchor.y) > slop))
                            outcome = Outcome::Moved;
                        return false;
                    case WM_KEYUP:
                        if (byActionKey && message->wParam == VK_ACTION) outcome = Outcome::Released;
                        return false;
                    case WM_LBUTTONUP:
                    case WM_LBUTTONDOWN: outcome = Outcome::Released; return false;
                    default: return false;
                }
            });
    }
    KillTimer(nullptr, holdTimer);
    KillTimer(nullptr, ringTimer);
    if (outcome != Outcome::Held) return 0;
    if (!(info->dwFlags & SHRG_RETURNCMD)) {
        HWND target = (info->dwFlags & SHRG_NOTIFYPARENT) ? GetParent(info->hwndClient) : info->hwndClient;
        NMRGINFO notice{};
        notice.hdr.hwndFrom = info->hwndClient;
        notice.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(info->hwndClient));
        notice.hdr.code = GN_CONTEXTMENU;
        notice.ptAction = down;
        if (target) SendMessageW(target, WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
    }
    return GN_CONTEXTMENU;
}
