// Arbitrary UTF-16 (two bytes a unit, little-endian) as a parameter string. Splitting never invents a
// character: no argument holds a NUL the line did not, and together they are never longer than the line.
// Quoting any vector by the launcher's rules and splitting the result gives that vector back, both for
// the split arguments and for the input cut at line feeds as an argument vector of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/services/command_line.h"

namespace {

// One argument as the splitter reads it back: quoted, each run of backslashes before a quote or the
// closing quote doubled, each quote escaped.
void AppendQuoted(std::u16string& line, const std::u16string& argument) {
    line.push_back(u'"');
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            line.append(backslashes * 2 + 1, u'\\');
        } else {
            line.append(backslashes, u'\\');
        }
        backslashes = 0;
        line.push_back(c);
    }
    line.append(backslashes * 2, u'\\');
    line.push_back(u'"');
}

std::u16string Join(const std::vector<std::u16string>& arguments) {
    std::u16string line;
    for (const auto& argument : arguments) {
        if (!line.empty()) line.push_back(u' ');
        AppendQuoted(line, argument);
    }
    return line;
}

void CheckRoundTrip(const std::vector<std::u16string>& arguments) {
    if (SplitCommandLine(Join(arguments)) != arguments) std::abort();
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
