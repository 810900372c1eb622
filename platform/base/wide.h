// Wide (UTF-16) text in fixed buffers: the helpers every part of the device and the program use.
//
// A capacity always counts characters including the terminator. Nothing here ever writes past a
// capacity; a text that does not fit is cut to capacity - 1 characters and the helper says so.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/types.h"

// Length of a terminated text, in characters.
std::size_t WideLength(const WCHAR* text);
// Length, but never looking at more than `limit` characters.
std::size_t WideLengthBounded(const WCHAR* text, std::size_t limit);

// Copies `source` into `destination` of `capacity` characters; keeps at most capacity - 1 characters and
// always terminates (when capacity > 0). Returns true when the whole text fitted.
bool WideCopy(WCHAR* destination, std::size_t capacity, const WCHAR* source);
bool WideCopy(WCHAR* destination, std::size_t capacity, std::u16string_view source);
// Appends `source` to the terminated text in `destination`; same capacity rule. True when it all fitted.
bool WideAppend(WCHAR* destination, std::size_t capacity, const WCHAR* source);

// Code-unit comparison like the C library's wide compare: negative, zero or positive.
int WideCompare(const WCHAR* a, const WCHAR* b);
int WideCompareN(const WCHAR* a, const WCHAR* b, std::size_t count);
bool WideEqual(const WCHAR* a, const WCHAR* b);
// Case-insensitive equality over ASCII letters only (other characters compare exactly).
bool WideEqualNoCase(std::u16string_view a, std::u16string_view b);

// The C library's toupper in the "C" locale: a-z become A-Z, every other character keeps its code.
constexpr WCHAR WideToUpper(WCHAR c) {
    return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c;
}
constexpr WCHAR WideToLower(WCHAR c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c;
}

// printf-style formatting into a fixed buffer. Conversions: %s (const WCHAR*, null prints as empty),
// %S (const char*, UTF-8), %c (WCHAR passed as int), %d %i %u %x %X (int / unsigned, with optional
// flags '-' '0', a width and the length modifiers l, ll, z), %% . The result is cut to capacity - 1
// characters and always terminated. Returns the number of characters written, or -1 when it was cut.
int WideFormat(WCHAR* destination, std::size_t capacity, const WCHAR* format, ...);
int WideFormatV(WCHAR* destination, std::size_t capacity, const WCHAR* format, std::va_list args);

// UTF-8 <-> UTF-16 for the device's own use (file names on the host, logs, SQLite). Malformed input
// becomes U+FFFD; nothing is dropped silently. `malformed`, when given, tells whether any was, for a
// reader that must refuse such text rather than mend it.
std::string ToUtf8(std::u16string_view text);
// ToUtf8 written after what `out` holds.
void AppendUtf8(std::string& out, std::u16string_view text);
std::u16string FromUtf8(std::string_view text, bool* malformed = nullptr);
// FromUtf8 into `out`, which has room for text.size() units (never more are needed); the units written.
std::size_t DecodeUtf8(std::string_view text, char16_t* out, bool* malformed = nullptr);
