// Splitting a parameter string into an argument vector by the device's command-line rules.
//
// Programs the launcher starts get their arguments as a vector, never as one string for a shell, so the
// device's quoting rules decide once, here, where each argument begins and ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Spaces and tabs separate arguments outside double quotes; double quotes group and are removed. Before a
// double quote, 2n backslashes give n backslashes and the quote acts as a delimiter, while 2n+1 give n
// backslashes and a literal quote. Two double quotes inside a quoted part give one literal quote (the
// quoted part goes on). Backslashes not followed by a quote are kept as they are. `""` is one empty argument.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);
