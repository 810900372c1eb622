#include "platform/services/command_line.h"

namespace {

bool IsSeparator(char16_t c) {
    return c == u' ' || c == u'\t';
}

// A quote, or a blank outside quotes, would change how the split reads the text; so would an empty text,
// which as it stands is no argument at all.
bool NeedsQuotes(std::u16string_view argument) {
    return argument.empty() || argument.find_first_of(u" \t\"") != std::u16string_view::npos;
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

std::u16string QuoteCommandLineArgument(std::u16string_view argument) {
    std::u16string quoted(1, u'"');
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand as they are.
        quoted.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, u'\\');
    quoted.push_back(u'"');
    return quoted;
}

std::u16string CommandLineArgument(std::u16string_view argument) {
    return NeedsQuotes(argument) ? QuoteCommandLineArgument(argument) : std::u16string(argument);
}

std::u16string JoinCommandLine(const std::vector<std::u16string>& arguments) {
    std::u16string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line.push_back(u' ');
        line += CommandLineArgument(arguments[i]);
    }
    return line;
}
