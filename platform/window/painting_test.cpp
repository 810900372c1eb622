// Update regions, erasing, and drawing clipped to what of a window is visible.
#include <gmock/gmock.h>

#include "platform/gdi/gdi.h"
#include "platform/window/window_test_support.h"

using namespace window_test;
using ::testing::ElementsAre;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// What the latest WM_PAINT was given, whichever window it went to. A test reads them after Pump,
// so they are of use only when a single window painted.
bool lastErase = false;
RECT lastPaint{};

// Paints its whole client blue (the context keeps it to the update region) and logs what it was asked.
LRESULT BluePainter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // Logged before BeginPaint, which sends WM_ERASEBKGND from inside. The log thus shows the
        // paint first and the erase second.
        Log().push_back(NameOf(window) + ":WM_PAINT");
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        lastErase = paint.fErase != 0;
        lastPaint = paint.rcPaint;
        HBRUSH blue = CreateSolidBrush(kBlue);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, blue);
        DeleteObject(blue);
        EndPaint(window, &paint);
        return 0;
    }
    return RecordingProc(window, message, wParam, lParam);
}

// Three colours tell apart what happened to a pixel: white was erased with the class brush, blue
// was painted by BluePainter, and red has not been touched since FillScreenRed.
class Painting : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        white_ = CreateSolidBrush(kWhite);
        WNDCLASSW painter{};
        painter.lpfnWndProc = BluePainter;
        painter.lpszClassName = u"BluePainter";
        painter.hbrBackground = white_;
        RegisterClassW(&painter);
    }
    void TearDown() override {
        // The order matters: a class cannot be unregistered while windows of it exist, and the
        // brush has to last as long as the class that names it.
        WindowTest::TearDown();
        UnregisterClassW(u"BluePainter", nullptr);
        DeleteObject(white_);
    }
    HWND MakePainter(const char16_t* title, int x, int y, int width, int height) {
        // A popup without a border has no frame, so its client area starts exactly at x, y. The
        // tests can therefore work out screen pixels from client coordinates by adding these.
        HWND window = CreateWindowExW(0, u"BluePainter", title, WS_POPUP | WS_VISIBLE, x, y, width, height,
                                      nullptr, nullptr, nullptr, nullptr);
        made_.push_back(window);
        return window;
    }
    static COLORREF At(int x, int y) { return Screen()->PixelAt(x, y); }
    static void FillScreenRed() {
        // Draws on the screen itself, over all windows and without invalidating them. No window
        // answers with a repaint, so red that is left later shows where nothing was drawn.
        HDC dc = GetDC(nullptr);
        RECT all{0, 0, ScreenWidth(), ScreenHeight()};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dc, &all, red);
        DeleteObject(red);
        ReleaseDC(nullptr, dc);
    }
    HBRUSH white_ = nullptr;
};

int paintsAnswered = 0;
int framesPainted = 0;

LRESULT ValidatingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++paintsAnswered;
        ValidateRect(window, nullptr);
        return 0;
    }
    // Counted and then still passed on, so that the default procedure draws the frame.
    if (message == WM_NCPAINT) ++framesPainted;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A procedure that answers WM_PAINT by validating, without BeginPaint: its frame is still drawn, once, and
