// Edits of a contact's categories text: names separated by commas, each optionally preceded by spaces.
#pragma once

#include <string>
#include <string_view>

// The list with `name` added at the end unless it already holds it. The result is written "A, B".
std::u16string WithCategory(std::u16string_view list, std::u16string_view name);
// The list without any entry equal to `name`.
std::u16string WithoutCategory(std::u16string_view list, std::u16string_view name);
// A name the list can hold: not empty after trimming spaces, and without a comma.
bool IsCategoryName(std::u16string_view name);
