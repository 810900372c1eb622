// The detail lines: every other detail of one contact, each as its label followed by the value re-flowed
// to lines of at most 18 counted characters, read into `DetailLines` in row order.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

// No lines: count 0, every line's text empty.
void ClearDetailLines();
// Clears the lines, then fills them from the contact with that object id; the categories line comes from
// the record's category codes, and dates never give a line.
void LoadDetailLines(DWORD oid);
// Re-flows a value: carriage returns dropped, line feeds and ideographic spaces become uncounted spaces,
// leading blanks of a line dropped, a line feed after every 18 counted characters, no trailing line feed,
// and runs of spaces made one.
std::u16string WrapDetailValue(std::u16string_view text);
