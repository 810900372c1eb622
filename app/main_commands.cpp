// The main window's commands: the "Menu" pop-up, the "Jump" soft key, taps on list rows, and the commands
// other screens send. Choosing the format already in force changes nothing: no save, no rebuild.
#include <iterator>

#include "app/main_window.h"
#include "app/main_window_parts.h"
#include "browse/main_list.h"
#include "browse/number_menu.h"
#include "browse/tab_strip.h"
#include "contact/contact_window.h"
#include "platform/controls/messagebox.h"
#include "platform/shell/camera.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/options_sheet.h"
#include "settings/own_number.h"
#include "settings/settings.h"
#include "store/loader.h"
#include "store/pictures.h"

namespace {

constexpr std::size_t OwnNumberCapacity = 256;
constexpr DWORD OwnNumberAddress = 1;

void ChooseSimpleRows() {
    if (Settings.LIST_FORMAT != 0) SwitchListFormat(0);
}
void ChoosePictureRows() {
    if (Settings.LIST_FORMAT != 1) SwitchListFormat(1);
}
void ChooseLastFirst() {
    if (Settings.NAME_FORMAT != 0) SwitchNameFormat(static_cast<DWORD>(Settings.SORT_FORMAT), 0);
}
void ChooseFirstLast() {
    if (Settings.NAME_FORMAT != 1) SwitchNameFormat(static_cast<DWORD>(Settings.SORT_FORMAT), 1);
}
void ChooseCompanyName() {
    if (Settings.SORT_FORMAT != 1) SwitchNameFormat(1, static_cast<DWORD>(Settings.NAME_FORMAT));
}
void ChooseNameCompany() {
    if (Settings.SORT_FORMAT != 0) SwitchNameFormat(0, static_cast<DWORD>(Settings.NAME_FORMAT));
}
void ChooseLetterTabs() {
    if (Settings.ABC_TAB != LetterTabs) SwitchTabMode(LetterTabs);
}
void ChooseCategoryTabs() {
    if (Settings.ABC_TAB != CategoryTabs) SwitchTabMode(CategoryTabs);
}

void TakePicture() {
    StartCamera(MainWindow);
}

// A failed look-up shows nothing.
void ShowOwnNumber() {
    WCHAR number[OwnNumberCapacity] = {};
    if (GetOwnNumber(number, OwnNumberCapacity, OwnNumberAddress) != S_OK) return;
    MessageBoxW(nullptr, number, u"Phone Number", MB_OK);
}

// The soft keys stay disabled while the sheet is open; the new bar's menu starts without check marks.
void ShowOptions() {
    CreateMainMenuBar(MainWindow, MenuBarMainDisabled);
    ShowOptionsSheet();
    CreateMainMenuBar(MainWindow, MenuBarMain);
    UpdateListFormatChecks();
    UpdateTabModeChecks();
    UpdateNameFormatChecks();
}

void NewContact() {
    AddOrRereadContact(0);
}
void ContactDetail() {
    OpenSelectedContact(false);
}
void Dial() {
    ShowNumberMenu(false);
}
void Jump() {
    JumpToNextInitial();
}

// After a call, message or mail: the first tab, the contact window closed, Jvk out of the way.
void AfterAction() {
    SelectTab(0);
    SendMessageW(ContactWindow, WM_COMMAND, CmdBack, 0);
    ShowWindow(MainWindow, SW_HIDE);
}

void HoldOnRow() {
    if (Settings.DIRECT_DIAL == 1) {
        OpenSelectedContact(true);
    } else {
        ShowNumberMenu(true);
    }
}
void TapOnRow() {
    if (Settings.DIRECT_DIAL == 1) {
        ShowNumberMenu(true);
    } else {
        OpenSelectedContact(true);
    }
}

struct Command {
    WORD Id;
    void (*Handler)();
};
// Command           handler
const Command Commands[] = {
    {CmdSimpleRows, ChooseSimpleRows},
    {CmdPictureRows, ChoosePictureRows},
    {CmdLastFirst, ChooseLastFirst},
    {CmdFirstLast, ChooseFirstLast},
    {CmdCompanyName, ChooseCompanyName},
    {CmdNameCompany, ChooseNameCompany},
    {CmdLetterTabs, ChooseLetterTabs},
    {CmdCategoryTabs, ChooseCategoryTabs},
    {CmdCamera, TakePicture},
    {CmdPhoneNumber, ShowOwnNumber},
    {CmdSelectCategory, ShowCategoryMenu},
    {CmdOptions, ShowOptions},
    {CmdExit, RunExitSequence},
    {CmdNewContact, NewContact},
    {CmdContactDetail, ContactDetail},
    {CmdDial, Dial},
    {CmdJump, Jump},
    {CmdAfterAction, AfterAction},
    {CmdHoldOnRow, HoldOnRow},
    {CmdTapOnRow, TapOnRow},
};

bool exitSequenceDone = false;

}  // namespace

LRESULT OnMainCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WORD id = LOWORD(wParam);
    for (const Command& command : Commands) {
        if (command.Id != id) continue;
        command.Handler();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs once: the window's destruction asks for it again after the exit command.
void RunExitSequence() {
    if (exitSequenceDone) return;
    exitSequenceDone = true;
    StopImeGuard();
    ReleaseAllPictures();
    ReleaseSharedIcons();
    ReleaseDefaultPicture();
    ReleaseButtonStrip();
    if (IsWindow(TabStrip)) DestroyWindow(TabStrip);
    TabStrip = nullptr;
    if (IsWindow(MainMenuBar)) DestroyWindow(MainMenuBar);
    MainMenuBar = nullptr;
    PostQuitMessage(0);
}

void StartCamera(HWND owner) {
    SHCAMERACAPTURE capture{};
    capture.cbSize = kSHCAMERACAPTURESize;
    capture.hwndOwner = owner;
    capture.StillQuality = CAMERACAPTURE_STILLQUALITY_NORMAL;
    capture.VideoTypes = CAMERACAPTURE_VIDEOTYPE_STANDARD;
    capture.Mode = CAMERACAPTURE_MODE_STILL;
    const HRESULT ignored = SHCameraCapture(&capture);  // the picture taken is not used
    (void)ignored;
}
