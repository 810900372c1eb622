// Bytes of a named character set to UTF-16 and back, through iconv, and the byte encodings of vCard
// values (quoted-printable, base64).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Null when the character set is unknown or the bytes are not valid in it. "Shift_JIS" is read as the
// phones' superset (code page 932).
std::optional<std::u16string> DecodeCharset(std::string_view bytes, std::string_view charset);
// Strict UTF-8: null on any malformed sequence.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u16string_view text);

// Quoted-printable: "=XX" escapes and "=" soft line breaks. A malformed escape is kept as it stands.
std::string DecodeQuotedPrintable(std::string_view text);
// Base64, ignoring white space. Null on any other character outside the alphabet or bad padding.
std::optional<std::string> DecodeBase64(std::string_view text);
// The same into `bytes` (a picture's own buffer); false, with `bytes` empty, where the other gives null.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);
std::string EncodeBase64(std::string_view bytes);
