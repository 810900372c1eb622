// Menu objects: a table of handles to item lists, with the platform's calls over them.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/wide.h"
#include "platform/resources/resources.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_model.h"
#include "platform/shell/menu_resource.h"

namespace shell {

namespace {

// A command has an id and a null popup; an entry that opens a pop-up has the pop-up's handle, and
// searches by command pass over the entry itself.
struct Item {
    UINT flags;
    UINT id;
    std::u16string text;
    HMENU popup;
};

struct Menu {
    bool popup;
    std::vector<Item> items;
};

// One lock covers all menus, because a change to one may have to look at the others. Handles count
// up by 0x10 from 0x4D010 and are not handed out again, so the handle of a destroyed menu does not
// come to mean a newer one.
struct Table {
    std::mutex lock;
    std::map<HMENU, Menu> menus;
    std::uintptr_t next = 0x4D000;
};

Table& TheTable() {
    static Table table;
    return table;
}

// The functions ending in Locked expect the caller to hold the table's lock and must not call the
// public ones, since std::mutex cannot be taken twice by one thread. The pointer stays good while
// other menus come and go, as map nodes do not move, but not once this menu is erased.
Menu* FindLocked(HMENU menu) {
    auto& menus = TheTable().menus;
    auto it = menus.find(menu);
    return it == menus.end() ? nullptr : &it->second;
}

HMENU MakeLocked(bool popup) {
    Table& table = TheTable();
    table.next += 0x10;
    HMENU handle = reinterpret_cast<HMENU>(table.next);
    table.menus.emplace(handle, Menu{popup, {}});
    return handle;
}

void DestroyLocked(HMENU menu, int depth) {
    Menu* found = FindLocked(menu);
    if (!found || depth > 64) return;
    // The pop-ups' handles are copied out first because the erase below destroys the item list
    // that found points to.
    std::vector<HMENU> popups;
    for (const Item& item : found->items) {
        if (item.popup) popups.push_back(item.popup);
    }
    TheTable().menus.erase(menu);
    for (HMENU popup : popups) DestroyLocked(popup, depth + 1);
}

// The first item with `command`, depth first, skipping pop-ups' own entries.
Item* FindCommandLocked(HMENU menu, UINT command, int depth) {
    Menu* found = FindLocked(menu);
    if (!found || depth > 64) return nullptr;
    for (Item& item : found->items) {
        if (item.popup) {
            // The search goes into a pop-up before it looks at the entries after it, so of two
            // items with the same command the one in the earlier pop-up wins.
            if (Item* inner = FindCommandLocked(item.popup, command, depth + 1)) return inner;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == command) {
            return &item;
        }
    }
    return nullptr;
}

// By position any entry of this one menu can be reached, including separators and pop-ups; by
// command the search covers the pop-ups too but finds plain items only. The pointer may be used
// only while the lock is held.
Item* FindItemLocked(HMENU menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        Menu* found = FindLocked(menu);
        if (!found || item >= found->items.size()) return nullptr;
        return &found->items[item];
    }
    return FindCommandLocked(menu, item, 0);
}

// A menu counts as containing itself, which is what stops a pop-up from being added to itself.
bool ContainsLocked(HMENU menu, HMENU wanted, int depth) {
    if (menu == wanted) return true;
    Menu* found = FindLocked(menu);
    if (!found || depth > 64) return false;
    for (const Item& item : found->items) {
        if (item.popup && ContainsLocked(item.popup, wanted, depth + 1)) return true;
    }
    return false;
}

std::optional<Item> MakeItem(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
    // Only flags that describe the item are stored. Flags that steer the call, such as
    // MF_BYPOSITION, are dropped here.
    Item made{flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR), 0, {}, nullptr};
    if (flags & MF_POPUP) {
        HMENU popup = reinterpret_cast<HMENU>(item);
        // A pop-up belongs to one menu and may not hold its own holder.
        if (!FindLocked(popup) || ContainsLocked(popup, menu, 0)) return std::nullopt;
        // Looks through all menus for a present holder. With a single holder each, menus form
        // trees, and destroying one cannot take away a pop-up that another still shows.
        for (const auto& [handle, other] : TheTable().menus) {
            for (const Item& existing : other.items) {
                if (existing.popup == popup) return std::nullopt;
            }
        }
        made.popup = popup;
    } else {
        // Commands are 16 bits wide, as WM_COMMAND carries them in one word: 0x12345 is stored as
        // 0x2345.
        made.id = static_cast<UINT>(item & 0xFFFF);
    }
    if (!(flags & MF_SEPARATOR) && text) {
        made.text.assign(text, WideLengthBounded(text, kMenuTextCapacity - 1));
    }
    return made;
}

// Builds depth first: a pop-up's whole subtree is in the table before the entry that refers to it
// is appended, and the items keep the order of the nodes.
HMENU BuildLocked(const std::vector<MenuNode>& nodes, bool popup) {
    HMENU menu = MakeLocked(popup);
    Menu* built = FindLocked(menu);
    for (const MenuNode& node : nodes) {
        Item item{node.flags, node.id, node.text, nullptr};
        if (node.separator) item.flags = MF_SEPARATOR;
        if (node.popup) {
            item.flags |= MF_POPUP;
            item.popup = BuildLocked(node.children, true);
            built = FindLocked(menu);  // the map may have moved nothing, but stay exact
        }
        built->items.push_back(std::move(item));
    }
    return menu;
}

}  // namespace

