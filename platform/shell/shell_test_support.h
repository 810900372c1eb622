// The shell's test bench: a fresh 240 x 320 screen on the manual clock, an owner window that writes down
// the commands and setting changes it hears, and a driver that runs steps while a modal call (a menu, a
// dialog, a gesture) runs on this thread. Each step runs on this thread too, as soon as the device is idle,
// so it sees what the previous step's input did.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

namespace shell_test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `modal` here while `steps` run one after the other; fails the test when `modal` returns before
    // every step ran.
    void Drive(const std::function<void()>& modal, std::vector<std::function<void()>> steps);

    static void Pump();
    static void Tap(int x, int y);
    static void Key(BYTE virtualKey);
    // Rectangles of visible text runs that read `text`.
    static std::vector<RECT> RunsOf(const std::u16string& text);
    static bool Shows(const std::u16string& text) { return !RunsOf(text).empty(); }
    static POINT CentreOf(const RECT& rect) {
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Taps the middle of the first visible run reading `text`; false when there is none.
    static bool TapText(const std::u16string& text);
    static COLORREF Pixel(int x, int y);
    // The first visible top-level window of that class.
    static HWND TopWindowOfClass(const std::u16string& className);

    HWND owner_ = nullptr;
    std::vector<UINT> commands_;          // WM_COMMAND low words, in order
    std::vector<WPARAM> settingChanges_;  // WM_SETTINGCHANGE wParams
    std::vector<HMENU> initPopups_;       // WM_INITMENUPOPUP menus
    std::vector<UINT> notifications_;     // WM_NOTIFY codes

private:
    static LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::vector<std::function<void()>> steps_;
    std::size_t nextStep_ = 0;
};

}  // namespace shell_test
