// Property sheets: page records, the sheet window with its tabs, pages made on first show, and the apply
// and cancel rounds. Start reading at PropertySheetW.
#include "platform/controls/propsheet.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/wide.h"
#include "platform/controls/dialog_internal.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/window/screen.h"

namespace controls {
namespace {

// Checked against nPages before any page record is read.
constexpr UINT kMostPages = 64;

// A page record with the texts it points at owned here.
struct PageRecord {
    // Starts as a plain copy of the caller's record, after which its text pointers are redirected
    // to the strings below. Records are held by unique_ptr and never moved themselves, since
    // moving a short string could leave those pointers dangling.
    PROPSHEETPAGEW page{};
    std::u16string templateName;  // when the template is named by text
    std::u16string title;
};

std::unique_ptr<PageRecord> CopyPage(const PROPSHEETPAGEW& page) {
    auto record = std::make_unique<PageRecord>();
    record->page = page;
    // A numeric template id is not an address, so it stays in the copied pointer field and is
    // never read as text.
    if (page.pszTemplate && !IS_INTRESOURCE(page.pszTemplate)) {
        record->templateName.assign(page.pszTemplate, WideLengthBounded(page.pszTemplate, 256));
        record->page.pszTemplate = record->templateName.c_str();
    }
    if ((page.dwFlags & PSP_USETITLE) && page.pszTitle) {
        if (IS_INTRESOURCE(page.pszTitle)) {
            WCHAR text[256];
            // The id is looked up in the page's own module. A negative length is taken as zero,
            // leaving an empty title.
            const int length =
                LoadStringW(page.hInstance, static_cast<UINT>(reinterpret_cast<UINT_PTR>(page.pszTitle)),
                            text, static_cast<int>(std::size(text)));
            record->title.assign(text, static_cast<std::size_t>(std::max(length, 0)));
        } else {
            record->title.assign(page.pszTitle, WideLengthBounded(page.pszTitle, 256));
        }
    }
    // Set even without PSP_USETITLE, when it points at an empty string, so the copy never keeps
    // the caller's title pointer.
    record->page.pszTitle = record->title.c_str();
    return record;
}

// The handles CreatePropertySheetPageW gives out: numbers, never addresses, so a stale one is refused.
std::mutex gPagesMutex;
std::map<std::uintptr_t, std::unique_ptr<PageRecord>> gPages;
// Only ever counts up, so the number of a page already taken is not handed out again.
std::uintptr_t gNextPage = 0x5000;

// Finds and removes the entry under one lock, so a handle can be redeemed only once. The caller
// becomes the owner; an unknown or used handle gives null.
std::unique_ptr<PageRecord> TakePage(HPROPSHEETPAGE handle) {
    std::lock_guard lock(gPagesMutex);
    const auto it = gPages.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == gPages.end()) return nullptr;
    std::unique_ptr<PageRecord> record = std::move(it->second);
    gPages.erase(it);
    return record;
}

struct SheetPage {
    std::unique_ptr<PageRecord> record;
    DialogTemplate dialogTemplate;
    std::u16string tab;
    HWND window = nullptr;  // made when first shown
};

// Lives on the stack of PropertySheetW for the whole modal run; the sheet window reaches it
// through DWL_USER.
struct Sheet {
    std::vector<SheetPage> pages;
    int current = -1;
    bool tabsAtBottom = true;
    int tabHeight = 0;
};

RECT TabStrip(HWND sheet, const Sheet& state) {
    RECT client{};
    GetClientRect(sheet, &client);
    if (state.tabsAtBottom)
        return RECT{client.left, client.bottom - state.tabHeight, client.right, client.bottom};
    return RECT{client.left, client.top, client.right, client.top + state.tabHeight};
}

// The client area minus the tab strip. With a client height of 300, a tab height of 20 and tabs at
// the bottom, the pages get 0 to 280 and TabStrip gives 280 to 300.
RECT PageArea(HWND sheet, const Sheet& state) {
    RECT client{};
    GetClientRect(sheet, &client);
    if (state.tabsAtBottom)
        client.bottom -= state.tabHeight;
    else
        client.top += state.tabHeight;
    return client;
}

// Multiplying before dividing spreads the rounding and leaves no gaps. Seven tabs over 240 pixels
// meet at 34, 68, 102 and so on, and the last ends exactly at 240.
RECT TabRect(HWND sheet, const Sheet& state, int index) {
    const RECT strip = TabStrip(sheet, state);
    const int count = static_cast<int>(state.pages.size());
    const int width = strip.right - strip.left;
    return RECT{strip.left + width * index / count, strip.top, strip.left + width * (index + 1) / count,
                strip.bottom};
}

// The record can live on the stack because SendMessageW returns only after the page has handled
// it. The page's answer is the return value.
LONG Notify(HWND sheet, HWND page, UINT code, LPARAM lParam = 0) {
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = sheet;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lParam = lParam;
    return static_cast<LONG>(SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)));
}

