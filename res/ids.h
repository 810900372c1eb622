// Every number the program's windows and resources share: commands, resources, dialog controls and timers.
//
// jvk.rc gives the resources these numbers; the window procedures compare against them. Ranges are written
// as a first id and a count, with checks below that no two ranges or single ids collide.
#pragma once

#include <cstddef>
#include <iterator>

#include "platform/base/types.h"

// Commands of the main window's "Menu" pop-up (menu 103).
inline constexpr WORD CmdSimpleRows = 32778;
inline constexpr WORD CmdPictureRows = 32779;
inline constexpr WORD CmdLastFirst = 32787;
inline constexpr WORD CmdFirstLast = 32788;
inline constexpr WORD CmdCompanyName = 32792;
inline constexpr WORD CmdNameCompany = 32793;
inline constexpr WORD CmdLetterTabs = 32797;
inline constexpr WORD CmdCamera = 32800;
inline constexpr WORD CmdPhoneNumber = 32804;
inline constexpr WORD CmdSelectCategory = 32805;
inline constexpr WORD CmdOptions = 32806;
inline constexpr WORD CmdExit = 32807;
inline constexpr WORD CmdNewContact = 32810;
inline constexpr WORD CmdContactDetail = 32826;  // also "View Contact" in the contact window
inline constexpr WORD CmdDial = 32862;
inline constexpr WORD CmdCategoryTabs = 32874;
// The "Menu" soft key itself: a drop-down button of menu bars 103 and 49997.
inline constexpr WORD CmdMenuButton = 32771;

// Commands of the contact and detail windows (menus 133, 157 and 155).
inline constexpr WORD CmdBack = 32813;
inline constexpr WORD CmdSendMessage = 32815;
inline constexpr WORD CmdSendMail = 32817;
inline constexpr WORD CmdEditContact = 32818;
inline constexpr WORD CmdSelectPicture = 32820;
inline constexpr WORD CmdDeleteContact = 32822;
inline constexpr WORD CmdToggleFavorite = 32843;
inline constexpr WORD CmdInternationalCalling = 32854;
inline constexpr WORD CmdCopyToClipboard = 32857;
inline constexpr WORD CmdInternationalAccess = 32869;

// Commands between windows.
inline constexpr WORD CmdJump = 49998;         // the main window's left soft key
inline constexpr WORD CmdSelectRow = 49999;    // a list row to select and show, in lParam
inline constexpr WORD CmdAfterAction = 50001;  // a call, message or mail was started: back to the first tab
inline constexpr WORD CmdHoldOnRow = 50200;    // tap-and-hold on a list row
inline constexpr WORD CmdTapOnRow = 50201;     // a tap on a list row, or Return on the selected one

// Country slot 0 ("None") to 5, from the country menu.
inline constexpr WORD CmdCountryFirst = 50002;
inline constexpr WORD CmdCountryCount = 6;
inline constexpr WORD CmdCountryLast = CmdCountryFirst + CmdCountryCount - 1;

// The direct-dial menu: "No TEL number", then one item per action list position.
inline constexpr WORD CmdNoNumber = 50100;
inline constexpr WORD CmdDialActionFirst = 50101;
inline constexpr WORD CmdDialActionCount = 13;  // the action list's capacity
inline constexpr WORD CmdDialActionLast = CmdDialActionFirst + CmdDialActionCount - 1;

// The category menu: item 52000 + position; in category mode "No Category" is 52032.
inline constexpr WORD CmdCategoryFirst = 52000;
inline constexpr WORD CmdCategoryCount = 33;
inline constexpr WORD CmdCategoryLast = CmdCategoryFirst + CmdCategoryCount - 1;
inline constexpr WORD CmdNoCategory = CmdCategoryLast;

// Menu bars, menus, dialogs, strings, bitmaps and icons.
inline constexpr WORD MenuBarMain = 103;
inline constexpr WORD MenuBarMainDisabled = 49997;
inline constexpr WORD MenuMain = 103;
inline constexpr WORD MenuContact = 133;
inline constexpr WORD MenuContactWithAccess = 157;
inline constexpr WORD MenuDetail = 155;
inline constexpr WORD StringJump = 105;
inline constexpr WORD StringMenu = 106;

inline constexpr WORD DialogLoading = 129;
inline constexpr WORD DialogContactPage = 133;
inline constexpr WORD DialogMailPage = 134;
inline constexpr WORD DialogCountryPage = 135;

inline constexpr WORD BitmapButtonStripSmall = 145;
inline constexpr WORD BitmapButtonStripLarge = 147;

