// The shell's program launcher: starts a device program with a parameter string.
//
// A device program path is looked up first in HKEY_LOCAL_MACHINE\Software\Device\Programs (value name =
// the device path, compared without regard to letter case; data = a REG_MULTI_SZ argument vector of the
// host program standing in for it), then in the device's file system (an executable regular file inside
// files/). The parameter string is split by SplitCommandLine and appended to that vector; the program is
// started directly, never through a shell, and the child is reaped when it ends. Every attempt is written
// to the event log.
#pragma once

#include "platform/base/types.h"

inline constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

// hInstApp after a launch: greater than 32 on success, otherwise one of these.
inline constexpr INT_PTR SE_ERR_FNF = 2;
inline constexpr INT_PTR SE_ERR_PNF = 3;
inline constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
inline constexpr INT_PTR SE_ERR_OOM = 8;
inline constexpr INT_PTR SE_ERR_NOASSOC = 31;
inline constexpr INT_PTR kShellExecuteSucceeded = 33;

struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    INT nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HICON hIcon;
    HANDLE hProcess;
};
// The record as the phone lays it out (32-bit pointers); cbSize must be this.
inline constexpr DWORD kSHELLEXECUTEINFOSize = 60;

// The longest parameter string or path taken, in characters; longer ones fail with ERROR_INVALID_PARAMETER.
inline constexpr std::size_t kShellExecuteMaxText = 32767;

// TRUE when the program was started. FALSE with the last error set otherwise: ERROR_INVALID_PARAMETER for
// a bad record, ERROR_NOT_SUPPORTED for a verb other than "open" (or none), ERROR_FILE_NOT_FOUND for a
// program neither mapped nor present, ERROR_PATH_NOT_FOUND for a working folder outside the device,
// ERROR_ACCESS_DENIED or ERROR_BAD_FORMAT when the host would not run it; hInstApp then carries the
// matching SE_ERR_ value. No process handle is given back (hProcess stays null).
BOOL ShellExecuteExW(SHELLEXECUTEINFO* info);

// Blocks until every program the launcher or the phone started has ended. For tests and the script
// runner's settle step.
void WaitForLaunchedPrograms();
