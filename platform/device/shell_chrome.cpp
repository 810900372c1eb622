/*
 * Draws and runs the device's two shell windows, a bar along the top and a home screen filling the
 * rest, as ordinary windows of the platform's own window system. Nothing is cached between
 * messages: each paint and each tap asks the window system afresh which window is in front and
 * which programs have one, so painting and hit-testing must compute the same geometry and the same
 * order. A tap becomes a posted message to the program, a window brought forward or a call to the
 * offered start function. CreateShellChrome has to run first, because it fixes the tick from which
 * the minute timer and the manual clock count.
 */
#include "platform/device/shell_chrome.h"

#include <ctime>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/window/window_overview.h"

namespace {

constexpr const char16_t* kTopBarClass = u"ShellTopBar";
constexpr const char16_t* kHomeClass = u"ShellHome";
constexpr COLORREF kBarColour = RGB(16, 52, 132);
constexpr COLORREF kBarText = RGB(255, 255, 255);
constexpr COLORREF kHomeColour = RGB(255, 255, 255);
constexpr COLORREF kHomeText = RGB(0, 0, 0);
constexpr COLORREF kEntryLine = RGB(200, 200, 200);
constexpr UINT_PTR kClockTimer = 1;
constexpr WORD kOkCommand = 1;  // IDOK

// Unsigned subtraction from GetTickCount keeps the elapsed time right across one wrap of the tick
// counter.
DWORD startTick = 0;  // the device clock when the shell started; its clock counts from there
HWND topBar = nullptr;
HWND home = nullptr;
// Kept apart from the windows, so an offer can be made before the home screen exists and is still
// there when it is created.
std::u16string offeredTitle;  // the ended program the home screen can start again; empty for none
std::function<void()> startOffered;

int Scale() {
    return ScreenScale();
}
// Shared by PaintHome and OnHomeTap: a row is drawn and hit with the same height, 26 pixels at
// scale 1 and 52 at scale 2.
int RowHeight() {
    return 26 * Scale();
}

// Fills, draws one line of text, in the system's Tahoma of `points`.
void DrawLine(HDC dc, const RECT& area, const std::u16string& text, COLORREF colour, int points, UINT format,
              bool bold) {
    LOGFONTW font{};
    // Points to pixels at 96 dots per inch: 9 points at scale 1 give 9 * 96 / 72 = 12, at scale 2
    // they give 24. The minus sign asks for that character height rather than the height of the
    // whole line cell.
    font.lfHeight = -(points * 96 * Scale() / 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    WideCopy(font.lfFaceName, LF_FACESIZE, u"Tahoma");
    HFONT handle = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, handle);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT r = area;
    // DT_SINGLELINE is what makes DT_VCENTER work, and DT_NOPREFIX keeps an ampersand in a title
    // from turning into an underline.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE | DT_NOPREFIX);
    // The old font goes back first, as a font should not be deleted while a context still has it
    // selected.
    SelectObject(dc, old);
    DeleteObject(handle);
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

bool IsShellWindow(HWND window) {
    return window == topBar || window == home;
}

// The program window the top bar speaks for: the foreground window, unless the shell's own is in front.
HWND ProgramForeground() {
    // Null means that no program is in front; the bar then reads "Home", shows no button and
    // ignores taps.
    HWND foreground = GetForegroundWindow();
    return (foreground && !IsShellWindow(foreground)) ? foreground : nullptr;
}

// A window that asks for it gets an "ok" button in place of the X: a tap on it confirms (IDOK) instead of
// closing, as the phone's dialogs and property sheets are finished.
bool WantsOkButton(HWND window) {
    return (static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) != 0;
}

// Gives at most 255 characters, the last place being the terminator's; a window without a title
// gives an empty string.
std::u16string TitleOf(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The programs' main windows: unowned top-level windows with a title, other than the shell's own and
// those that never take the foreground (the input panel, soft-key bars).
std::vector<WindowInfo> ProgramWindows() {
    std::vector<WindowInfo> out;
    for (const WindowInfo& w : WindowTree()) {
        // Depth 0 marks a top-level window. An owned one, such as a dialog, is reached through its
        // owner and gets no entry of its own.
        if (w.depth != 0 || w.topLevelOwned || w.title.empty() || IsShellWindow(w.handle)) continue;
        if (static_cast<DWORD>(GetWindowLongW(w.handle, GWL_EXSTYLE)) & WS_EX_NOACTIVATE) continue;
        out.push_back(w);
    }
    return out;
}

std::u16string ClockText() {
    std::tm when{};
    if (IsManualClock()) {
        // A headless device starts at a fixed moment, so that its screens are the same on every run.
        std::time_t start = 1136106000;  // 2006-01-01 09:00 UTC
        std::time_t now = start + static_cast<std::time_t>((GetTickCount() - startTick) / 1000);
        // UTC here, so the text does not depend on the host's time zone: 125000 ms after the start
        // is 125 s, shown as 09:02. The running clock below uses local time instead.
        gmtime_r(&now, &when);
    } else {
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &when);
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &when);
    return FromUtf8(text);
}

void PaintTopBar(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    Fill(dc, client, kBarColour);
    // The button is a square as wide as the bar is high; the title's area ends where it begins, so
    // a long title is cut with an ellipsis and does not run under it.
    const int h = client.bottom;
    HWND foreground = ProgramForeground();
    std::u16string title = foreground ? TitleOf(foreground) : u"Home";
    DrawLine(dc, RECT{6 * Scale(), 0, client.right - h, h}, title, kBarText, 9, DT_VCENTER | DT_END_ELLIPSIS,
             true);
    if (foreground) {
        DrawLine(dc, RECT{client.right - h, 0, client.right, h}, WantsOkButton(foreground) ? u"ok" : u"X",
                 kBarText, 10, DT_CENTER | DT_VCENTER, true);
    }
    EndPaint(window, &paint);
}

void OnTopBarTap(HWND window, int x) {
    RECT client;
    GetClientRect(window, &client);
    HWND foreground = ProgramForeground();
    // The same square as in PaintTopBar: on a bar 240 wide and 26 high, taps count from x = 214.
    if (x < client.right - client.bottom || !foreground) return;
    if (WantsOkButton(foreground)) {
        // Posted, not sent, so the shell does not wait while the program handles it, for instance
        // by asking whether to save.
        PostMessageW(foreground, WM_COMMAND, MAKEWPARAM(kOkCommand, 0), 0);
    } else {
        PostMessageW(foreground, WM_CLOSE, 0, 0);
    }
}

// The offered program first (when there is one), then every running program's main window.
std::vector<std::u16string> HomeEntries() {
    // OnHomeTap turns a row number back into an entry by this order, so the two must change
    // together.
    std::vector<std::u16string> titles;
    if (!offeredTitle.empty()) titles.push_back(offeredTitle);
    for (const WindowInfo& program : ProgramWindows()) titles.push_back(program.title);
    return titles;
}

void PaintHome(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    Fill(dc, client, kHomeColour);
    const int s = Scale();
    DrawLine(dc, RECT{8 * s, 4 * s, client.right, 4 * s + RowHeight()}, ClockText(), kHomeText, 12,
             DT_VCENTER, true);
    int y = 8 * s + RowHeight();
    for (const std::u16string& title : HomeEntries()) {
        // The separator takes the row's last pixel line, and the text's area stops just above it.
        Fill(dc, RECT{0, y + RowHeight() - 1, client.right, y + RowHeight()}, kEntryLine);
        DrawLine(dc, RECT{8 * s, y, client.right, y + RowHeight() - 1}, title, kHomeText, 10,
                 DT_VCENTER | DT_END_ELLIPSIS, false);
        y += RowHeight();
    }
    EndPaint(window, &paint);
}

void OnHomeTap(int y) {
    const int s = Scale();
    int top = 8 * s + RowHeight();
    // Needed before the division: a tap 5 pixels above the list would give -5 / 26 = 0 and hit the
    // first entry.
    if (y < top) return;
    auto programs = ProgramWindows();
    // At scale 1 the list starts at 34, so a tap at y = 70 gives 36 / 26 = 1, the second row. With
    // an offer in row 0 that is programs[0], without one programs[1].
    std::size_t index = static_cast<std::size_t>((y - top) / RowHeight());
    if (!offeredTitle.empty()) {
        if (index == 0) {
            if (startOffered) startOffered();
            return;
        }
        --index;
    }
    // Taps below the last entry end here.
    if (index >= programs.size()) return;
    ShowWindow(programs[index].handle, SW_SHOW);
    SetForegroundWindow(programs[index].handle);
}

void StartClockTimer(HWND window) {
    // Due at the next full minute of the device clock.
    DWORD elapsed = GetTickCount() - startTick;
    // Lies between 1 and 60000, never 0: after 125000 ms the remainder is 5000 and the timer is
    // due in 55000. Setting it again under the same id replaces the old period, so a late tick
    // does not shift the ones after it.
    SetTimer(window, kClockTimer, 60000 - elapsed % 60000, nullptr);
}

LRESULT TopBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: PaintTopBar(window); return 0;
        case WM_LBUTTONUP:
            // Read as signed, so that a position left of the window stays negative instead of
            // becoming a large x that hits the button.
            OnTopBarTap(window, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
            return 0;
        // Claims the background is done, since painting fills the whole client area anyway;
        // erasing first would only flicker.
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT HomeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: PaintHome(window); return 0;
        case WM_LBUTTONUP: OnHomeTap(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))); return 0;
        case WM_TIMER:
            InvalidateRect(window, nullptr, FALSE);
            StartClockTimer(window);
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_CLOSE: return 0;  // the home screen is never closed
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

bool CreateShellChrome() {
    // A repeated call keeps the existing windows and the running clock.
    if (topBar) return true;
    startTick = GetTickCount();
    WNDCLASSW bar{};
    bar.lpfnWndProc = TopBarProc;
    bar.lpszClassName = kTopBarClass;
    WNDCLASSW homeClass{};
    homeClass.lpfnWndProc = HomeProc;
    homeClass.lpszClassName = kHomeClass;
    RegisterClassW(&bar);
    RegisterClassW(&homeClass);
    const int width = ScreenWidth(), height = ScreenHeight(), barHeight = TopBarHeight();
    home = CreateWindowExW(0, kHomeClass, u"Home", WS_POPUP, 0, barHeight, width, height - barHeight, nullptr,
                           nullptr, nullptr, nullptr);
    // Never activated, so tapping the bar leaves the program in front, where ProgramForeground can
    // find it.
    topBar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTopBarClass, u"", WS_POPUP, 0, 0, width,
                             barHeight, nullptr, nullptr, nullptr, nullptr);
    if (!home || !topBar) {
        // Also cleans up when just one of the two was made, as each handle is tested there.
        DestroyShellChrome();
        return false;
    }
    SetShellWindows(topBar, home);
    ShowWindow(home, SW_SHOW);
    ShowWindow(topBar, SW_SHOWNA);
    StartClockTimer(home);
    return true;
}

void DestroyShellChrome() {
    // The window system lets go of the handles before they die, and the classes are unregistered
    // last, because a class cannot go while a window of it exists.
    SetShellWindows(nullptr, nullptr);
    if (topBar) DestroyWindow(topBar);
    if (home) DestroyWindow(home);
    topBar = home = nullptr;
    UnregisterClassW(kTopBarClass, nullptr);
    UnregisterClassW(kHomeClass, nullptr);
}

void OfferProgramOnHome(const std::u16string& title, std::function<void()> start) {
    offeredTitle = title;
    startOffered = std::move(start);
    // Without this the new first row would appear only at the next minute's repaint.
    if (home) InvalidateRect(home, nullptr, FALSE);
}

HWND ShellTopBar() {
    return topBar;
}
HWND ShellHomeScreen() {
    return home;
}
