// Small windows of the tests' own: a recording procedure, a fixture with a fresh screen on the manual
// clock, and a pump that runs every pending message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace window_test {

// Messages the recording procedure writes down, as "name:WM_X" (the window's title names it).
inline std::vector<std::string>& Log() {
    // A static of an inline function is one object for every source file that includes this
    // header, so the procedure and the tests share the same log.
    static std::vector<std::string> log;
    return log;
}

// Null means "do not record", and WM_GETTEXT must stay among the nulls: NameOf reads the title by
// sending that message back to RecordingProc, so listing it would recurse without end.
inline const char* MessageName(UINT message) {
    switch (message) {
        case WM_CREATE: return "WM_CREATE";
        case WM_NCCREATE: return "WM_NCCREATE";
        case WM_DESTROY: return "WM_DESTROY";
        case WM_NCDESTROY: return "WM_NCDESTROY";
        case WM_ACTIVATE: return "WM_ACTIVATE";
        case WM_SETFOCUS: return "WM_SETFOCUS";
        case WM_KILLFOCUS: return "WM_KILLFOCUS";
        case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
        case WM_SIZE: return "WM_SIZE";
        case WM_MOVE: return "WM_MOVE";
        case WM_KEYDOWN: return "WM_KEYDOWN";
        case WM_KEYUP: return "WM_KEYUP";
        case WM_CHAR: return "WM_CHAR";
        case WM_TIMER: return "WM_TIMER";
        case WM_PAINT: return "WM_PAINT";
        case WM_ERASEBKGND: return "WM_ERASEBKGND";
        case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
        case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
        case WM_LBUTTONUP: return "WM_LBUTTONUP";
        case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
        case WM_CLOSE: return "WM_CLOSE";
        default: return nullptr;
    }
}

// Keeps at most 63 characters and cuts each to one byte, so test titles should be short and plain
// ASCII.
inline std::string NameOf(HWND window) {
    WCHAR title[64] = {};
    GetWindowTextW(window, title, 64);
    std::string name;
    for (const WCHAR* c = title; *c; ++c) name += static_cast<char>(*c);
    return name;
}

// Writes the entry before the default handling runs, so messages that DefWindowProcW sends in turn
// are logged after the one that caused them. A press at (5, 7) in window "a" gives
// "a:WM_LBUTTONDOWN(5,7)".
inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const char* name = MessageName(message)) {
        std::string entry = NameOf(window) + ":" + name;
        if (message == WM_ACTIVATE) entry += LOWORD(wParam) == WA_INACTIVE ? "(inactive)" : "(active)";
        if (message == WM_TIMER) entry += "(" + std::to_string(wParam) + ")";
        if (message == WM_KEYDOWN || message == WM_KEYUP) entry += "(" + std::to_string(wParam) + ")";
        if (message == WM_CHAR) entry += "(" + std::to_string(wParam) + ")";
        // The casts to SHORT keep the sign of points left of or above the client area: 0xFFFE is
        // logged as -2, not 65534.
        if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
            entry += "(" + std::to_string(static_cast<SHORT>(LOWORD(lParam))) + "," +
                     std::to_string(static_cast<SHORT>(HIWORD(lParam))) + ")";
        }
        Log().push_back(entry);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Messages posted by the handlers, such as the WM_CHAR that TranslateMessage makes, are picked up
// by the same loop. WM_QUIT ends it early and leaves what follows in the queue.
inline void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class WindowTest : public ::testing::Test {
protected:
    static constexpr const char16_t* kClass = u"RecordingWindow";

    void SetUp() override {
        SetManualClock(true);
        CreateScreen(240, 320, 16);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = kClass;
        // Twelve extra bytes make the window long indexes 0 to 8 valid, which is room for three
        // four-byte slots at 0, 4 and 8.
        windowClass.cbWndExtra = 12;
        RegisterClassW(&windowClass);
        Log().clear();
    }

    void TearDown() override {
        // A window may already be gone, closed by the test or destroyed along with its parent or
        // owner, hence the check before each call.
        for (HWND window : made_) {
            if (IsWindow(window)) DestroyWindow(window);
        }
        Pump();
        // Comes after the windows are destroyed, since a class should have no live windows when it
        // is unregistered.
        UnregisterClassW(kClass, nullptr);
        Log().clear();
    }

    HWND Make(const char16_t* title, DWORD style, int x, int y, int width, int height, HWND parent = nullptr,
              int id = 0, DWORD exStyle = 0) {
        // The id travels in the menu argument, which becomes the control id with WS_CHILD; without
        // that style it would be stored as a menu handle, so leave it 0 there.
        HWND window = CreateWindowExW(exStyle, kClass, title, style, x, y, width, height, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        made_.push_back(window);
        return window;
    }

    std::vector<HWND> made_;
};

}  // namespace window_test