// no further WM_PAINT follows (otherwise its thread would spin on them).
TEST_F(Painting, validating_without_begin_paint_draws_the_frame_and_ends_the_paints) {
    WNDCLASSW validating{};
    validating.lpfnWndProc = ValidatingProc;
    validating.lpszClassName = u"Validating";
    RegisterClassW(&validating);
    paintsAnswered = framesPainted = 0;
    // WS_BORDER gives the window a frame, so that creating it visible leaves both a client area
    // and a frame to paint.
    HWND window = CreateWindowExW(0, u"Validating", u"", WS_POPUP | WS_BORDER | WS_VISIBLE, 20, 20, 100, 80,
                                  nullptr, nullptr, nullptr, nullptr);
    made_.push_back(window);
    MSG message;
    // The limit of 20 turns a window that keeps asking for paints into a failed check instead of a
    // test that never ends.
    for (int i = 0; i < 20 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageW(&message);
    // The one WM_PAINT leads to ValidateRect, which empties the update region, finds the frame
    // still dirty and sends WM_NCPAINT once. Then neither reason for a paint is left.
    EXPECT_EQ(paintsAnswered, 1);
    EXPECT_EQ(framesPainted, 1);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
    DestroyWindow(window);
    UnregisterClassW(u"Validating", nullptr);
}

TEST_F(Painting, invalidation_without_erase_repaints_only_its_area_and_sends_no_erase) {
    HWND window = MakePainter(u"W", 0, 0, 100, 100);
    // Settles the paint and erase that creation caused, so that the log and the pixels below come
    // from InvalidateRect alone.
    Pump();
    FillScreenRed();
    Log().clear();
    RECT area{10, 10, 20, 20};
    InvalidateRect(window, &area, FALSE);
    Pump();
    EXPECT_THAT(Log(), ElementsAre("W:WM_PAINT"));
    EXPECT_FALSE(lastErase);
    EXPECT_EQ(lastPaint.left, 10);
    EXPECT_EQ(lastPaint.bottom, 20);
    // BluePainter fills its whole client, but the context lets through only (10, 10) to (20, 20).
    // The points (5, 5) and (25, 15) lie outside that and keep the red.
    EXPECT_EQ(At(15, 15), kBlue);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(25, 15), kRed);
}

TEST_F(Painting, invalidation_with_erase_sends_erase_which_fills_with_the_class_brush) {
    HWND window = MakePainter(u"W", 0, 0, 100, 100);
    Pump();
    Log().clear();
    // A null rectangle stands for the whole client area.
    InvalidateRect(window, nullptr, TRUE);
    Pump();
    EXPECT_THAT(Log(), ElementsAre("W:WM_PAINT", "W:WM_ERASEBKGND"));
    EXPECT_FALSE(lastErase);  // the default procedure erased it
}

TEST_F(Painting, overlapped_windows_clip_each_other_and_uncovering_repaints_what_shows) {
    HWND below = MakePainter(u"A", 0, 0, 100, 100);
    // Created later, so it lies above A and hides A's lower right quarter, (50, 50) to (100, 100).
    HWND above = MakePainter(u"B", 50, 50, 100, 100);
    Pump();
    FillScreenRed();
    HDC dc = GetDC(below);
    RECT all{0, 0, 100, 100};
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    ReleaseDC(below, dc);
    EXPECT_EQ(At(25, 25), kBlue);
    EXPECT_EQ(At(75, 75), kRed);  // B covers it
    FillScreenRed();
    Log().clear();
    // B moves clear of A. A's update region becomes just the quarter that B covered, while B
    // paints itself at its new place, (150, 150) to (200, 200).
    MoveWindow(above, 150, 150, 50, 50, TRUE);
    Pump();
    EXPECT_EQ(At(75, 75), kBlue);  // A repainted what B uncovered
    EXPECT_EQ(At(25, 25), kRed);   // and only that
    EXPECT_EQ(At(170, 170), kBlue);
    DestroyWindow(above);
    // No Pump comes before this check: the desktop is cleared inside DestroyWindow, not by a paint
    // message.
    EXPECT_EQ(At(170, 170), RGB(0, 0, 0));  // the bare desktop is black at once
}

TEST_F(Painting, a_child_is_clipped_to_its_parent_and_out_of_the_parent) {
    HWND parent = MakePainter(u"P", 0, 0, 100, 100);
    // At (80, 80) and 50 wide the child would reach 130, but the parent ends at 100, so only 20 x
    // 20 pixels of it can show.
    HWND child = CreateWindowExW(0, u"BluePainter", u"C", WS_CHILD | WS_VISIBLE, 80, 80, 50, 50, parent,
                                 nullptr, nullptr, nullptr);
    Pump();
    FillScreenRed();
    HDC dc = GetDC(child);
    // The child's full size, well past the parent's edge, so that only the clipping can keep the
    // red at (110, 110).
    RECT all{0, 0, 50, 50};
    FillRect(dc, &all, white_);
    ReleaseDC(child, dc);
    EXPECT_EQ(At(90, 90), kWhite);
    EXPECT_EQ(At(110, 110), kRed);  // outside the parent
    dc = GetDC(parent);
    HBRUSH blue = CreateSolidBrush(kBlue);
    RECT whole{0, 0, 100, 100};
    FillRect(dc, &whole, blue);
    DeleteObject(blue);
    ReleaseDC(parent, dc);
    EXPECT_EQ(At(90, 90), kWhite);  // the parent does not draw over its child
    EXPECT_EQ(At(50, 50), kBlue);
}

