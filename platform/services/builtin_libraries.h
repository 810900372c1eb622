// The device libraries built into the runtime, found by name before any file.
#pragma once

#include <span>
#include <string_view>

#include "platform/services/library.h"

namespace services {

struct BuiltinExport {
    const char* name;  // null for an export by ordinal only
    WORD ordinal;      // 0 for an export by name only
    FARPROC function;
};

struct BuiltinLibrary {
    std::u16string_view name;  // lower case, with its extension
    std::span<const BuiltinExport> exports;
};

// The built-in library named `fileName` (a file name with its extension, any letter case), or null.
const BuiltinLibrary* FindBuiltinLibrary(std::u16string_view fileName);

}  // namespace services