bool MenuItemView::Separator() const {
    return (flags & MF_SEPARATOR) != 0;
}
bool MenuItemView::Inactive() const {
    return (flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

// Returns a copy made under the lock, so the caller can work on it without the lock but sees no
// later changes. An unknown handle gives nullopt, an empty menu an empty list.
std::optional<std::vector<MenuItemView>> MenuItemsOf(HMENU menu) {
    std::lock_guard guard(TheTable().lock);
    Menu* found = FindLocked(menu);
    if (!found) return std::nullopt;
    std::vector<MenuItemView> items;
    for (const Item& item : found->items) items.push_back({item.flags, item.id, item.text, item.popup});
    return items;
}

bool IsMenuHandle(HMENU menu) {
    std::lock_guard guard(TheTable().lock);
    return FindLocked(menu) != nullptr;
}

std::optional<UINT> MenuItemState(HMENU menu, UINT command) {
    std::lock_guard guard(TheTable().lock);
    Item* item = FindCommandLocked(menu, command, 0);
    if (!item) return std::nullopt;
    return item->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
}

std::size_t LiveMenuCount() {
    std::lock_guard guard(TheTable().lock);
    return TheTable().menus.size();
}

}  // namespace shell

using namespace shell;

HMENU CreateMenu() {
    std::lock_guard guard(TheTable().lock);
    return MakeLocked(false);
}

HMENU CreatePopupMenu() {
    std::lock_guard guard(TheTable().lock);
    return MakeLocked(true);
}

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard guard(TheTable().lock);
    if (!FindLocked(menu)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A pop-up destroyed on its own leaves its holder's entry pointing nowhere; drop that entry too.
    for (auto& [handle, other] : TheTable().menus) {
        // The handle was found above and so is not null; plain items, whose popup is null, cannot
        // match.
        std::erase_if(other.items, [menu](const Item& item) { return item.popup == menu; });
    }
    DestroyLocked(menu, 0);
    return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
    // The largest position is cut down to the item count by InsertMenuW, which makes this an
    // append. No lock is taken here because InsertMenuW takes it.
    return InsertMenuW(menu, 0xFFFFFFFF, flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
    std::lock_guard guard(TheTable().lock);
    Menu* found = FindLocked(menu);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto made = MakeItem(menu, flags, item, text);
    if (!made) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    found = FindLocked(menu);
    if (found->items.size() >= kMaxMenuItems) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    std::size_t at = found->items.size();
    if (flags & MF_BYPOSITION) {
        at = std::min<std::size_t>(position, found->items.size());
    } else {
        // Without MF_BYPOSITION the position is a command, and the new item goes in front of it.
        // Only this menu's own items are searched, not those in its pop-ups, unlike in
        // CheckMenuItem.
        auto it = std::find_if(found->items.begin(), found->items.end(), [position](const Item& existing) {
            return !existing.popup && !(existing.flags & MF_SEPARATOR) && existing.id == position;
        });
        if (it == found->items.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        at = static_cast<std::size_t>(it - found->items.begin());
    }
    found->items.insert(found->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(*made));
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard guard(TheTable().lock);
    Item* found = FindItemLocked(menu, item, flags);
    if (!found) return 0xFFFFFFFF;
    const DWORD previous = found->flags & MF_CHECKED;
    // Replaces the check bit alone, so a greyed item stays greyed.
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard guard(TheTable().lock);
    Item* found = FindItemLocked(menu, item, flags);
    if (!found) return 0xFFFFFFFF;
    const UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together: flags with neither of them set make the item active again.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard guard(TheTable().lock);
    Menu* found = FindLocked(menu);
    if (!found || position < 0 || static_cast<std::size_t>(position) >= found->items.size()) return nullptr;
    // Null also comes back for a valid position that holds a plain item or a separator.
    return found->items[static_cast<std::size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard guard(TheTable().lock);
    Menu* found = FindLocked(menu);
    // -1 marks an unknown handle, 0 an empty menu.
    return found ? static_cast<int>(found->items.size()) : -1;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(instance, name, RT_MENU);
    if (!resource) return nullptr;
    HGLOBAL loaded = LoadResource(instance, resource);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    const DWORD size = SizeofResource(instance, resource);
    // Null bytes are an error only when the resource claims a size; an empty resource goes to the
    // parser as empty text.
    if (!bytes && size > 0) return nullptr;
    ParsedMenu parsed = ParseMenuText(std::string_view(bytes ? bytes : "", size));
    if (!parsed.error.empty()) {
        // An integer resource name is a number in pointer form and must not be read as a string,
        // so it is printed as a number.
        std::string label = IS_INTRESOURCE(name)
                                ? std::to_string(reinterpret_cast<std::uintptr_t>(name))
                                : ToUtf8(std::u16string_view(name, WideLengthBounded(name, 64)));
        std::fprintf(stderr, "menu %s: %s\n", label.c_str(), parsed.error.c_str());
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Finding and parsing are done before the lock is taken. Other threads see the new menu only
    // when all its levels are built.
    std::lock_guard guard(TheTable().lock);
    return BuildLocked(parsed.items, false);
}
