// The phone's call request: hands a number to the phone for dialling.
//
// Every request is written to the device's event log. When the device registry names a host dialler
// (HKEY_LOCAL_MACHINE\Software\Device\Phone, "Dialer": an argument vector in which "%1" stands for the
// number), that program is also started with the number inside exactly one argument, without a shell.
// A number that begins with "-" is preceded by "--" when it begins an argument, so the dialler never
// takes it for an option.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD PMCF_DEFAULT = 0x00000001;
inline constexpr DWORD PMCF_PROMPTBEFORECALLING = 0x00000002;

struct PHONEMAKECALLINFO {
    DWORD cbSize;
    DWORD dwFlags;
    LPCWSTR pszDestAddress;
    LPCWSTR pszAppName;
    LPCWSTR pszCalledParty;
    LPCWSTR pszComment;
};
// The record as the phone lays it out (32-bit pointers); cbSize must be this.
inline constexpr DWORD kPHONEMAKECALLINFOSize = 24;

// The longest destination the phone accepts, in characters.
inline constexpr std::size_t kPhoneMaxDestinationLength = 1024;

// 0 when the request was taken; E_INVALIDARG for a missing record, a wrong size, or a destination that is
// missing, empty or longer than kPhoneMaxDestinationLength (nothing is logged then); E_FAIL when the host
// dialler named in the registry could not be started (the request is logged all the same).
LONG PhoneMakeCall(PHONEMAKECALLINFO* info);
