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

// The inverse of SplitCommandLine: text that any argument may hold (blanks, quotes, backslashes) comes back
// from the split as that one argument and nothing else.
//
// Always in double quotes, each quote escaped and the backslashes before a quote or the closing quote
// doubled: "-to " + QuoteCommandLineArgument(text) keeps `text` one argument.
std::u16string QuoteCommandLineArgument(std::u16string_view argument);
// As it is when the split already reads it back unchanged (not empty, no blank, no quote), else quoted.
std::u16string CommandLineArgument(std::u16string_view argument);
// The arguments in that form, separated by single spaces.
std::u16string JoinCommandLine(const std::vector<std::u16string>& arguments);
