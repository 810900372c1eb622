// The options sheet "Jvk (Option)": pages "Contact", "Mail" and "Country Code" over the settings record,
// run modally over the contact list. The pages are in option_pages.cpp.
#include "settings/options_sheet.h"

#include <iterator>

#include "browse/main_list.h"
#include "platform/controls/dialog.h"
#include "platform/controls/propsheet.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/option_pages.h"
#include "settings/settings.h"

namespace {

constexpr const WCHAR* OptionsSheetTitle = u"Jvk (Option)";
// A maximised sheet without an Apply button that asks its callback which sheet to be.
constexpr DWORD OptionsSheetFlags = PSH_USECALLBACK | PSH_NOAPPLYNOW | PSH_MAXIMIZE;
static_assert(OptionsSheetFlags == 8576);
// The answer to PSCB_GETVERSION that gives the phone's sheet, with its tabs along the bottom.
constexpr int OptionsSheetVersion = 526;
static_assert(OptionsSheetVersion >= kPropSheetPhoneVersion);

struct PageEntry {
    WORD resource;
    DLGPROC procedure;
};
constexpr PageEntry OptionPages[] = {
    {DialogContactPage, ContactPageProcedure},
    {DialogMailPage, MailPageProcedure},
    {DialogCountryPage, CountryPageProcedure},
};
constexpr UINT OptionPageCount = std::size(OptionPages);

int SheetCallback(HWND, UINT message, LPARAM) {
    return message == PSCB_GETVERSION ? OptionsSheetVersion : 0;
}

}  // namespace

void ShowOptionsSheet() {
    if (HWND open = FindWindowW(WC_DIALOGW, OptionsSheetTitle)) {
        SetForegroundWindow(open);  // with the pop-ups it owns, such as an open file dialog
        return;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HPROPSHEETPAGE pages[OptionPageCount] = {};
    for (UINT i = 0; i < OptionPageCount; ++i) {
        PROPSHEETPAGEW page{};
        page.dwSize = kPROPSHEETPAGEWSize;
        page.dwFlags = PSP_DEFAULT;
        page.hInstance = instance;
        page.pszTemplate = MAKEINTRESOURCEW(OptionPages[i].resource);
        page.pfnDlgProc = OptionPages[i].procedure;
        pages[i] = CreatePropertySheetPageW(&page);
        if (pages[i] == nullptr) {
            for (UINT made = 0; made < i; ++made) DestroyPropertySheetPage(pages[made]);
            return;
        }
    }
    PROPSHEETHEADERW sheet{};
    sheet.dwSize = kPROPSHEETHEADERWSize;
    sheet.dwFlags = OptionsSheetFlags;
    sheet.hwndParent = ContactList;
    sheet.hInstance = instance;
    sheet.pszCaption = OptionsSheetTitle;
    sheet.nPages = OptionPageCount;
    sheet.nStartPage = 0;
    sheet.phpage = pages;
    sheet.pfnCallback = SheetCallback;
    if (PropertySheetW(&sheet) == 1) SaveSettings();
}
