// The shell's menu objects behind HMENU: what tracking and the menu bar read of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace shell {

struct MenuItemView {
    UINT flags = 0;  // MF_ bits as appended
    UINT id = 0;
    std::u16string text;
    HMENU popup = nullptr;
    bool Separator() const;
    bool Inactive() const;  // greyed or disabled: shown, never chosen
};

// A copy of the menu's items; nothing for a bad handle.
std::optional<std::vector<MenuItemView>> MenuItemsOf(HMENU menu);
bool IsMenuHandle(HMENU menu);
// MF_CHECKED/MF_GRAYED/MF_DISABLED of the first item with that command (searching pop-ups), or nothing.
std::optional<UINT> MenuItemState(HMENU menu, UINT command);
// Menus alive now (for tests that check nothing is left behind).
std::size_t LiveMenuCount();

}  // namespace shell
