// The plain-text picture of the device that scripts write with `dump`: the window tree, the visible text
// and the cursor. The format is in docs/automation.md.
#pragma once

#include <string>

std::string DumpDevice();
// A text as the dump quotes it: UTF-8 in double quotes, with \" \\ \n \r \t and \u{XXXX} for other controls.
std::string QuoteForDump(const std::u16string& text);
