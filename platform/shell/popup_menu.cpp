// Tracking a pop-up menu: each open level is a bordered window of its own; one modal loop takes every key
// and stylus message of the thread until an item is chosen or the menu is dismissed.
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_model.h"
#include "platform/shell/shell_internal.h"
#include "platform/window/modal.h"
#include "platform/window/screen.h"

namespace shell {

namespace {

constexpr const WCHAR* kPopupClass = u"PopupMenu";

// The first level's window while a menu is being tracked, otherwise null. It doubles as the mark
// that refuses a second menu at the same time.
std::atomic<HWND> trackedWindow{nullptr};

struct Metrics {
    int row;        // an item's height
    int separator;  // a separator's height
    int gutter;     // the check-mark column, and the arrow column on the right
    int arrowRow;   // the scroll rows of a menu taller than the screen
};

Metrics MenuMetrics() {
    const int s = Scale();
    return {SystemLineHeight() + 6 * s, 7 * s, 14 * s, 12 * s};
}

// One open menu. Its items are a copy taken when it opened, so checks or text changed afterwards
// do not show in it; selected and first are indexes into that copy, and selected is -1 for none.
struct Level {
    HMENU menu = nullptr;
    std::vector<MenuItemView> items;
    HWND window = nullptr;
    RECT rect{};  // screen
    int selected = -1;
    int first = 0;  // first item shown when the menu scrolls
    bool scrolls = false;
};

int HeightOf(const MenuItemView& item, const Metrics& m) {
    return item.Separator() ? m.separator : m.row;
}

// Greyed items can be selected, by key or stylus, but Choose and OpenSelected refuse to act on
// them.
bool Selectable(const MenuItemView& item) {
    return !item.Separator();
}

// The item rectangles in the level's window (client = window: the pop-up has no frame of the manager's).
// Items scrolled away or below the visible part get an empty rectangle.
std::vector<RECT> ItemRects(const Level& level, const Metrics& m) {
    const int width = level.rect.right - level.rect.left;
    const int height = level.rect.bottom - level.rect.top;
    // One pixel on each side is the border, and a scrolling level also gives up a row at the top
    // and bottom for the arrows. With a height of 320 and arrow rows of 12, items get 13 to 307.
    const int top = 1 + (level.scrolls ? m.arrowRow : 0);
    const int bottom = height - 1 - (level.scrolls ? m.arrowRow : 0);
    std::vector<RECT> rects(level.items.size(), RECT{0, 0, 0, 0});
    int y = top;
    for (std::size_t i = static_cast<std::size_t>(level.first); i < level.items.size(); ++i) {
        const int h = HeightOf(level.items[i], m);
        // An item that does not fit whole is left out together with those after it, so there are
        // no cut-off rows to paint or hit.
        if (y + h > bottom) break;
        rects[i] = {1, y, width - 1, y + h};
        y += h;
    }
    return rects;
}

// Keeps the open levels from the first menu at the front to the deepest sub-menu at the back; the
// back one takes the keys and holds the capture. Levels are held by pointer, so a reference to one
// stays good when opening a sub-menu makes the vector grow. Handlers do not leave the modal loop
// themselves: they set done_, and the loop asks Running.
class Tracker {
public:
    Tracker(HWND owner, const Metrics& metrics) : owner_(owner), m_(metrics) {}
    ~Tracker() {
        while (!levels_.empty()) CloseDeepest();
    }

    bool Open(HMENU menu, POINT at, UINT flags, int parentIndex);
    bool Running() const { return !done_ && !levels_.empty(); }
    bool Handle(MSG* message);
    UINT Chosen() const { return chosen_; }
    void Dismiss() { done_ = true; }
    HWND FirstWindow() const { return levels_.empty() ? nullptr : levels_.front()->window; }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Paint(HWND window, const Level& level);
    void OnKey(WPARAM key);
    void OnStylus(UINT message, POINT point);
    void Move(int step);
    void OpenSelected(bool selectFirst);
    void Choose(Level& level, int index);
    void CloseDeepest();
    void Redraw(const Level& level) { InvalidateRect(level.window, nullptr, FALSE); }
    void KeepVisible(Level& level);
    Level* LevelAt(POINT point, std::size_t* depth);
    const Level* LevelOf(HWND window) const;

