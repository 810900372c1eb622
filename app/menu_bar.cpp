// The main window's soft-key bar and the check marks of its "Menu" pop-up. A check mark is never stored:
// each group is set from the one setting it shows.
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/shell/menu.h"
#include "platform/shell/menubar.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "settings/settings.h"

namespace {

struct CheckChoice {
    INT Value;
    WORD Command;
};
// One group of items of which the one matching the setting is checked; a value no item matches changes
// nothing.
struct CheckGroup {
    INT SettingsRecord::*Setting;
    CheckChoice Choices[2];
};
// Setting                          items
const CheckGroup ListFormatChecks = {&SettingsRecord::LIST_FORMAT, {{0, CmdSimpleRows}, {1, CmdPictureRows}}};
const CheckGroup TabModeChecks = {&SettingsRecord::ABC_TAB,
                                  {{LetterTabs, CmdLetterTabs}, {CategoryTabs, CmdCategoryTabs}}};
const CheckGroup SortFormatChecks = {&SettingsRecord::SORT_FORMAT,
                                     {{0, CmdNameCompany}, {1, CmdCompanyName}}};
const CheckGroup NameFormatChecks = {&SettingsRecord::NAME_FORMAT, {{0, CmdLastFirst}, {1, CmdFirstLast}}};

HMENU MainPopup() {
    if (MainMenuBar == nullptr) return nullptr;
    return reinterpret_cast<HMENU>(SendMessageW(MainMenuBar, SHCMBM_GETSUBMENU, 0, CmdMenuButton));
}

void ApplyChecks(const CheckGroup& group) {
    HMENU menu = MainPopup();
    if (menu == nullptr) return;
    const INT value = Settings.*group.Setting;
    if (value != group.Choices[0].Value && value != group.Choices[1].Value) return;
    for (const CheckChoice& choice : group.Choices)
        CheckMenuItem(menu, choice.Command,
                      MF_BYCOMMAND | (choice.Value == value ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

void CreateMainMenuBar(HWND owner, WORD resource) {
    if (MainMenuBar != nullptr) DestroyWindow(MainMenuBar);
    MainMenuBar = nullptr;
    SHMENUBARINFO info{};
    info.cbSize = kSHMENUBARINFOSize;
    info.hwndParent = owner;
    info.nToolBarId = resource;
    info.hInstRes = ProgramInstance;
    if (SHCreateMenuBar(&info)) MainMenuBar = info.hwndMB;
}

void UpdateListFormatChecks() {
    ApplyChecks(ListFormatChecks);
}
void UpdateTabModeChecks() {
    ApplyChecks(TabModeChecks);
}
void UpdateNameFormatChecks() {
    ApplyChecks(SortFormatChecks);
    ApplyChecks(NameFormatChecks);
}
