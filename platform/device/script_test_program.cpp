// A small program for the script tests: a window with an entry field that shows what is typed into it
// once it has been tapped (which gives it the focus). With the command line "ok" the window asks the top bar
// for an "ok" button; every command it gets is shown in its title as "command ID,CODE". With "sleeper" a
// thread sleeps 1000 ms on the device clock three times, after each turn showing "slept N" in the title.
// With "painter" a thread has the entry field repainted a few thousand times, as fast as it can, while the
// script goes on.
#include <string>

#include "platform/base/clock.h"
#include "platform/base/threads.h"
#include "platform/base/wide.h"
#include "platform/device/device.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

std::u16string typed;

LRESULT EntryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: SetFocus(window); return 0;
        case WM_CHAR:
            if (wParam == 8) {
                if (!typed.empty()) typed.pop_back();
            } else if (wParam >= 32) {
                typed += static_cast<char16_t>(wParam);
            }
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            HBRUSH face = CreateSolidBrush(RGB(255, 255, 0));
            FillRect(dc, &client, face);
            DeleteObject(face);
            SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, typed.c_str(), static_cast<int>(typed.size()), &client, DT_SINGLELINE | DT_VCENTER);
            EndPaint(window, &paint);
            return 0;
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

constexpr UINT kSleptMessage = WM_APP + 1;
constexpr UINT kRepaintMessage = WM_APP + 2;

DWORD Sleeper(void* window) {
    for (int turn = 1; turn <= 3; ++turn) {
        Sleep(1000);
        PostMessageW(static_cast<HWND>(window), kSleptMessage, static_cast<WPARAM>(turn), 0);
    }
    return 0;
}

DWORD Painter(void* window) {
    for (int turn = 0; turn < 3000; ++turn) SendMessageW(static_cast<HWND>(window), kRepaintMessage, 0, 0);
    return 0;
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSleptMessage) {
        WCHAR title[32];
        WideFormat(title, 32, u"slept %d", static_cast<int>(wParam));
        SetWindowTextW(window, title);
        return 0;
    }
    if (message == kRepaintMessage) {
        HWND entry = GetWindow(window, GW_CHILD);
        InvalidateRect(entry, nullptr, FALSE);
        UpdateWindow(entry);
        return 0;
    }
    if (message == WM_COMMAND) {
        WCHAR title[32];
        WideFormat(title, 32, u"command %d,%d", LOWORD(wParam), HIWORD(wParam));
        SetWindowTextW(window, title);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int TestMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
    const DWORD frameStyle =
        std::u16string_view(commandLine ? commandLine : u"") == u"ok" ? WS_EX_CAPTIONOKBTN : 0;
    WNDCLASSW frame{};
    frame.lpfnWndProc = FrameProc;
    frame.lpszClassName = u"TypingTest";
    frame.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    WNDCLASSW entry{};
    entry.lpfnWndProc = EntryProc;
    entry.lpszClassName = u"TypingEntry";
    if (!RegisterClassW(&frame) || !RegisterClassW(&entry)) return 1;
    HWND main =
        CreateWindowExW(frameStyle, u"TypingTest", u"Typing", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    CreateWindowExW(0, u"TypingEntry", u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 30, main, nullptr, instance,
                    nullptr);
    ShowWindow(main, show);
    UpdateWindow(main);
    HANDLE sleeper = nullptr;
    const std::u16string_view mode(commandLine ? commandLine : u"");
    if (mode == u"sleeper" || mode == u"painter") {
        if (mode == u"painter") typed = u"painting";
        sleeper = CreateThread(nullptr, 0, mode == u"sleeper" ? Sleeper : Painter, main, 0, nullptr);
        if (!sleeper) return 1;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (sleeper) {
        WaitForSingleObject(sleeper, INFINITE);
        CloseHandle(sleeper);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int main(int argc, char** argv) {
    return RunDevice(argc, argv, TestMain);
}
