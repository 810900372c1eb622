// The mailer's parameters: the user's template (MAIL_PARAM) with the e-mail address put in place of its
// markers, after a round trip through the device's 8-bit code page.
//
// Start at `BuildMailerParameters`. The template is split into arguments first and the markers are
// replaced inside each argument, which is then quoted back, so an address holding blanks or quotes stays
// inside the argument the user put the marker in. Nothing is ever cut in the middle of a character, and
// an address that does not fit whole gives no parameters at all.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/types.h"

// The 8-bit copies of the template and the address, terminator included.
inline constexpr std::size_t MailTextCapacity = 256;
inline constexpr const char* TargetMarker = "[$TARGET$]";
inline constexpr const char* AlternateTargetMarker = "$$TARGET$$";

// Converts `text` to the device's 8-bit code page into `bytes` of `capacity`, terminated. A text whose
// bytes do not fit is cut after its last whole character that does; the answer says whether all of it fit.
bool ToCodePage(std::u16string_view text, char* bytes, std::size_t capacity);

// Replaces, left to right, every occurrence of `marker` in the terminated `text` with `replacement`,
// scanning on after each inserted replacement. False, and `text` unchanged, when the result would not fit
// `capacity`.
bool ReplaceMarker(char* text, std::size_t capacity, const char* marker, const char* replacement);

// The parameter string for the mailer: empty for an empty template; the template as it came back from the
// code page when it holds no marker; otherwise its arguments with both markers replaced by `address`.
// False, with `parameters` empty, when the address or the result would have to be cut.
bool BuildMailerParameters(const WCHAR* templateText, const WCHAR* address, WCHAR* parameters,
                           std::size_t capacity);
