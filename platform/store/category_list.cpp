// Category list edits.
#include "platform/store/category_list.h"

#include <vector>

namespace {

// Strips only the space character, so a tab or line break stays part of the name.
std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    return text;
}

// The names are views into the caller's text, which must outlive them. Empty entries are dropped:
// "A, ,B " gives "A" and "B".
std::vector<std::u16string_view> Names(std::u16string_view list) {
    std::vector<std::u16string_view> names;
    while (true) {
        const std::size_t comma = list.find(u',');
        const std::u16string_view name = Trimmed(list.substr(0, comma));
        if (!name.empty()) names.push_back(name);
        // Must come before the removal below: npos + 1 wraps to 0, so nothing would be removed and
        // the loop would not end.
        if (comma == std::u16string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

std::u16string Joined(const std::vector<std::u16string_view>& names) {
    std::u16string list;
    for (const auto name : names) {
        if (!list.empty()) list += u", ";
        list += name;
    }
    return list;
}

}  // namespace

bool IsCategoryName(std::u16string_view name) {
    return !Trimmed(name).empty() && name.find(u',') == std::u16string_view::npos;
}

// Names match exactly, case included. A list that already holds the name is still rewritten: "A,B"
// with "B" gives "A, B".
std::u16string WithCategory(std::u16string_view list, std::u16string_view name) {
    auto names = Names(list);
    const std::u16string_view wanted = Trimmed(name);
    for (const auto present : names) {
        if (present == wanted) return Joined(names);
    }
    names.push_back(wanted);
    return Joined(names);
}

std::u16string WithoutCategory(std::u16string_view list, std::u16string_view name) {
    const std::u16string_view unwanted = Trimmed(name);
    std::vector<std::u16string_view> kept;
    for (const auto present : Names(list)) {
        // Drops repeated entries too: "A,B,A" without "A" gives "B".
        if (present != unwanted) kept.push_back(present);
    }
    return Joined(kept);
}