    HWND owner_;
    Metrics m_;
    std::vector<std::unique_ptr<Level>> levels_;
    bool done_ = false;
    // True from a press until the stylus lifts; moves change the selection only in between.
    bool pressed_ = false;
    // The chosen item's command; 0 means that nothing was chosen.
    UINT chosen_ = 0;
};

bool Tracker::Open(HMENU menu, POINT at, UINT flags, int parentIndex) {
    if (owner_ && IsWindow(owner_)) {
        // The owner is told before the items are copied, so that checks and greying it sets in
        // answer appear in this pop-up. Copying first would show the old state.
        SendMessageW(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                     MAKELPARAM(static_cast<WORD>(std::max(parentIndex, 0)), 0));
    }
    auto items = MenuItemsOf(menu);
    // The owner may have destroyed the menu while handling the message, so the handle can be gone
    // by now even if it was checked earlier.
    if (!items) return false;
    auto level = std::make_unique<Level>();
    level->menu = menu;
    level->items = std::move(*items);
    const int s = Scale();
    int textWidth = 0;
    int content = 0;
    for (const MenuItemView& item : level->items) {
        if (!item.Separator()) textWidth = std::max(textWidth, SystemTextWidth(item.text));
        content += HeightOf(item, m_);
    }
    const int screenW = ScreenWidth();
    const int screenH = ScreenHeight();
    // Text, a gutter on each side, two border pixels and some padding, at least 60 and at most the
    // screen's width. At scale 1, a text of 50 gives 50 + 28 + 2 + 4 = 84, while a text of 10
    // gives 44 and is widened to 60.
    int width = std::min(std::max(textWidth + 2 * m_.gutter + 2 + 4 * s, 60 * s), screenW);
    int height = content + 2;
    // A menu without items still gets one blank row, so there is something to see and to dismiss.
    if (level->items.empty()) height = m_.row + 2;
    if (height > screenH) {
        level->scrolls = true;
        height = screenH;
    }
    int x = at.x;
    int y = at.y;
    // The flags say which point of the menu lies at the given position: with TPM_BOTTOMALIGN the
    // menu ends at y and stands above it.
    if (flags & TPM_CENTERALIGN) {
        x -= width / 2;
    } else if (flags & TPM_RIGHTALIGN) {
        x -= width;
    }
    if (flags & TPM_VCENTERALIGN) {
        y -= height / 2;
    } else if (flags & TPM_BOTTOMALIGN) {
        y -= height;
    }
    // This level is not in the list yet, so the back one is its parent. With the parent's left
    // edge at 150, a width of 80 and scale 1, x becomes 150 - 80 + 2 = 72, which overlaps the
    // parent by 2 pixels.
    if (!levels_.empty() && x + width > screenW) {
        // A sub-menu that does not fit on the right of its item opens on the left of its parent.
        x = levels_.back()->rect.left - width + 2 * s;
    }
    // Width and height were limited to the screen above, so the upper bounds here cannot fall
    // below 0, which std::clamp needs.
    x = std::clamp(x, 0, screenW - width);
    y = std::clamp(y, 0, screenH - height);
    level->rect = {x, y, x + width, y + height};
    // The tracker travels as the creation parameter, where Procedure picks it up. Until the level
    // is pushed, LevelOf does not find this window and its messages get default handling.
    level->window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP, x, y, width,
                                    height, owner_, nullptr, nullptr, this);
    if (!level->window) return false;
    ShowWindow(level->window, SW_SHOWNA);
    levels_.push_back(std::move(level));
    // With the capture, stylus messages outside the menu arrive too, which is how a tap elsewhere
    // can dismiss it. The update has to follow the push, since painting looks the level up in the
    // list.
    SetCapture(levels_.back()->window);
    UpdateWindow(levels_.back()->window);
    return true;
}

// The tracker owns the windows of its levels, so a level is found among them rather than kept in its window.
const Level* Tracker::LevelOf(HWND window) const {
    for (const auto& level : levels_) {
        if (level->window == window) return level.get();
    }
    return nullptr;
}

void Tracker::CloseDeepest() {
    // The level leaves the list before its window is destroyed, so messages sent during the
    // destruction no longer find it.
    std::unique_ptr<Level> level = std::move(levels_.back());
    levels_.pop_back();
    // The window may already be gone, because destroying the owner destroys the windows it owns.
    if (IsWindow(level->window)) DestroyWindow(level->window);
    if (!levels_.empty()) {
        SetCapture(levels_.back()->window);
        Redraw(*levels_.back());
    }
}

void Tracker::KeepVisible(Level& level) {
    if (!level.scrolls || level.selected < 0) return;
    // Going up, the selected item becomes the first one shown. Going down, the loop below drops
    // items from the top one at a time until the selected item gets a rectangle, and it stops at
    // the latest when that item is itself the first.
    if (level.selected < level.first) level.first = level.selected;
    for (;;) {
        const RECT r = ItemRects(level, m_)[static_cast<std::size_t>(level.selected)];
        if (r.bottom > r.top || level.first >= level.selected) break;
        ++level.first;
    }
}

void Tracker::Move(int step) {
    Level& level = *levels_.back();
    const int count = static_cast<int>(level.items.size());
    if (count == 0) return;
    int index = level.selected;
    // Steps with wrap-around and passes over separators; with 3 items, going up from 0 gives (0 -
    // 1 + 3) % 3 = 2. With no selection it starts at the first or the last item. The limit on
    // tries ends the search in a menu made of separators only.
    for (int tries = 0; tries < count; ++tries) {
        if (index < 0) {
            index = step > 0 ? 0 : count - 1;
        } else {
            index = (index + step + count) % count;
        }
        if (Selectable(level.items[static_cast<std::size_t>(index)])) {
            level.selected = index;
            KeepVisible(level);
            Redraw(level);
            return;
        }
    }
}

void Tracker::OpenSelected(bool selectFirst) {
    Level& level = *levels_.back();
    if (level.selected < 0) return;
    const MenuItemView& item = level.items[static_cast<std::size_t>(level.selected)];
    if (!item.popup || item.Inactive()) return;
    const RECT r = ItemRects(level, m_)[static_cast<std::size_t>(level.selected)];
    // The pixel taken off the top makes up for the sub-menu's own border, so its first item lines
    // up with the item that opened it, unless the screen edge or scrolling shifts it.
    const POINT at{level.rect.right - 2 * Scale(), level.rect.top + r.top - 1};
    const int parentIndex = level.selected;
    // After a successful Open the new level is at the back, so Move(1) selects in the sub-menu and
    // not in its parent.
    if (Open(item.popup, at, TPM_LEFTALIGN | TPM_TOPALIGN, parentIndex) && selectFirst) Move(1);
}

void Tracker::Choose(Level& level, int index) {
    const MenuItemView& item = level.items[static_cast<std::size_t>(index)];
    if (item.Separator() || item.Inactive()) return;
    if (item.popup) {
        // OpenSelected works on the deepest level's selection, so this level has to hold the
        // selection and become the deepest first.
        level.selected = index;
        while (levels_.back().get() != &level) CloseDeepest();
        OpenSelected(false);
        return;
    }
    // Only records the choice; TrackPopupMenuEx delivers it after the loop has ended and the
    // windows are gone.
    chosen_ = item.id;
    done_ = true;
}

void Tracker::OnKey(WPARAM key) {
    Level& level = *levels_.back();
    switch (key) {
        case VK_UP: Move(-1); break;
        case VK_DOWN: Move(1); break;
        case VK_RIGHT: OpenSelected(true); break;
        // Goes back one level, but does not close the first menu.
        case VK_LEFT:
            if (levels_.size() > 1) CloseDeepest();
            break;
        case VK_RETURN:
            if (level.selected >= 0) {
                const MenuItemView& item = level.items[static_cast<std::size_t>(level.selected)];
                if (item.popup) {
                    OpenSelected(true);
                } else {
                    Choose(level, level.selected);
                }
            }
            break;
        // These keys dismiss the whole menu with no choice, however many levels are open.
        case VK_ESCAPE:
        case VK_BACK:
        case VK_F1:
        case VK_F2: done_ = true; break;
        default: break;
    }
}

Level* Tracker::LevelAt(POINT point, std::size_t* depth) {
    // Goes from the deepest level outwards, because a sub-menu overlaps its parent and the one on
    // top has to win.
    for (std::size_t i = levels_.size(); i-- > 0;) {
        if (PointIn(levels_[i]->rect, point)) {
            *depth = i;
            return levels_[i].get();
        }
    }
    return nullptr;
}

void Tracker::OnStylus(UINT message, POINT point) {
    std::size_t depth = 0;
    Level* level = LevelAt(point, &depth);
    const bool down = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    if (down) pressed_ = true;
    if (!level) {
        if (down) done_ = true;  // a tap outside every level dismisses the menu
        if (message == WM_LBUTTONUP) pressed_ = false;
        return;
    }
    const POINT local{point.x - level->rect.left, point.y - level->rect.top};
    const int height = level->rect.bottom - level->rect.top;
    // A press on an arrow row scrolls by one item and stops there, leaving the selection and any
    // open sub-menu as they are. The clamp keeps at least the last item as the first one shown.
    if (level->scrolls && down && (local.y < 1 + m_.arrowRow || local.y >= height - 1 - m_.arrowRow)) {
        const bool upward = local.y < 1 + m_.arrowRow;
        level->first = std::clamp(level->first + (upward ? -1 : 1), 0,
                                  std::max(static_cast<int>(level->items.size()) - 1, 0));
        Redraw(*level);
        return;
    }
    const std::vector<RECT> rects = ItemRects(*level, m_);
    int hit = -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (PointIn(rects[i], local)) hit = static_cast<int>(i);
    }
    if (down) {
        while (levels_.size() > depth + 1) CloseDeepest();
        // A press on a separator or on the border clears the selection.
        level->selected = hit >= 0 && Selectable(level->items[static_cast<std::size_t>(hit)]) ? hit : -1;
        Redraw(*level);
        // Sub-menus open on the press, while plain items wait for the stylus to lift. OpenSelected
        // uses the deepest level, which is this one now that those above it are closed.
        if (hit >= 0 && level->items[static_cast<std::size_t>(hit)].popup) OpenSelected(false);
    } else if (message == WM_MOUSEMOVE && pressed_ && depth + 1 == levels_.size()) {
        const int selected = hit >= 0 && Selectable(level->items[static_cast<std::size_t>(hit)]) ? hit : -1;
        if (selected != level->selected) {
            level->selected = selected;
            Redraw(*level);
        }
    } else if (message == WM_LBUTTONUP) {
        pressed_ = false;
        // Chooses only if the stylus lifts over the selected item. Sliding off before lifting
        // cancels, and the lift that belongs to the tap which opened the menu does nothing, as
        // nothing is selected yet.
        if (hit >= 0 && hit == level->selected && !level->items[static_cast<std::size_t>(hit)].popup)
            Choose(*level, hit);
    }
}

