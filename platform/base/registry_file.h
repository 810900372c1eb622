// The registry's text form (registry.reg) and the in-memory model it is read into.
//
//   Jvk Registry 1
//
//   [HKEY_CURRENT_USER\Software\Nrx\Jvk]
//   "NAME_FORMAT"=dword:00000001
//   "ICON_PATH"="\\My Documents\\me.jpg"
//   "RAW"=hex(3):01,ff
//
// Texts are UTF-8 with \\ \" \n \r \t and \uXXXX escapes. `"..."` is a REG_SZ holding a clean terminated
// text; `dword:` has exactly eight hex digits; every other value is `hex(TYPE):` with its exact bytes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

struct RegistryValue {
    std::u16string name;  // as first spelt; "" is the key's default value (written @)
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const RegistryValue&) const = default;
};

struct RegistryKeyRecord {
    std::u16string path;                             // "HKEY_CURRENT_USER\Software\Nrx\Jvk", as first spelt
    std::map<std::u16string, RegistryValue> values;  // by folded name
    bool operator==(const RegistryKeyRecord&) const = default;
};

// Keys by folded full path. A key's ancestors exist whether or not they have records of their own.
using RegistryStore = std::map<std::u16string, RegistryKeyRecord>;

// Names compare with ASCII letters folded to upper case.
std::u16string FoldRegistryName(std::u16string_view name);

inline constexpr std::string_view kRegistryHeader = "Jvk Registry 1";

struct RegistryParse {
    RegistryStore store;
    std::vector<std::size_t> badLines;  // 1-based numbers of the lines that were skipped
};

// Reads as much as is sound: a line that does not parse is skipped (and listed), every other section and
// value is kept. Values under a section header that does not parse are skipped with it.
RegistryParse ParseRegistryText(std::string_view text);
std::string FormatRegistryText(const RegistryStore& store);

// A key path below a root ("Software\Nrx\Jvk"): true when every component is 1 to 255 characters with no
// control character and the text is valid UTF-16. Empty paths are valid (the key itself).
bool ValidRegistryKeyPath(std::u16string_view path);
// Splits a key path on backslashes, dropping empty components (a leading or doubled backslash).
std::vector<std::u16string> SplitRegistryKeyPath(std::u16string_view path);
