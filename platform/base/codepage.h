// Conversions between the device's 8-bit code pages and UTF-16, through iconv.
//
// CP_ACP is the device's 8-bit code page: the DWORD value "CodePage" of HKEY_LOCAL_MACHINE\Software\Device,
// 932 (Shift-JIS) when missing, read once when first needed. Any code page iconv knows as "CPnnn" works.
#pragma once

#include "platform/base/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// `bytes` -1 means a terminated input, and then the result counts the terminator. Capacity 0 answers the
// size needed; a short buffer gives 0 with ERROR_INSUFFICIENT_BUFFER. Bytes that do not convert become the
// code page's default character (U+30FB for double-byte pages, U+FFFD otherwise), or with
// MB_ERR_INVALID_CHARS the call fails with ERROR_NO_UNICODE_TRANSLATION. A lone lead byte at the end does
// not convert. Unknown code page: 0 with ERROR_INVALID_PARAMETER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, WCHAR* buffer, int capacity);
// Characters that do not convert become `defaultChar` (or '?') and set *usedDefault. For CP_UTF8,
// `defaultChar` and `usedDefault` must be null (ERROR_INVALID_PARAMETER) and lone surrogates become U+FFFD.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int characters, LPSTR buffer, int capacity,
                        LPCSTR defaultChar, BOOL* usedDefault);

// The device's 8-bit code page (reads the registry once).
UINT GetACP();
// Sets the device's 8-bit code page, for start-up and tests. CP_ACP forgets it, so the next use reads the
// device setting again. A setting iconv does not know gives 932.
void SetAnsiCodePage(UINT codePage);
