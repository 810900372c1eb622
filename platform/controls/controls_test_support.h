// A small test bench for the controls: a fresh screen on the manual clock, a parent window that writes
// down what its controls tell it and draws owner-drawn rows, and stylus and key input through the
// device's input entry points.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/controls/controls.h"
#include "platform/controls/owner_draw.h"
#include "platform/gdi/gdi.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace controls_test {

// What the parent heard, in order.
struct Heard {
    UINT message = 0;
    UINT code = 0;          // WM_NOTIFY code, or the WM_COMMAND notification
    int item = -1;          // row of a notification or draw request
    int selectedThen = -2;  // the list view's selected row when the notification arrived
    POINT point{};
    RECT rect{};              // rcItem of a draw request
    UINT state = 0;           // itemState of a draw request
    COLORREF background = 0;  // the draw context's background colour
    DWORD_PTR data = 0;
    std::u16string text;  // the text of a type-to-find request
};

class ControlsTest : public ::testing::Test {
public:
    // Runs every pending message, timer due now and paint.
    static void Pump();
    static void Tap(int x, int y);  // screen coordinates
    static void Press(BYTE key);
    static void Stylus(int x, int y, StylusAction action);

    static COLORREF Pixel(int x, int y);  // screen pixel
    // Visible text runs whose text is `text`.
    static std::vector<RECT> RunsOf(const std::u16string& text);

protected:
    void SetUp() override;
    void TearDown() override;

    // The parent window (top-level, filling the screen below the top bar) and the heard messages.
    HWND parent_ = nullptr;
    std::vector<Heard> heard_;
    // How the parent answers; set before creating a control.
    UINT rowHeight_ = 20;
    std::function<UINT(const MEASUREITEMSTRUCT&)> measure_;
    LRESULT findAnswer_ = -1;
    // Runs when the parent gets WM_APP: a way to act from inside a modal loop.
    std::function<void()> whenPosted_;
    // Owner-drawn rows: selected rows in kSelected, others in the context's background colour, with
    // "row N" at the row's left edge.
    static constexpr COLORREF kSelected = RGB(255, 0, 0);

    static ControlsTest* current_;
    static LRESULT ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnParentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::vector<Heard> HeardOf(UINT message) const;
};

}  // namespace controls_test
