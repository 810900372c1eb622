// What an open-file dialog lists: a device folder's sub-folders and the files its filter lets through,
// and the path arithmetic over device paths ("\" is the root; other folders have no trailing backslash).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace shell {

struct FolderEntry {
    std::u16string name;
    bool folder = false;
};

// Sub-folders first, then files matching any of `patterns`, each group in case-insensitive name order.
std::vector<FolderEntry> ListFolder(const std::u16string& folder,
                                    const std::vector<std::u16string>& patterns);
// "*", "*.*", "*.ext" and exact names, without regard to case.
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern);
// The patterns of pair `index` (1-based; 0 or out of range is the first) of a double-terminated filter, read
// at most `limit` characters far; {"*"} without a filter.
std::vector<std::u16string> FilterPatterns(LPCWSTR filter, DWORD index, std::size_t limit = 4096);
std::u16string JoinPath(const std::u16string& folder, const std::u16string& name);
std::u16string ParentFolder(const std::u16string& folder);
bool IsFolder(const std::u16string& path);
// The folder a dialog starts in: `file` when it names a folder, the folder of `file` when it names a file
// in an existing folder, else `initial` when that is a folder, else `fallback`.
std::u16string StartFolder(const std::u16string& file, const std::u16string& initial,
                           const std::u16string& fallback);

}  // namespace shell