// Makes the page's window on the first call and reuses it afterwards. On failure the window stays
// null, so a later attempt to show the page tries again.
bool MakePage(HWND sheet, Sheet& state, int index) {
    SheetPage& page = state.pages[index];
    if (page.window) return true;
    PROPSHEETPAGEW& record = page.record->page;
    // A callback answering 0 vetoes the page. It receives the stored record, so a change it makes
    // to the dialog procedure or lParam takes effect in the creation below.
    if ((record.dwFlags & PSP_USECALLBACK) && record.pfnCallback &&
        record.pfnCallback(nullptr, PSPCB_CREATE, &record) == 0) {
        return false;
    }
    // Works on a copy, so the stored template keeps its original style and position.
    DialogTemplate child = page.dialogTemplate;
    // A template written as a framed popup must become a plain child to sit inside the sheet.
    // DS_CONTROL lets keyboard navigation treat its controls as part of the parent dialog.
    child.style = (child.style & ~(WS_POPUP | WS_BORDER | WS_DLGFRAME | DS_MODALFRAME | DS_CENTER)) |
                  WS_CHILD | DS_CONTROL;
    child.x = child.y = 0;
    page.window = CreateDialogFromTemplate(child, record.hInstance, sheet, record.pfnDlgProc,
                                           reinterpret_cast<LPARAM>(&record));
    if (page.window == nullptr) return false;
    const RECT area = PageArea(sheet, state);
    // The page fills the whole area whatever size its template asked for.
    MoveWindow(page.window, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    return true;
}

// Shows page `index`; the current page may refuse to be left (PSN_KILLACTIVE answering TRUE).
bool ShowPage(HWND sheet, Sheet& state, int index) {
    // Asking for the current page also answers false, without sending it any notification.
    if (index < 0 || index >= static_cast<int>(state.pages.size()) || index == state.current) return false;
    if (state.current >= 0) {
        HWND leaving = state.pages[state.current].window;
        if (leaving && Notify(sheet, leaving, PSN_KILLACTIVE)) return false;
    }
    // The new page is made before the old one is hidden, so a failure leaves the old page on
    // screen.
    if (!MakePage(sheet, state, index)) return false;
    if (state.current >= 0 && state.pages[state.current].window)
        ShowWindow(state.pages[state.current].window, SW_HIDE);
    // Updated before PSN_SETACTIVE, so a page that asks for the current page's window while
    // handling it gets its own.
    state.current = index;
    HWND page = state.pages[index].window;
    // Sent while the page is still hidden, giving it the chance to fill its controls before they
    // appear.
    Notify(sheet, page, PSN_SETACTIVE);
    ShowWindow(page, SW_SHOW);
    // Focus goes to the first tab stop, or to the page itself when it has none.
    SetFocus(GetNextDlgTabItem(page, nullptr, FALSE) ? GetNextDlgTabItem(page, nullptr, FALSE) : page);
    const RECT strip = TabStrip(sheet, state);
    InvalidateRect(sheet, &strip, FALSE);
    return true;
}

// OK: every page that exists is asked to apply, in page order; one that refuses keeps the sheet open.
void Apply(HWND sheet, Sheet& state) {
    // The visible page gets its chance to refuse before any page is told to apply.
    if (state.current >= 0 && state.pages[state.current].window &&
        Notify(sheet, state.pages[state.current].window, PSN_KILLACTIVE)) {
        return;
    }
    for (int i = 0; i < static_cast<int>(state.pages.size()); ++i) {
        HWND page = state.pages[i].window;
        // A page that was never shown has no window and nothing to apply.
        if (page == nullptr) continue;
        if (Notify(sheet, page, PSN_APPLY, TRUE) != PSNRET_NOERROR) {
            // Brings the refusing page forward; if it is already current, this does nothing. Pages
            // before it have already applied and will be asked again on the next OK.
            ShowPage(sheet, state, i);
            return;
        }
    }
    EndDialog(sheet, 1);
}

// Unlike Apply, this ignores the pages' answers, so no page can hold the sheet open.
void Cancel(HWND sheet, Sheet& state) {
    for (const SheetPage& page : state.pages) {
        if (page.window) Notify(sheet, page.window, PSN_RESET);
    }
    EndDialog(sheet, 0);
}

void PaintTabs(HWND sheet, const Sheet& state) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(sheet, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(sheet, &client);
    FillSolid(dc, client, GetSysColor(COLOR_STATIC));
    HGDIOBJ before = SelectObject(dc, SystemFont());
    SetBkMode(dc, TRANSPARENT);
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    const RECT strip = TabStrip(sheet, state);
    FillSolid(dc, strip, GetSysColor(COLOR_BTNFACE));
    // The line between the pages and the tabs, broken under the current tab.
    const LONG edge = state.tabsAtBottom ? strip.top : strip.bottom - 1;
    // Drawn before the tabs, because the current tab's fill below spans the full strip height and
    // wipes out its part of this line.
    FillSolid(dc, {strip.left, edge, strip.right, edge + 1}, frame);
    for (int i = 0; i < static_cast<int>(state.pages.size()); ++i) {
        RECT tab = TabRect(sheet, state, i);
        const bool current = i == state.current;
        if (current) FillSolid(dc, {tab.left, strip.top, tab.right, strip.bottom}, GetSysColor(COLOR_STATIC));
        FillSolid(dc, {tab.right - 1, strip.top, tab.right, strip.bottom}, frame);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // DT_NOPREFIX shows an ampersand in a tab's text as it is instead of underlining the next
        // letter.
        DrawTextW(dc, state.pages[i].tab.c_str(), -1, &tab,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The old font goes back before EndPaint gives up the device context.
    if (before) SelectObject(dc, before);
    EndPaint(sheet, &paint);
}

void OnTap(HWND sheet, Sheet& state, LPARAM lParam) {
    const POINT point = PointFromLParam(lParam);
    for (int i = 0; i < static_cast<int>(state.pages.size()); ++i) {
        const RECT tab = TabRect(sheet, state, i);
        // Right and bottom edges are excluded, so a tap on the border between two tabs belongs to
        // just one of them.
        if (point.x >= tab.left && point.x < tab.right && point.y >= tab.top && point.y < tab.bottom) {
            ShowPage(sheet, state, i);
            return;
        }
    }
}

INT_PTR SheetProcedure(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Messages that arrive before this find a null pointer below and are left to the default
        // handling.
        SetWindowLongPtrW(sheet, DWL_USER, lParam);
        // FALSE tells the dialog code not to set a default focus; ShowPage sets it once a page
        // exists.
        return FALSE;
    }
    auto* state = reinterpret_cast<Sheet*>(GetWindowLongPtrW(sheet, DWL_USER));
    if (state == nullptr) return FALSE;
    switch (message) {
        case WM_PAINT: PaintTabs(sheet, *state); return TRUE;
        case WM_LBUTTONDOWN: OnTap(sheet, *state, lParam); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) Apply(sheet, *state);
            if (LOWORD(wParam) == IDCANCEL) Cancel(sheet, *state);
            return TRUE;
        case PSM_SETCURSEL:
            // A dialog procedure's return value only says whether the message was handled, so the
            // real answer travels through DWL_MSGRESULT.
            SetWindowLongPtrW(sheet, DWL_MSGRESULT,
                              ShowPage(sheet, *state, static_cast<int>(wParam)) ? TRUE : FALSE);
            return TRUE;
        case PSM_PRESSBUTTON:
            if (static_cast<int>(wParam) == PSBTN_OK) Apply(sheet, *state);
            if (static_cast<int>(wParam) == PSBTN_CANCEL) Cancel(sheet, *state);
            return TRUE;
        case PSM_GETCURRENTPAGEHWND:
            SetWindowLongPtrW(sheet, DWL_MSGRESULT,
                              reinterpret_cast<LONG_PTR>(
                                  state->current >= 0 ? state->pages[state->current].window : nullptr));
            return TRUE;
        default: return FALSE;
    }
}

// The records of the header's pages, copied or taken over; empty when any is bad.
std::vector<std::unique_ptr<PageRecord>> PagesOf(const PROPSHEETHEADERW& header) {
    std::vector<std::unique_ptr<PageRecord>> records;
    for (UINT i = 0; i < header.nPages; ++i) {
        if (header.dwFlags & PSH_PROPSHEETPAGE) {
            if (header.ppsp && header.ppsp[i].dwSize == kPROPSHEETPAGEWSize)
                records.push_back(CopyPage(header.ppsp[i]));
        } else if (header.phpage) {
            // From here on the caller's handle is dead, even if a later page turns out to be bad.
            if (auto record = TakePage(header.phpage[i])) records.push_back(std::move(record));
        }
    }
    // A skipped record makes the counts differ. Clearing then frees every copied or taken record,
    // so no sheet is built from part of the pages.
    if (records.size() != header.nPages) records.clear();
    return records;
}

}  // namespace
}  // namespace controls