inline constexpr WORD IconProgram = 101;
inline constexpr WORD IconHomeSmall = 134, IconHomeLarge = 135;
inline constexpr WORD IconMailSmall = 136, IconMailLarge = 137;
inline constexpr WORD IconMobileSmall = 138, IconMobileLarge = 139;
inline constexpr WORD IconMessageSmall = 140, IconMessageLarge = 141;
inline constexpr WORD IconWorkSmall = 142, IconWorkLarge = 143;
inline constexpr WORD IconFavoriteUnselectedSmall = 148, IconFavoriteUnselectedLarge = 152;
inline constexpr WORD IconFavoriteSelectedSmall = 149, IconFavoriteSelectedLarge = 153;
inline constexpr WORD IconFavoriteHeaderSmall = 150, IconFavoriteHeaderLarge = 151;
inline constexpr WORD IconInstantMessageSmall = 159, IconInstantMessageLarge = 160;
inline constexpr WORD IconWebPageSmall = 161, IconWebPageLarge = 162;
inline constexpr WORD IconPlaceholderSmall = 164, IconPlaceholderLarge = 165;

// Controls of the loading dialog and of the option pages.
inline constexpr WORD ControlProgress = 1000;
inline constexpr WORD ControlPicturePath = 1001;  // Contact page
inline constexpr WORD ControlFileButton = 1003;   // Contact and Mail pages
inline constexpr WORD ControlMailOnly = 1004;
inline constexpr WORD ControlMailPath = 1005;
inline constexpr WORD ControlMailParameter = 1006;
inline constexpr WORD ControlTabScroll = 1011;
inline constexpr WORD ControlExitAfter = 1012;   // Contact page
inline constexpr WORD ControlDirectDial = 1013;  // Contact page
// Country Code page: slot k (1 to 5) has its name at 1012 + 2 (k - 1) and its number one above.
inline constexpr WORD ControlCountryNameFirst = 1012;
inline constexpr WORD ControlCountryNumberFirst = 1013;
inline constexpr WORD ControlCountrySlots = 5;
inline constexpr WORD ControlReplacePlus = 1022;
inline constexpr WORD ControlRemoveMinus = 1023;

// Timers.
inline constexpr UINT_PTR TimerLoadingPoll = 1001;  // 50 ms, the loading dialog
inline constexpr UINT_PTR TimerImeGuard = 1003;     // 1000 ms, the main window
inline constexpr UINT_PTR TimerHoldDelay = 2000;    // 200 ms once, the main window

// No two ranges of commands meet, and no single command falls into one.
namespace ids_check {
inline constexpr WORD kSingles[] = {CmdSimpleRows,
                                    CmdPictureRows,
                                    CmdLastFirst,
                                    CmdFirstLast,
                                    CmdCompanyName,
                                    CmdNameCompany,
                                    CmdLetterTabs,
                                    CmdCamera,
                                    CmdPhoneNumber,
                                    CmdSelectCategory,
                                    CmdOptions,
                                    CmdExit,
                                    CmdNewContact,
                                    CmdContactDetail,
                                    CmdDial,
                                    CmdCategoryTabs,
                                    CmdMenuButton,
                                    CmdBack,
                                    CmdSendMessage,
                                    CmdSendMail,
                                    CmdEditContact,
                                    CmdSelectPicture,
                                    CmdDeleteContact,
                                    CmdToggleFavorite,
                                    CmdInternationalCalling,
                                    CmdCopyToClipboard,
                                    CmdInternationalAccess,
                                    CmdJump,
                                    CmdSelectRow,
                                    CmdAfterAction,
                                    CmdHoldOnRow,
                                    CmdTapOnRow,
                                    CmdNoNumber};
struct Range {
    WORD first, last;
};
inline constexpr Range kRanges[] = {{CmdCountryFirst, CmdCountryLast},
                                    {CmdDialActionFirst, CmdDialActionLast},
                                    {CmdCategoryFirst, CmdCategoryLast}};

constexpr bool NoCollisions() {
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        for (std::size_t j = i + 1; j < std::size(kRanges); ++j)
            if (kRanges[i].first <= kRanges[j].last && kRanges[j].first <= kRanges[i].last) return false;
        for (WORD single : kSingles)
            if (single >= kRanges[i].first && single <= kRanges[i].last) return false;
    }
    for (std::size_t i = 0; i < std::size(kSingles); ++i)
        for (std::size_t j = i + 1; j < std::size(kSingles); ++j)
            if (kSingles[i] == kSingles[j]) return false;
    return true;
}
static_assert(NoCollisions());
}  // namespace ids_check

static_assert(CmdNoCategory == 52032);
static_assert(ControlCountryNumberFirst + 2 * (ControlCountrySlots - 1) == 1021);
