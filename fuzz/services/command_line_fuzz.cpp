// Arbitrary UTF-16 (two bytes a unit, little-endian) as a parameter string. Splitting never invents a
// character: no argument holds a NUL the line did not, and together they are never longer than the line.
// Quoting any vector by the launcher's rules (QuoteCommandLineArgument, JoinCommandLine) and splitting the
// result gives that vector back, both for the split arguments and for the input cut at line feeds as an
// argument vector of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/services/command_line.h"

namespace {

// Both the launcher's own join (quotes only where needed) and the always-quoted form, alone and after a
// fixed option, must split back into exactly the arguments they were made from.
void CheckRoundTrip(const std::vector<std::u16string>& arguments) {
    if (SplitCommandLine(JoinCommandLine(arguments)) != arguments) std::abort();
    std::u16string quoted;
    for (const auto& argument : arguments) {
        if (!quoted.empty()) quoted.push_back(u' ');
        quoted += QuoteCommandLineArgument(argument);
    }
    if (SplitCommandLine(quoted) != arguments) std::abort();
    for (const auto& argument : arguments) {
        const std::vector<std::u16string> expected{u"-to", argument};
        if (SplitCommandLine(u"-to " + QuoteCommandLineArgument(argument)) != expected) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string line(size / 2, u'\0');
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

    const std::vector<std::u16string> arguments = SplitCommandLine(line);
    const bool lineHasNul = line.find(u'\0') != std::u16string::npos;
    std::size_t total = 0;
    for (const auto& argument : arguments) {
        if (!lineHasNul && argument.find(u'\0') != std::u16string::npos) std::abort();
        total += argument.size();
    }
    if (total > line.size()) std::abort();
    CheckRoundTrip(arguments);

    std::vector<std::u16string> pieces(1);
    for (const char16_t c : line) {
        if (c == u'\n') {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    CheckRoundTrip(pieces);
    return 0;
}