// True means that the message is used up. Key releases and characters are swallowed without
// effect, so the window with the focus does not get halves of key presses made in the menu.
bool Tracker::Handle(MSG* message) {
    switch (message->message) {
        case WM_KEYDOWN: OnKey(message->wParam); return true;
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        // Uses the message's screen position, because the client coordinates in lParam refer to
        // the capturing window while the point may lie in another level.
        case WM_LBUTTONUP: OnStylus(message->message, message->pt); return true;
        case WM_CANCELMODE:
            // Only a cancel addressed to the first level's window ends the menu; one for another
            // window is handled as usual.
            if (message->hwnd == FirstWindow()) {
                done_ = true;
                return true;
            }
            return false;
        default: return false;
    }
}

void Tracker::Paint(HWND window, const Level& level) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    const RECT whole{0, 0, level.rect.right - level.rect.left, level.rect.bottom - level.rect.top};
    const RECT inside = controls::DrawPopupFrame(dc, whole, GetSysColor(COLOR_MENU));
    const std::vector<RECT> rects = ItemRects(level, m_);
    const int s = Scale();
    for (std::size_t i = 0; i < level.items.size(); ++i) {
        const RECT r = rects[i];
        // An empty rectangle marks an item that is scrolled out of view.
        if (r.bottom <= r.top) continue;
        const MenuItemView& item = level.items[i];
        if (item.Separator()) {
            const int mid = (r.top + r.bottom) / 2;
            controls::FillSolid(dc, {r.left + 2 * s, mid, r.right - 2 * s, mid + 1},
                                GetSysColor(COLOR_GRAYTEXT));
            continue;
        }
        const bool selected = static_cast<int>(i) == level.selected;
        if (selected) controls::FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        // The inactive colour comes first, so a greyed item stays grey even on the highlight bar.
        const COLORREF ink = item.Inactive() ? GetSysColor(COLOR_GRAYTEXT)
                             : selected      ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                             : GetSysColor(COLOR_MENUTEXT);
        if (item.flags & MF_CHECKED) DrawTick(dc, {r.left, r.top, r.left + m_.gutter, r.bottom}, ink);
        DrawLabel(dc, item.text, {r.left + m_.gutter, r.top, r.right - m_.gutter, r.bottom}, ink, DT_LEFT);
        if (item.popup) {
            controls::DrawArrowGlyph(dc, {r.right - m_.gutter, r.top, r.right, r.bottom},
                                     controls::ArrowDirection::Right, ink);
        }
    }
    if (level.scrolls) {
        const COLORREF ink = GetSysColor(COLOR_MENUTEXT);
        controls::DrawArrowGlyph(dc, {inside.left, inside.top, inside.right, inside.top + m_.arrowRow},
                                 controls::ArrowDirection::Up, ink);
        controls::DrawArrowGlyph(dc, {inside.left, inside.bottom - m_.arrowRow, inside.right, inside.bottom},
                                 controls::ArrowDirection::Down, ink);
    }
    EndPaint(window, &paint);
}

