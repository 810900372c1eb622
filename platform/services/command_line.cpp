#include "platform/services/command_line.h"

namespace {

bool IsSeparator(char16_t c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> arguments;
    std::u16string current;
    bool inArgument = false;
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char16_t c = line[i];
        if (!inQuotes && IsSeparator(c)) {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == u'\\') {
            std::size_t end = i;
            while (end < line.size() && line[end] == u'\\') ++end;
            const std::size_t count = end - i;
            if (end < line.size() && line[end] == u'"') {
                current.append(count / 2, u'\\');
                if (count % 2 == 1) {
                    current.push_back(u'"');
                    ++end;
                }
                // With an even count the quote is left for the next round, where it delimits.
            } else {
                current.append(count, u'\\');
            }
            i = end;
            continue;
        }
        if (c == u'"') {
            if (inQuotes && i + 1 < line.size() && line[i + 1] == u'"') {
                current.push_back(u'"');
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
            continue;
        }
        current.push_back(c);
        ++i;
    }
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}
