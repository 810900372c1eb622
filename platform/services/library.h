// Libraries: built-in device libraries and shared objects that stand in the device's file system.
//
// LoadLibraryW first looks for a built-in library of that name ("phone.dll", "coredll.dll"), then for a
// shared object at the device path: an absolute path as given; a bare name in the program's folder
// (\Program Files\Jvk), then in \Windows; ".dll" is added to a name without extension. A module loaded
// again is the same module, counted; FreeLibrary unloads it when the count reaches zero.
//
// Exports are found by name, or by ordinal (a name pointer below 0x10000, as MAKEINTRESOURCEW makes). A
// shared object numbers its exports with a table named "JvkExportOrdinals" of LibraryOrdinal entries
// ending with a null name.
#pragma once

#include "platform/base/types.h"

// An export, to be cast to its real type. Spelled with no result and no parameters because that is the
// function type the compiler lets casts go to and from without a warning.
using FARPROC = void (*)();

inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

struct LibraryOrdinal {
    WORD ordinal;
    const char* name;
};
inline constexpr const char* kLibraryOrdinalTableSymbol = "JvkExportOrdinals";

// Null with ERROR_MOD_NOT_FOUND when nothing of that name is found, ERROR_BAD_FORMAT when the file is no
// loadable shared object, ERROR_INVALID_PARAMETER for a null, empty or overlong name.
HMODULE LoadLibraryW(LPCWSTR name);
// Null with ERROR_PROC_NOT_FOUND for a missing export, ERROR_INVALID_HANDLE for a module not loaded.
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
