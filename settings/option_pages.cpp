// The pages of the options sheet. Start at `PageProcedure`: every page is a table of the edit boxes and
// check boxes it shows (each bound to one Settings field), plus what its "File" button and its OK do.
//
// A page copies its controls into Settings only on its OK command, which the sheet's apply notification
// sends; a page that was never shown does not exist and leaves its fields alone. A picked file only fills
// the page's edit box, so Cancel leaves every field as it was.
#include "settings/option_pages.h"

#include <span>

#include "platform/controls/dialog.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/propsheet.h"
#include "res/ids.h"
#include "settings/file_picker.h"
#include "settings/settings.h"
#include "store/pictures.h"

namespace {

struct TextControl {
    WORD id;
    WCHAR* field;  // SettingTextCapacity characters
};

struct CheckControl {
    WORD id;
    INT* field;  // non-zero ticks the box; read back as 1 or 0
};

struct OptionPage {
    std::span<const TextControl> texts;
    std::span<const CheckControl> checks;
    void (*onFile)(HWND page);  // the "File" button, when the page has one
    void (*afterOk)();          // after the page's fields were copied
};

void PickPicture(HWND page) {
    WCHAR picked[SettingTextCapacity] = {};
    if (ChoosePictureFile(picked, SettingTextCapacity)) SetDlgItemTextW(page, ControlPicturePath, picked);
}

void PickMailer(HWND page) {
    WCHAR path[SettingTextCapacity] = {};
    GetDlgItemTextW(page, ControlMailPath, path, SettingTextCapacity);
    static_cast<void>(PickFile(page, path, SettingTextCapacity, ControlMailPath, ExecutableFilter));
}

const TextControl ContactTexts[] = {{ControlPicturePath, Settings.ICON_PATH}};
const CheckControl ContactChecks[] = {
    {ControlTabScroll, &Settings.TAB_SCROLL},
    {ControlExitAfter, &Settings.EXIT_AFTER},
    {ControlDirectDial, &Settings.DIRECT_DIAL},
};
const OptionPage ContactPage{ContactTexts, ContactChecks, PickPicture, LoadDefaultPicture};

const TextControl MailTexts[] = {{ControlMailPath, Settings.MAIL_PATH},
                                 {ControlMailParameter, Settings.MAIL_PARAM}};
const CheckControl MailChecks[] = {{ControlMailOnly, &Settings.MAIL_ONLY_USE}};
const OptionPage MailPage{MailTexts, MailChecks, PickMailer, nullptr};

// Slot k (1 to 5): its name box, then its number box.
const TextControl CountryTexts[] = {
    {ControlCountryNameFirst + 0, Settings.COUNTRY_NAME[0]},
    {ControlCountryNumberFirst + 0, Settings.COUNTRY_NUM[0]},
    {ControlCountryNameFirst + 2, Settings.COUNTRY_NAME[1]},
    {ControlCountryNumberFirst + 2, Settings.COUNTRY_NUM[1]},
    {ControlCountryNameFirst + 4, Settings.COUNTRY_NAME[2]},
    {ControlCountryNumberFirst + 4, Settings.COUNTRY_NUM[2]},
    {ControlCountryNameFirst + 6, Settings.COUNTRY_NAME[3]},
    {ControlCountryNumberFirst + 6, Settings.COUNTRY_NUM[3]},
    {ControlCountryNameFirst + 8, Settings.COUNTRY_NAME[4]},
    {ControlCountryNumberFirst + 8, Settings.COUNTRY_NUM[4]},
};
static_assert(std::size(CountryTexts) == 2 * CountrySlotCount);
const CheckControl CountryChecks[] = {
    {ControlReplacePlus, &Settings.REPLACE_PLUS},
    {ControlRemoveMinus, &Settings.REPLACE_MINUS},
};
const OptionPage CountryPage{CountryTexts, CountryChecks, nullptr, nullptr};

void FillPage(const OptionPage& page, HWND dialog) {
    for (const TextControl& text : page.texts) SetDlgItemTextW(dialog, text.id, text.field);
    for (const CheckControl& check : page.checks)
        CheckDlgButton(dialog, check.id, *check.field != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CopyPage(const OptionPage& page, HWND dialog) {
    for (const TextControl& text : page.texts)
        GetDlgItemTextW(dialog, text.id, text.field, static_cast<int>(SettingTextCapacity));
    for (const CheckControl& check : page.checks)
        *check.field = IsDlgButtonChecked(dialog, check.id) == BST_CHECKED ? 1 : 0;
    if (page.afterOk != nullptr) page.afterOk();
}

// The sheet closes with OK: the page takes its own OK command and lets the sheet close.
INT_PTR OnNotify(HWND dialog, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->code != PSN_APPLY) return FALSE;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    SetWindowLongPtrW(dialog, DWL_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
}

INT_PTR OnCommand(const OptionPage& page, HWND dialog, WORD id, WORD code) {
    switch (id) {
        case IDOK: CopyPage(page, dialog); return TRUE;
        case IDCANCEL: return TRUE;
        case ControlFileButton:
            if (code != BN_CLICKED || page.onFile == nullptr) return FALSE;
            page.onFile(dialog);
            return TRUE;
        default: return FALSE;
    }
}

INT_PTR PageProcedure(const OptionPage& page, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: FillPage(page, dialog); return TRUE;
        case WM_NOTIFY: return OnNotify(dialog, lParam);
        case WM_COMMAND: return OnCommand(page, dialog, LOWORD(wParam), HIWORD(wParam));
        default: return FALSE;
    }
}

}  // namespace

INT_PTR ContactPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure(ContactPage, page, message, wParam, lParam);
}

INT_PTR MailPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure(MailPage, page, message, wParam, lParam);
}

INT_PTR CountryPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure(CountryPage, page, message, wParam, lParam);
}
