// Decoding one vCard value: transfer encoding, character set, escapes, components and dates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/contact_editor.h"
#include "tools/contacts/vcard_lines.h"

// How text without a CHARSET is read: vCard 3.0 and 4.0 text is UTF-8. `charset`, when given, reads 2.1
// text and bytes that are not UTF-8; otherwise such bytes are tried in `fallbackCharset` (the device's
// code page), and the caller reports it.
struct TextDecoding {
    std::string charset;
    std::string fallbackCharset = "Shift_JIS";
};

// The value as text: quoted-printable or base64 undone, then the CHARSET or as `decoding` says. Escapes
// are not undone yet. Null with `why` on failure; `byFallback` tells when the fallback character set
// read it.
std::optional<std::u16string> DecodedText(const ContentLine& line, const TextDecoding& decoding,
                                          bool version21, std::string* why, bool* byFallback);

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
// and semicolons end a name; spaces before a name are dropped, spaces after it unless escaped; empty
// names are none.
std::vector<std::u16string> CategoryNames(std::u16string_view text, std::string_view breaks = {});

// Whether a telephone value starts with a "tel:" scheme that the importer drops; a bare "tel:" is kept.
bool HasTelScheme(std::u16string_view number);

// The name a card's FN gives the contact: family name first for Chinese, Japanese and Korean names, given
// name first otherwise; without a name, the company or else the first e-mail address.
std::u16string FormattedName(const ContactFields& fields);

// "1980-02-29", "19800229", either with a time after "T". Null without a year or when invalid.
std::optional<ContactDate> ParseDate(std::u16string_view text);
