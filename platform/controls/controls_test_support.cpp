/*
 * Gives each test a screen and a parent window, feeds input in at the device end and runs the
 * message queue until it is empty. What the controls send to the parent passes through a static
 * window procedure to the current fixture, which answers it and appends a record for the test to
 * examine. Only one fixture can be current at a time, and it must be set before the parent window
 * is created.
 */
#include "platform/controls/controls_test_support.h"

#include "platform/base/wide.h"
#include "platform/controls/listview.h"

namespace controls_test {

// The window procedure is static, so this is how it reaches the running test; null between tests.
ControlsTest* ControlsTest::current_ = nullptr;

namespace {
constexpr const WCHAR* kParentClass = u"ControlsTestParent";
}

void ControlsTest::SetUp() {
    SetManualClock(true);
    CreateScreen(240, 320, 32);  // exact colours for pixel checks
    RegisterCommonControls();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ParentProcedure;
    windowClass.lpszClassName = kParentClass;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&windowClass);
    // Set before the window is created, because CreateWindowExW already sends messages to
    // ParentProcedure.
    current_ = this;
    parent_ = CreateWindowExW(0, kParentClass, u"Parent", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    Pump();
}

void ControlsTest::TearDown() {
    // A test may have destroyed the parent itself. The window has to go before its class, as a
    // class with living windows cannot be unregistered, and current_ is cleared last so that
    // messages sent during destruction still reach the fixture.
    if (IsWindow(parent_)) DestroyWindow(parent_);
    Pump();
    UnregisterClassW(kParentClass, nullptr);
    current_ = nullptr;
}

void ControlsTest::Pump() {
    MSG message;
    // The cap lets the pump return even if a window keeps making new messages, for example by
    // invalidating itself in every paint.
    for (int guard = 0; guard < 100000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (message.message == WM_QUIT) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void ControlsTest::Stylus(int x, int y, StylusAction action) {
    PostDeviceStylus(x, y, action);
    Pump();
}

void ControlsTest::Tap(int x, int y) {
    // Each step runs the queue empty, so the press is fully handled before the stylus goes up.
    Stylus(x, y, StylusAction::Down);
    Stylus(x, y, StylusAction::Up);
}

void ControlsTest::Press(BYTE key) {
    // The flag is false for the key going down and true for it coming up.
    PostDeviceKeyEvent(key, false);
    Pump();
    PostDeviceKeyEvent(key, true);
    Pump();
}

COLORREF ControlsTest::Pixel(int x, int y) {
    return Screen()->PixelAt(x, y);
}

std::vector<RECT> ControlsTest::RunsOf(const std::u16string& text) {
    std::vector<RECT> rects;
    for (const gdi::TextRun& run : Screen()->TextRuns()) {
        // Matches the whole run: "row 1" does not find "row 10".
        if (run.text == text) rects.push_back(run.rect);
    }
    return rects;
}

std::vector<Heard> ControlsTest::HeardOf(UINT message) const {
    std::vector<Heard> found;
    for (const Heard& h : heard_) {
        if (h.message == message) found.push_back(h);
    }
    return found;
}

LRESULT ControlsTest::ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (current_ == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return current_->OnParentMessage(window, message, wParam, lParam);
}

LRESULT ControlsTest::OnParentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // A test's own measure_ takes precedence over the fixed row height.
            measure->itemHeight = measure_ ? measure_(*measure) : rowHeight_;
            Heard h;
            h.message = message;
            h.item = static_cast<int>(measure->itemID);
            h.code = measure->CtlType;
            h.data = measure->itemData;
            heard_.push_back(h);
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            Heard h;
            h.message = message;
            h.code = draw->CtlType;
            h.item = static_cast<int>(draw->itemID);
            h.rect = draw->rcItem;
            h.state = draw->itemState;
            // Read before SetBkColor below changes it, so the record holds the colour the control
            // had set up.
            h.background = GetBkColor(draw->hDC);
            h.data = draw->itemData;
            heard_.push_back(h);
            const COLORREF face = (draw->itemState & ODS_SELECTED) ? kSelected : h.background;
            const COLORREF before = SetBkColor(draw->hDC, face);
            WCHAR text[32];
            WideFormat(text, 32, u"row %d", static_cast<int>(draw->itemID));
            // ETO_OPAQUE fills the whole row rectangle with the background colour as it writes the
            // text, so no separate fill is needed. The old colour is put back afterwards for the
            // control's next drawing.
            ExtTextOutW(draw->hDC, draw->rcItem.left, draw->rcItem.top, ETO_OPAQUE, &draw->rcItem, text,
                        static_cast<UINT>(WideLength(text)), nullptr);
            SetBkColor(draw->hDC, before);
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            Heard h;
            h.message = message;
            h.code = header->code;
            WCHAR className[32] = {};
            GetClassNameW(header->hwndFrom, className, 32);
            // Only a list view is asked, since the message number can mean something else to
            // another class. The field then tells the cases apart: -2 is not asked, -1 is no row
            // selected, and 0 or more is the row.
            if (WideEqual(className, WC_LISTVIEWW)) {
                h.selectedThen = static_cast<int>(
                    SendMessageW(header->hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            }
            // The larger records begin with the NMHDR, and its code decides which of them lParam
            // points to, so each cast follows a check of the code.
            if (header->code == NM_STYLUSDOWN) {
                const auto* down = reinterpret_cast<const NMSTYLUSDOWN*>(lParam);
                h.item = down->iItem;
                h.point = down->ptAction;
            } else if (header->code == NM_CLICK) {
                const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                h.item = click->iItem;
                h.point = click->ptAction;
            } else if (header->code == LVN_ODFINDITEMW) {
                const auto* find = reinterpret_cast<const NMLVFINDITEMW*>(lParam);
                h.text = find->lvfi.psz ? find->lvfi.psz : u"";
                h.item = find->iStart;
                // Recorded here because this branch returns its own answer: the row found, or -1
                // by default for none.
                heard_.push_back(h);
                return findAnswer_;
            }
            heard_.push_back(h);
            return 0;
        }
        case WM_COMMAND: {
            Heard h;
            h.message = message;
            // The high word carries the notification and the low word the control's id.
            h.code = HIWORD(wParam);
            h.item = LOWORD(wParam);
            heard_.push_back(h);
            return 0;
        }
        case WM_APP:
            if (whenPosted_) whenPosted_();
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace controls_test
