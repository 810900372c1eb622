// A small device program for the options tests: it opens the options sheet over a window of its own and,
// while the sheet is open, brings a second window ("other", which the sheet does not disable) to the front
// and asks for the sheet a second time. The first window's title tells how far it got: "second request
// returned" once the second request came back while the first sheet was still open, "sheet closed" after
// the sheet closed.
#include "browse/main_list.h"
#include "platform/device/device.h"
#include "platform/device/standard_services.h"
#include "platform/window/window.h"
#include "settings/options_sheet.h"
#include "settings/settings.h"

namespace {

constexpr UINT_PTR FirstRequest = 1;
constexpr UINT_PTR SecondRequest = 2;
HWND other = nullptr;

LRESULT FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return DefWindowProcW(window, message, wParam, lParam);
    KillTimer(window, wParam);
    if (wParam == FirstRequest) {
        SetTimer(window, SecondRequest, 200, nullptr);
        ShowOptionsSheet();
        SetWindowTextW(window, u"sheet closed");
    } else if (wParam == SecondRequest) {
        SetForegroundWindow(other);
        ShowOptionsSheet();
        SetWindowTextW(window, u"second request returned");
    }
    return 0;
}

int SecondRequestMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    LoadSettings();
    WNDCLASSW frame{};
    frame.lpfnWndProc = FrameProcedure;
    frame.hInstance = instance;
    frame.lpszClassName = u"SecondRequest";
    if (!RegisterClassW(&frame)) return 1;
    HWND main = CreateWindowExW(0, u"SecondRequest", u"waiting", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!main) return 1;
    other = CreateWindowExW(0, u"SecondRequest", u"other", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    ContactList = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, nullptr,
                                  instance, nullptr);
    ShowWindow(main, show);
    SetTimer(main, FirstRequest, 100, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int main(int argc, char** argv) {
    AddStandardDeviceServices();
    return RunDevice(argc, argv, SecondRequestMain);
}
