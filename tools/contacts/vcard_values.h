// Decoding one vCard value: transfer encoding, character set, escapes, components and dates.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/store/contact_editor.h"
#include "tools/contacts/vcard_lines.h"

// The value as text: quoted-printable or base64 undone, then the CHARSET (UTF-8 when none is named; text
// that is not UTF-8 is tried as Shift_JIS). Escapes are not undone yet. Null with `why` on failure.
std::optional<std::u16string> DecodedText(const ContentLine& line, std::string* why);

// Components split at unescaped `separators`, each with its escapes undone (\n, \N, \\, \, and \;) and
// its line breaks written "\r\n".
std::vector<std::u16string> Components(std::u16string_view text, std::u16string_view separators);
// The whole value with escapes undone.
std::u16string Unescaped(std::u16string_view text);

// Whether a telephone value starts with a "tel:" scheme that the importer drops; a bare "tel:" is kept.
bool HasTelScheme(std::u16string_view number);

// "1980-02-29", "19800229", either with a time after "T". Null without a year or when invalid.
std::optional<ContactDate> ParseDate(std::u16string_view text);
