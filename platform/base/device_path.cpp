// Device path parsing and name comparison.
#include "platform/base/device_path.h"

#include "platform/base/wide.h"

namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// A high surrogate must be followed at once by a low one, and a low one may not stand alone. Such
// names have no exact UTF-8 form, so they could not name a host file faithfully.
bool ValidUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Expects one component with the separators already removed. The control character test also
// catches NUL, which would cut the host path short when passed as a C string.
bool ValidName(std::u16string_view name, bool wildcards) {
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name) {
        if (c < 0x20) return false;
        switch (c) {
            case u'<':
            case u'>':
            case u':':
            case u'"':
            case u'|': return false;
            case u'?':
            case u'*':
                if (!wildcards) return false;
                break;
            default: break;
        }
    }
    return ValidUtf16(name);
}

// Folds A to Z only, by adding 32 ('A' 65 to 'a' 97). Bytes of multi-byte UTF-8 characters pass
// unchanged.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

}  // namespace

// Drops one leading separator, so "\a\b" and "a\b" both give a, b. "\" and an empty path give an
// empty list, which is a valid answer, unlike nullopt.
std::optional<std::vector<std::string>> SplitDevicePath(std::u16string_view path, bool wildcardsInLast) {
    if (!path.empty() && IsSeparator(path.front())) path.remove_prefix(1);
    std::vector<std::string> components;
    if (path.empty()) return components;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        std::u16string_view name = path.substr(start, end - start);
        // A trailing separator is not the end: the next round starts at the path's end, finds an
        // empty name and refuses the path.
        bool last = end == path.size();
        if (!ValidName(name, wildcardsInLast && last)) return std::nullopt;
        components.push_back(ToUtf8(name));
        if (last) return components;
        start = end + 1;
    }
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
    // Folding never changes the length, so different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// For "a.b.c" and "*.c", the first dot matches but b is not c, so the star takes more text until
// ".c" lines up with the end.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") return true;
    // Greedy matching with one backtrack point, enough for '*' and '?'.
    std::size_t n = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            // Goes back to just after the latest star and lets it cover one more character.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so anything left in the pattern other than stars means no match.
    return p == pattern.size();
}