LRESULT Tracker::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // WM_NCCREATE brings the creation parameter; it is kept in the window's extra bytes at
        // offset 0, which the window class has to reserve. Messages that come before it find a
        // null tracker and fall through to the default.
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* tracker = reinterpret_cast<Tracker*>(GetWindowLongPtrW(window, 0));
    const Level* level = tracker ? tracker->LevelOf(window) : nullptr;
    if (message == WM_ERASEBKGND) return 1;  // painting covers every pixel
    if (message == WM_PAINT && level) {
        tracker->Paint(window, *level);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND TrackedMenuWindow() {
    return trackedWindow.load();
}

}  // namespace shell

using namespace shell;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
    if (params && params->cbSize != kTPMPARAMSSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Refuses a dead menu or owner, and a second menu while one is being tracked, for instance
    // when a handler run by the modal loop asks for one.
    if (!IsMenuHandle(menu) || (owner && !IsWindow(owner)) || TrackedMenuWindow() ||
        !EnsureWindowClass(kPopupClass, Tracker::Procedure)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT chosen = 0;
    {
        // The block ends the tracker's life before the result is delivered: its destructor closes
        // the levels from the deepest up, so the pop-ups are off the screen when the owner learns
        // of the command.
        Tracker tracker(owner, MenuMetrics());
        if (!tracker.Open(menu, POINT{x, y}, flags, 0)) return FALSE;
        trackedWindow = tracker.FirstWindow();
        // The loop also ends when the owner is destroyed, as there is then no one left to receive
        // a choice.
        RunModalLoop(
            nullptr, [&] { return !tracker.Running() || (owner && !IsWindow(owner)); },
            [&](MSG* message) { return tracker.Handle(message); });
        trackedWindow = nullptr;
        chosen = tracker.Chosen();
    }
    ReleaseCapture();
    // The command itself is the result here and nothing is posted; 0 means dismissed without a
    // choice.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen != 0 && owner && IsWindow(owner)) {
        // Posted and not sent, so the owner handles the command after this call has returned. A
        // menu dismissed without a choice posts nothing, yet the call still returns TRUE.
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    }
    return TRUE;
}
