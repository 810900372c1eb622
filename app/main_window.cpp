// The main window: its procedure and the handles it shares with every screen.
#include "app/main_window.h"

#include "platform/window/window.h"

HWND MainWindow = nullptr;
HWND MainMenuBar = nullptr;

HICON FavoriteSelectedIcon = nullptr;
HICON FavoriteUnselectedIcon = nullptr;
HICON FavoriteHeaderIcon = nullptr;
HICON PicturePlaceholderIcon = nullptr;
HICON ActionIcons[ActionIconCount] = {};
HICON DetailIcons[DetailIconCount] = {};

HBITMAP ButtonStripBitmap = nullptr;
HDC ButtonStripDC = nullptr;

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

void CreateMainMenuBar(HWND, WORD) {}
void UpdateListFormatChecks() {}
void UpdateTabModeChecks() {}
void UpdateNameFormatChecks() {}
void SwitchListFormat(DWORD) {}
void SwitchTabMode(DWORD) {}
void SwitchNameFormat(DWORD, DWORD) {}
HBITMAP LoadCommandButtonBitmap() {
    return nullptr;
}
void FitToInputPanel(HWND) {}
void StartCamera(HWND) {}
