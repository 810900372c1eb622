// The index tab strip: the window procedure of JVK_ABC, taps on the caption, buttons and tabs, and the
// category menu with its choices. Painting is in tab_strip_paint.cpp. Start at TabStripProc.
#include "browse/tab_strip.h"

#include "app/main_window.h"
#include "app/metrics.h"
#include "browse/main_list.h"
#include "browse/tab_strip_layout.h"
#include "index/rebuild_all.h"
#include "index/tab_index.h"
#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/menu.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

// The strip's off-screen picture, from WM_CREATE to WM_DESTROY.
HBITMAP StripBitmap = nullptr;

// Clearing the handle makes a repeated call harmless: OnCreate calls this before it makes a new
// bitmap and OnDestroy calls it at the end. OnPaint takes null as nothing to draw into.
void ReleaseStripBitmap() {
    if (StripBitmap != nullptr) DeleteObject(StripBitmap);
    StripBitmap = nullptr;
}

void InvalidateStrip() {
    // FALSE skips erasing the background. PaintTabStrip fills the whole strip off-screen and
    // copies it over, so an erase would only add flicker.
    InvalidateRect(TabStrip, nullptr, FALSE);
}

LRESULT OnCreate(HWND window) {
    ReleaseStripBitmap();
    HDC dc = GetDC(window);
    // Made from the window's DC, so that the bitmap has the display's colour format; a fresh
    // memory DC would yield a monochrome one.
    StripBitmap = CreateCompatibleBitmap(dc, ScreenExtent, StripHeight * ScaleFactor);
    ReleaseDC(window, dc);
    return 0;
}

LRESULT OnDestroy() {
    ReleaseStripBitmap();
    return 0;
}

LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint run even when there is no bitmap to paint with, because they
    // validate the update region. Without them WM_PAINT would keep coming back.
    HDC dc = BeginPaint(window, &paint);
    if (dc != nullptr && StripBitmap != nullptr) PaintTabStrip(dc, StripBitmap);
    EndPaint(window, &paint);
    return 0;
}

// The five buttons of the caption line, from the left.
void OnCategoryButton() {
    ShowCategoryMenu();
}
void OnTabModeButton() {
    SwitchTabMode(Settings.ABC_TAB == LetterTabs ? CategoryTabs : LetterTabs);
}
void OnRowStyleButton() {
    SwitchListFormat(Settings.LIST_FORMAT != 0 ? 0 : 1);
}
void OnCompanyButton() {
    // SwitchNameFormat takes both settings, so this button flips the first and passes the second
    // on unchanged; OnFirstLastButton does the reverse.
    SwitchNameFormat(Settings.SORT_FORMAT == 1 ? 0 : 1, Settings.NAME_FORMAT);
}
void OnFirstLastButton() {
    SwitchNameFormat(Settings.SORT_FORMAT, Settings.NAME_FORMAT == 1 ? 0 : 1);
}

using ButtonHandler = void (*)();
// Button  handler        (labels in the button picture)
constexpr ButtonHandler kButtons[ButtonCount] = {
    OnCategoryButton,   // Cat
    OnTabModeButton,    // Tab
    OnRowStyleButton,   // Img
    OnCompanyButton,    // Co.
    OnFirstLastButton,  // FL
};

void OnCaptionTap(INT x) {
    // The buttons are placed from the right edge of the screen. At a width of 240 and a
    // ScaleFactor of 1 they start at 100 pixels from that edge, x = 140, and a tap at x = 185
    // gives (185 - 140) / 20 = 2, the row style button.
    const INT buttonsLeft = GetSystemMetrics(SM_CXSCREEN) - ButtonStripWidth * ScaleFactor;
    if (x < buttonsLeft) {
        ShowCategoryMenu();
        return;
    }
    const INT button = (x - buttonsLeft) / (ButtonWidth * ScaleFactor);
    // An x at or beyond the screen's right edge gives an index of ButtonCount or more, which would
    // read past kButtons.
    if (button < ButtonCount) kButtons[button]();
}

void OnTabRowTap(INT x) {
    if (InCategoryMode()) {
        ShowCategoryMenu();
        return;
    }
    const UINT tab = LetterTabAt(GetSystemMetrics(SM_CXSCREEN), x);
    // A tap on the current tab stops here, because ReloadList would drop the list's selection and
    // scroll position.
    if (tab == CurrentTab) return;
    CurrentTab = tab;
    InvalidateStrip();
    ReloadList();
}

// Coordinates are unsigned: the low and high words of lParam as they come.
LRESULT OnTap(LPARAM lParam) {
    const INT x = LOWORD(lParam);
    const INT y = HIWORD(lParam);
    if (y < CaptionLineHeight * ScaleFactor) {
        OnCaptionTap(x);
    } else {
        OnTabRowTap(x);
    }
    return 0;
}

