// The dial string builder: every number that is dialled, messaged or shown as a phone row passes
// through `BuildDialString`, which applies the user's rewriting rules in a fixed order.
//
// For dialling: the country code list (INTL_ACCESS, for numbers beginning with "+"), else the selected
// country slot (COUNTRY_NO, REPLACE_PLUS), else the caller-identity prefix 184/186 (PHONE_184).
// REPLACE_MINUS decides whether a hyphen follows an added prefix. Messages use the country slot only.
// The builder reads `Settings` and `CountryCodeTable` and changes nothing.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

inline constexpr std::size_t DialStringCapacity = 256;

enum class DialPurpose { Dial, Message };

// Writes the rewritten `number` into `result` of `capacity` characters; a longer result is cut to
// capacity - 1 characters.
void BuildDialString(DialPurpose purpose, const WCHAR* number, WCHAR* result, std::size_t capacity);

// The country slot rule alone, for the slot COUNTRY_NO selects. A COUNTRY_NO outside 1..5 selects no slot
// and leaves the number as it is.
void ApplyCountryPrefix(const WCHAR* number, WCHAR* result, std::size_t capacity);

// Kinds of the `ActionList` entry at position i (false beyond the list's capacity).
bool IsPhoneEntry(UINT i);
bool IsMessageEntry(UINT i);
