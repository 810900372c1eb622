// The text of MENU and MENUBAR resources turned into records (grammar in docs/resources-menus.md). Both
// parsers take outside bytes: anything malformed gives an error naming its line and no records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace shell {

struct MenuNode {
    bool separator = false;
    bool popup = false;
    std::u16string text;
    UINT id = 0;
    UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED
    std::vector<MenuNode> children;
};

struct ParsedMenu {
    std::vector<MenuNode> items;
    std::string error;
};

inline constexpr int kMaxMenuDepth = 8;
inline constexpr std::size_t kMaxMenuItems = 256;

ParsedMenu ParseMenuText(std::string_view text);

struct BarButton {
    UINT command = 0;
    UINT stringId = 0;    // with no text of its own: the string resource that names it
    std::u16string text;  // a text written in the resource
    int dropDown = -1;    // the pop-up (by position in the bar's menu) the button opens; -1 for none
    bool disabled = false;
};

struct ParsedMenuBar {
    int menuId = -1;  // the MENU resource the drop-downs come from; -1: the bar's own number
    std::vector<BarButton> buttons;
    std::string error;
};

inline constexpr std::size_t kMaxBarButtons = 2;

ParsedMenuBar ParseMenuBarText(std::string_view text);

}  // namespace shell