void ChooseCategoryTab(UINT command) {
    // In category mode the offset is the tab number itself. In letter mode offset 0 stands for
    // "ALL" and the categories begin at 1, so the two handlers can't be exchanged.
    CurrentTab = command - CmdCategoryFirst;
    InvalidateStrip();
    ReloadList();
}

// A new letter-mode filter is saved, shown and applied to every tab; the current tab stays.
void ApplyCategoryFilter(UINT code) {
    CategoryFilter = code;
    if (code == 0) {
        // No filter is saved as an empty name, not as the "ALL" that GetCategoryName would write
        // for code 0.
        Settings.CATEGORY_NAME[0] = 0;
    } else {
        GetCategoryName(code, Settings.CATEGORY_NAME, SettingTextCapacity);
    }
    SaveSettings();
    InvalidateStrip();
    // Comes last, when CategoryFilter already holds the new code.
    RebuildAll();
}

void ChooseCategoryFilter(UINT command) {
    if (command == CmdCategoryFirst) {
        if (CategoryFilter != 0) ApplyCategoryFilter(0);
        return;
    }
    // Undoes the + 1 that ShowCategoryMenu adds after the "ALL" item: CmdCategoryFirst + 3 is
    // CategoryTable[2]. A position past the table is ignored, and choosing the filter already in
    // force saves and rebuilds nothing.
    const UINT position = command - CmdCategoryFirst - 1;
    if (position >= CategoryCount) return;
    const UINT code = CategoryTable[position].Code;
    if (code != CategoryFilter) ApplyCategoryFilter(code);
}

LRESULT OnCommand(WPARAM wParam) {
    const UINT command = LOWORD(wParam);
    if (command < CmdCategoryFirst || command > CmdCategoryLast) return 0;
    // The same command numbers mean different things in the two modes. ShowCategoryMenu numbers
    // its items by this same test, so both places must change together.
    if (InCategoryMode()) {
        ChooseCategoryTab(command);
    } else {
        ChooseCategoryFilter(command);
    }
    return 0;
}

}  // namespace

bool InCategoryMode() {
    return Settings.ABC_TAB == CategoryTabs;
}

void CreateTabStrip(HWND mainWindow) {
    // WM_CREATE is delivered inside this call, before TabStrip is assigned, so OnCreate has to
    // work with its own window argument.
    TabStrip =
        CreateWindowExW(WS_EX_WINDOWEDGE | WS_EX_TOPMOST, u"JVK_ABC", u"Jvk_ABc", WS_CHILD | WS_VISIBLE, 0, 0,
                        ScreenExtent, StripHeight * ScaleFactor, mainWindow, nullptr, nullptr, nullptr);
}

LRESULT TabStripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate(window);
        case WM_DESTROY: return OnDestroy();
        case WM_PAINT: return OnPaint(window);
        case WM_COMMAND: return OnCommand(wParam);
        // The press is consumed here; the tap acts on release, in OnTap.
        case WM_LBUTTONDOWN: return 0;
        case WM_LBUTTONUP: return OnTap(lParam);
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ShowCategoryMenu() {
    // Puts the strip in the foreground so that a tap outside the menu closes it.
    SetForegroundWindow(TabStrip);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    if (InCategoryMode()) {
        for (UINT i = 0; i < CategoryCount; ++i)
            AppendMenuW(menu, MF_STRING, CmdCategoryFirst + i, CategoryTable[i].Name);
        AppendMenuW(menu, MF_STRING, CmdNoCategory, NoCategoryLabel);
    } else {
        AppendMenuW(menu, MF_STRING, CmdCategoryFirst, AllCategoriesName);
        for (UINT i = 0; i < CategoryCount; ++i)
            AppendMenuW(menu, MF_STRING, CmdCategoryFirst + 1 + i, CategoryTable[i].Name);
    }
    TrackPopupMenuEx(menu, TPM_CENTERALIGN | TPM_VCENTERALIGN, GetSystemMetrics(SM_CXSCREEN) / 2,
                     GetSystemMetrics(SM_CYSCREEN) / 2, TabStrip, nullptr);
    DestroyMenu(menu);
}

// The returned code lets a caller notice a category that is no longer in the table: PaintCaption
// passes the current filter and gets 0 back. If two entries share a code, the first one wins.
UINT GetCategoryName(UINT code, WCHAR* name, std::size_t capacity) {
    for (UINT i = 0; i < CategoryCount; ++i) {
        if (CategoryTable[i].Code == code) {
            WideCopy(name, capacity, CategoryTable[i].Name);
            return code;
        }
    }
    WideCopy(name, capacity, AllCategoriesName);
    return 0;
}
