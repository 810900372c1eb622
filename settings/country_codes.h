// The country code list: number beginnings and the texts that replace them, read once at start from
// "CountryCode.txt" beside the executable.
//
// The file is 8-bit text in the system code page, one entry a line: a label (not kept), the `Prefix`
// and the `Replacement`, split by the field rules of `SplitCountryCodeLine`. The dial string builder
// takes the first entry whose prefix begins a number.
#pragma once

#include <cstddef>

#include "platform/base/codepage.h"
#include "platform/base/types.h"

inline constexpr UINT CountryCodeCapacity = 250;
inline constexpr std::size_t CountryCodeFieldCapacity = 16;  // 15 characters and the terminator
inline constexpr std::size_t CountryCodeLineLimit = 255;     // bytes in one line
inline constexpr UINT CountryCodeLinesExamined = 1024;
inline constexpr const WCHAR* CountryCodeFileName = u"CountryCode.txt";

struct CountryCodeArrays {
    WCHAR Prefix[CountryCodeCapacity][CountryCodeFieldCapacity];
    WCHAR Replacement[CountryCodeCapacity][CountryCodeFieldCapacity];
};

extern UINT CountryCodeCount;
extern CountryCodeArrays CountryCodeTable;

// Clears the table and fills it from the file beside the module's executable. A missing, empty or
// unreadable file leaves the table empty; malformed lines are skipped.
void LoadCountryCodes(HINSTANCE instance);

// The byte-level grammar, also used by LoadCountryCodes.

// Length in bytes of the line that starts `text` (`length` bytes remain): up to and including a line
// feed, and never more than CountryCodeLineLimit bytes.
std::size_t CountryCodeLineLength(const char* text, std::size_t length);

struct CountryCodeField {
    char Bytes[CountryCodeLineLimit];
    std::size_t Length;
};

inline constexpr int CountryCodeFieldsRead = 4;  // splitting stops after the fourth field

// Splits one line into fields; returns how many were found (0..4). A line is an entry when it has three.
// Inside a quoted field a two-byte character of `codePage` (CP_ACP: the device's) is taken whole, so a
// second byte that is a backslash escapes nothing.
int SplitCountryCodeLine(const char* line, std::size_t length,
                         CountryCodeField (&fields)[CountryCodeFieldsRead], UINT codePage = CP_ACP);