using namespace controls;

HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* page) {
    if (page == nullptr || page->dwSize != kPROPSHEETPAGEWSize) return nullptr;
    std::lock_guard lock(gPagesMutex);
    // The counter shares the lock with the map, so two threads cannot get the same number.
    const std::uintptr_t id = gNextPage++;
    gPages[id] = CopyPage(*page);
    return reinterpret_cast<HPROPSHEETPAGE>(id);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
    // The record returned by TakePage is a temporary and is freed here. A handle already passed to
    // a sheet answers FALSE.
    return TakePage(page) ? TRUE : FALSE;
}

// Collects the pages and their templates, settles the layout, creates the sheet with its first
// page, runs the modal loop and finally releases the pages. The order matters, since the tab
// position must be known before any page is placed.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header) {
    if (header == nullptr || header->dwSize != kPROPSHEETHEADERWSize || header->nPages == 0 ||
        header->nPages > kMostPages) {
        return -1;
    }
    Sheet state;
    for (std::unique_ptr<PageRecord>& record : PagesOf(*header)) {
        SheetPage page;
        std::optional<DialogTemplate> loaded =
            LoadDialogTemplate(record->page.hInstance, record->page.pszTemplate);
        if (!loaded) return -1;
        page.dialogTemplate = std::move(*loaded);
        // The title is copied out before the next line moves the record away.
        page.tab = (record->page.dwFlags & PSP_USETITLE) ? record->title : page.dialogTemplate.caption;
        page.record = std::move(record);
        state.pages.push_back(std::move(page));
    }
    // PagesOf reports a bad page by returning nothing.
    if (state.pages.empty()) return -1;

    const bool callback = (header->dwFlags & PSH_USECALLBACK) && header->pfnCallback;
    if (callback) {
        state.tabsAtBottom = header->pfnCallback(nullptr, PSCB_GETVERSION, 0) >= kPropSheetPhoneVersion;
        header->pfnCallback(nullptr, PSCB_PRECREATE, 0);
    } else {
        state.tabsAtBottom = false;
    }
    const int scale = ThemeScale();
    state.tabHeight = 20 * scale;

    // A maximised sheet fills the screen between the top bar and the soft-key bar; another one is centred
    // around its largest page.
    RECT onScreen{0, TopBarHeight(), GetSystemMetrics(SM_CXSCREEN),
                  GetSystemMetrics(SM_CYSCREEN) - 26 * scale};
    DWORD style = WS_POPUP;
    if (!(header->dwFlags & PSH_MAXIMIZE)) {
        int width = 0, height = 0;
        // Width and height are maximised separately, so pages of 200 by 100 and 150 by 180 need
        // 200 by 180.
        for (const SheetPage& page : state.pages) {
            // Dialog units depend on the font, so each page is measured with the font of its own
            // template.
            const DialogBaseUnits base = BaseUnitsOfFont(
                FontOfPoints(page.dialogTemplate.faceName.c_str(), page.dialogTemplate.pointSize));
            const RECT size = DialogUnitsToPixels(0, 0, page.dialogTemplate.cx, page.dialogTemplate.cy, base);
            width = std::max<int>(width, size.right);
            height = std::max<int>(height, size.bottom);
        }
        // Two extra pixels each way leave room for the border added below.
        width += 2;
        height += state.tabHeight + 2;
        const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        onScreen = RECT{x, y, x + width, y + height};
        style |= WS_BORDER;
    }
    const HWND owner = ModalOwnerOf(header->hwndParent);
    // Modal from the start: a page may press OK or Cancel while it is made.
    HWND sheet = CreateDialogWindow(header->pszCaption, style, WS_EX_CAPTIONOKBTN, onScreen, owner,
                                    SheetProcedure, reinterpret_cast<LPARAM>(&state), DialogMode::Modal);
    if (sheet == nullptr) return -1;
    // A start page past the end becomes the last one: with three pages, 7 gives 2. The subtraction
    // cannot wrap because nPages was checked to be nonzero.
    const int start = static_cast<int>(std::min<UINT>(header->nStartPage, header->nPages - 1));
    // If the wanted page vetoes its creation or fails, the first one is tried. If that fails too,
    // the sheet runs with no current page.
    if (!ShowPage(sheet, state, start)) ShowPage(sheet, state, 0);
    if (callback) header->pfnCallback(sheet, PSCB_INITIALIZED, 0);
    if (state.current >= 0) SetDialogFocusControl(sheet, GetFocus());
    // Return in a page confirms the sheet and Escape cancels it, as the phone's keys do.
    const INT_PTR result = RunModalDialog(sheet, owner, true);
    // Release callbacks go to every page that has one, including pages never shown. The records
    // are still alive here because the local state owns them.
    for (SheetPage& page : state.pages) {
        PROPSHEETPAGEW& record = page.record->page;
        if ((record.dwFlags & PSP_USECALLBACK) && record.pfnCallback)
            record.pfnCallback(nullptr, PSPCB_RELEASE, &record);
    }
    // Any result other than the 1 given by Apply counts as a cancel.
    return result == 1 ? 1 : 0;
}
