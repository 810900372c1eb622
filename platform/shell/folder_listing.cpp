/*
 * Turns a dialog's filter text and start path into the rows it lists. StartFolder settles the
 * first folder, FilterPatterns cuts the filter into patterns, and ListFolder walks the folder,
 * keeps the files that MatchesPattern accepts and sorts the result. The functions share no state;
 * they pass each other paths with a leading backslash and no trailing one, the root "\" being the
 * exception that JoinPath and ParentFolder handle apart.
 */
#include "platform/shell/folder_listing.h"

#include <algorithm>

#include "platform/base/files.h"
#include "platform/base/wide.h"

namespace shell {

namespace {

bool LessNoCase(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
        return WideToUpper(x) < WideToUpper(y);
    });
}

// Stops at one character so that the root survives: "\\\" becomes "\", "Documents\" becomes
// "\Documents", and an empty path becomes the root.
std::u16string Trimmed(std::u16string path) {
    while (path.size() > 1 && path.back() == u'\\') path.pop_back();
    if (path.empty() || path[0] != u'\\') path.insert(path.begin(), u'\\');
    return path;
}

}  // namespace

// A star counts only in front, and the rest is compared with the end of the name: "*.jpg" takes
// "A.JPG" by its last four characters. The length is tested first because the unsigned subtraction
// would wrap for a name shorter than the tail.
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
    if (pattern == u"*" || pattern == u"*.*") return true;
    if (pattern.size() > 1 && pattern[0] == u'*') {
        const std::u16string_view tail = pattern.substr(1);
        return name.size() >= tail.size() && WideEqualNoCase(name.substr(name.size() - tail.size()), tail);
    }
    return WideEqualNoCase(name, pattern);
}

std::vector<std::u16string> FilterPatterns(LPCWSTR filter, DWORD index, std::size_t limit) {
    std::vector<std::vector<std::u16string>> pairs;
    if (filter) {
        std::size_t at = 0;
        for (;;) {
            // A length that reaches `limit` means no terminator was found in range, so the
            // unfinished pair is dropped and the earlier ones are kept. For "Pictures", "*.jpg;
            // *.png" the label takes `at` to 9 and the patterns take it to 22, where the empty
            // label ends the loop.
            const std::size_t labelLength = WideLengthBounded(filter + at, limit - std::min(at, limit));
            if (labelLength == 0 || at + labelLength >= limit) break;
            at += labelLength + 1;
            const std::size_t patternLength = WideLengthBounded(filter + at, limit - std::min(at, limit));
            if (at + patternLength >= limit) break;
            std::u16string_view patterns(filter + at, patternLength);
            at += patternLength + 1;
            std::vector<std::u16string> split;
            // The last piece sets `start` one past the size, which ends the loop. An empty pattern
            // text runs once and adds nothing, so the pair falls back to "*".
            for (std::size_t start = 0; start <= patterns.size();) {
                std::size_t end = patterns.find(u';', start);
                if (end == std::u16string_view::npos) end = patterns.size();
                std::u16string one(patterns.substr(start, end - start));
                std::erase(one, u' ');
                if (!one.empty()) split.push_back(std::move(one));
                start = end + 1;
            }
            if (split.empty()) split.push_back(u"*");
            pairs.push_back(std::move(split));
        }
    }
    if (pairs.empty()) return {u"*"};
    if (index == 0 || index > pairs.size()) index = 1;
    return pairs[index - 1];
}

std::u16string JoinPath(const std::u16string& folder, const std::u16string& name) {
    return folder == u"\\" ? u"\\" + name : folder + u"\\" + name;
}

std::u16string ParentFolder(const std::u16string& folder) {
    const std::size_t slash = folder.find_last_of(u'\\');
    if (slash == std::u16string::npos || slash == 0) return u"\\";
    return folder.substr(0, slash);
}

bool IsFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a missing path
    // must be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string StartFolder(const std::u16string& file, const std::u16string& initial,
                           const std::u16string& fallback) {
    if (!file.empty()) {
        const std::u16string path = Trimmed(file);
        if (IsFolder(path)) return path;
        const std::u16string parent = ParentFolder(path);
        // The backslash is looked for in `file` as given, since Trimmed adds one. A bare
        // "notes.txt" would otherwise always start in the root and `initial` would never be tried.
        if (IsFolder(parent) && file.find(u'\\') != std::u16string::npos) return parent;
    }
    if (!initial.empty() && IsFolder(Trimmed(initial))) return Trimmed(initial);
    return fallback;
}

std::vector<FolderEntry> ListFolder(const std::u16string& folder,
                                    const std::vector<std::u16string>& patterns) {
    std::vector<FolderEntry> folders, files;
    WIN32_FIND_DATAW data{};
    // Everything is asked for and filtered here, because there may be several patterns and
    // sub-folders are listed whatever the filter says.
    const std::u16string pattern = JoinPath(folder, u"*");
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    // A folder that cannot be read gives the same empty list as one without entries.
    if (find == INVALID_HANDLE_VALUE) return {};
    do {
        const std::u16string name(data.cFileName, WideLengthBounded(data.cFileName, MAX_PATH));
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            folders.push_back({name, true});
        } else if (std::any_of(patterns.begin(), patterns.end(),
                               [&](const std::u16string& p) { return MatchesPattern(name, p); })) {
            files.push_back({name, false});
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    auto byName = [](const FolderEntry& a, const FolderEntry& b) { return LessNoCase(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

}  // namespace shell
