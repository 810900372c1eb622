// Decoding one vCard value: transfer encoding, character set, escapes, components and dates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/contact_editor.h"
#include "tools/contacts/vcard_lines.h"

// The value as text: quoted-printable or base64 undone, then the CHARSET (UTF-8 when none is named; text
// that is not UTF-8 is tried as Shift_JIS). Escapes are not undone yet. Null with `why` on failure.
std::optional<std::u16string> DecodedText(const ContentLine& line, std::string* why);

// Our own export names the kind of each escaped line break of a value when one is not CR LF:
// X-JVK-BREAKS holds one letter per "\n" in order, B for CR LF, R for a lone CR, L for a lone LF. A break
// it does not name (every break of other programs' cards) is CR LF.
inline constexpr std::string_view kBreaksParameter = "X-JVK-BREAKS";

// Components split at unescaped `separators`, each with its escapes undone (\n, \N, \\, \, and \;, and
// any other character after a backslash as itself) and its line breaks written as `breaks` says.
std::vector<std::u16string> Components(std::u16string_view text, std::u16string_view separators,
                                       std::string_view breaks = {});
// The whole value with escapes undone.
std::u16string Unescaped(std::u16string_view text, std::string_view breaks = {});
// The names of a CATEGORIES value: commas (escaped ones too, since the store's list cannot hold them)
// and semicolons end a name; spaces around a name are dropped unless escaped; empty names are none.
std::vector<std::u16string> CategoryNames(std::u16string_view text, std::string_view breaks = {});

// Whether a telephone value starts with a "tel:" scheme that the importer drops; a bare "tel:" is kept.
bool HasTelScheme(std::u16string_view number);

// "1980-02-29", "19800229", either with a time after "T". Null without a year or when invalid.
std::optional<ContactDate> ParseDate(std::u16string_view text);
