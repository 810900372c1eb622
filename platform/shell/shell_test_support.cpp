/*
 * Runs shell tests against a simulated device, with one owner window that records what it is sent.
 * The window procedure is static and finds the running fixture through a shared pointer, so one
 * fixture can be active at a time. During a modal call a second thread posts step messages to the
 * owner, and the modal call's own message loop delivers them, which keeps the steps on the test's
 * thread.
 */
#include "platform/shell/shell_test_support.h"

#include <atomic>
#include <thread>

#include "platform/base/clock.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/window/screen.h"
#include "platform/window/window_overview.h"

namespace shell_test {

namespace {

constexpr const WCHAR* kOwnerClass = u"ShellTestOwner";
constexpr UINT kStepMessage = WM_APP + 77;
constexpr int kIdleTimeoutMs = 20000;
ShellTest* current = nullptr;

}  // namespace

LRESULT ShellTest::OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a fixture, messages get default handling, so a window outliving its test writes to
    // no dead object.
    if (current) {
        switch (message) {
            case WM_COMMAND: current->commands_.push_back(LOWORD(wParam)); return 0;
            case WM_SETTINGCHANGE: current->settingChanges_.push_back(wParam); return 0;
            case WM_INITMENUPOPUP: current->initPopups_.push_back(reinterpret_cast<HMENU>(wParam)); return 0;
            case WM_NOTIFY:
                current->notifications_.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
                return 0;
            case kStepMessage:
                // The index moves on before the step runs, so a step that opens a message loop of
                // its own lets the next message run the next step. The size check ignores step
                // messages that arrive after the steps were cleared.
                if (current->nextStep_ < current->steps_.size()) current->steps_[current->nextStep_++]();
                return 0;
            default: break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void ShellTest::SetUp() {
    SetManualClock(true);
    CreateScreen(240, 320, 16);
    RegisterCommonControls();
    StartShell();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OwnerProcedure;
    windowClass.lpszClassName = kOwnerClass;
    // A system colour used as a class brush is its index plus one, as zero means no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    RegisterClassW(&windowClass);
    // Set before the window is created, so messages sent during creation are recorded too.
    current = this;
    owner_ = CreateWindowExW(0, kOwnerClass, u"Owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetForegroundWindow(owner_);
    SetFocus(owner_);
    Pump();
}

void ShellTest::TearDown() {
    // The test may have destroyed the owner already, or SetUp may have failed to create it;
    // TearDown runs in both cases.
    if (IsWindow(owner_)) DestroyWindow(owner_);
    Pump();
    current = nullptr;
    // A class can be unregistered only once its windows are gone, so this follows the destruction.
    UnregisterClassW(kOwnerClass, nullptr);
}

// The driver thread works on copies of the count and the window handle and shares only the stop
// flag, so steps_ and nextStep_ stay with the test's thread. If the device is not idle within the
// timeout, the driver gives up and posts no further steps; the modal call then has to end by
// itself.
void ShellTest::Drive(const std::function<void()>& modal, std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    nextStep_ = 0;
    std::atomic<bool> stop{false};
    const std::size_t total = steps_.size();
    HWND owner = owner_;
    std::thread driver([&stop, total, owner] {
        for (std::size_t i = 0; i < total && !stop; ++i) {
            if (!WaitForWindowThreadsIdle(kIdleTimeoutMs)) return;
            if (stop) return;
            PostMessageW(owner, kStepMessage, i, 0);
            // The step's message itself keeps the thread busy until it ran.
        }
    });
    modal();
    stop = true;
    // The join comes before the flag goes out of scope, as the driver holds a reference to it.
    driver.join();
    EXPECT_EQ(nextStep_, total) << "the modal call ended before every step ran";
    steps_.clear();
}

void ShellTest::Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void ShellTest::Tap(int x, int y) {
    PostDeviceStylus(x, y, StylusAction::Down);
    PostDeviceStylus(x, y, StylusAction::Up);
}

void ShellTest::Key(BYTE virtualKey) {
    PostDeviceKeyEvent(virtualKey, false);
    PostDeviceKeyEvent(virtualKey, true);
}

// The whole run has to equal the text; a run that merely contains it does not count.
std::vector<RECT> ShellTest::RunsOf(const std::u16string& text) {
    std::vector<RECT> found;
    for (const gdi::TextRun& run : Screen()->TextRuns()) {
        if (run.text == text) found.push_back(run.rect);
    }
    return found;
}

bool ShellTest::TapText(const std::u16string& text) {
    auto runs = RunsOf(text);
    if (runs.empty()) return false;
    const POINT centre = CentreOf(runs.front());
    Tap(centre.x, centre.y);
    return true;
}

COLORREF ShellTest::Pixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return colour;
}

// Depth 0 marks the top-level windows; children of the same class are passed over.
HWND ShellTest::TopWindowOfClass(const std::u16string& className) {
    for (const WindowInfo& info : WindowTree()) {
        if (info.depth == 0 && info.visible && info.className == className) return info.handle;
    }
    return nullptr;
}

}  // namespace shell_test
