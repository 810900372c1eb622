// Parsing of device paths into host file-name components, shared by the path mapping and the file
// functions. A device path is a list of names separated by backslashes (or slashes), rooted at "\".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The components of a device path as UTF-8 host names; nullopt for a path that must be refused: an empty
// component, "." or "..", a NUL or control character, a character the device's file system does not allow
// in names (< > : " | ? *, with ? and * allowed in the last component when `wildcardsInLast`), or text that
// is not valid UTF-16. The root ("\" or "") has no components.
std::optional<std::vector<std::string>> SplitDevicePath(std::u16string_view devicePath, bool wildcardsInLast);

// ASCII case-insensitive equality of two host names, as the device compares file names.
bool SameNameNoCase(std::string_view a, std::string_view b);

// Case-insensitive wildcard match of a host name against a pattern of '*' and '?'. "*.*" matches every name.
bool MatchesPattern(std::string_view name, std::string_view pattern);