// What happens to the children while their parent is hidden, before it shows again.
enum class WhileHidden { Nothing, Moved, Shown, Invalidated };

// Adds the parameter to the fixture, so that one test body runs for each WhileHidden case.
class ShowingAParent : public Painting, public ::testing::WithParamInterface<WhileHidden> {};

TEST_P(ShowingAParent, paints_every_child_and_grandchild_it_shows) {
    HWND parent = CreateWindowExW(0, u"BluePainter", u"P", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    made_.push_back(parent);
    // In the Shown case the children start hidden and get WS_VISIBLE while the parent is still
    // hidden. In the others they have it from the start and only the parent keeps them off the
    // screen.
    const DWORD childStyle = WS_CHILD | (GetParam() == WhileHidden::Shown ? 0 : WS_VISIBLE);
    HWND child = CreateWindowExW(0, u"BluePainter", u"C", childStyle, 10, 10, 80, 80, parent, nullptr,
                                 nullptr, nullptr);
    HWND grandchild = CreateWindowExW(0, u"BluePainter", u"G", childStyle, 10, 10, 30, 30, child, nullptr,
                                      nullptr, nullptr);
    Pump();
    switch (GetParam()) {
        case WhileHidden::Nothing: break;
        case WhileHidden::Moved: MoveWindow(child, 100, 100, 80, 80, TRUE); break;
        case WhileHidden::Shown:
            ShowWindow(child, SW_SHOW);
            ShowWindow(grandchild, SW_SHOW);
            break;
        case WhileHidden::Invalidated: InvalidateRect(child, nullptr, TRUE); break;
    }
    // Takes up whatever the change produced, so that what is logged after the clear comes from
    // showing the parent.
    Pump();
    FillScreenRed();
    Log().clear();
    ShowWindow(parent, SW_SHOW);
    Pump();
    // A superset, since erases are logged too and the order is not the point here: each of the
    // three must be asked to paint at least once.
    EXPECT_THAT(Log(), ::testing::IsSupersetOf({"P:WM_PAINT", "C:WM_PAINT", "G:WM_PAINT"}));
    RECT inChild{};
    // Read back rather than fixed, because the Moved case puts the child at (100, 100) and the
    // grandchild moves with it.
    GetWindowRect(child, &inChild);
    // Near the lower right corner, where the grandchild does not reach. Unmoved, the child ends at
    // (90, 90) and the grandchild at (50, 50), so (85, 85) shows the child's own painting.
    EXPECT_EQ(At(inChild.right - 5, inChild.bottom - 5), kBlue);
    RECT inGrandchild{};
    GetWindowRect(grandchild, &inGrandchild);
    EXPECT_EQ(At(inGrandchild.left + 5, inGrandchild.top + 5), kBlue);
    // Hidden and shown again over a screen drawn meanwhile, everything is painted once more.
    ShowWindow(parent, SW_HIDE);
    Pump();
    // Red again, or the blue left from the first showing would satisfy the check below.
    FillScreenRed();
    Log().clear();
    ShowWindow(parent, SW_SHOW);
    Pump();
    EXPECT_THAT(Log(), ::testing::IsSupersetOf({"P:WM_PAINT", "C:WM_PAINT", "G:WM_PAINT"}));
    // The rectangle read before still holds, as hiding and showing the parent moves nothing.
    EXPECT_EQ(At(inGrandchild.left + 5, inGrandchild.top + 5), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Painting, ShowingAParent,
                         ::testing::Values(WhileHidden::Nothing, WhileHidden::Moved, WhileHidden::Shown,
                                           WhileHidden::Invalidated));

}  // namespace
