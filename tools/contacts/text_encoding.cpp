// Character sets and value encodings of vCards.
#include "tools/contacts/text_encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/base/wide.h"

namespace {

// Turns the bytes of vCard values into text or plain bytes: named character sets into UTF-16
// through iconv, with UTF-8 handled apart, quoted-printable into bytes, and base64 both ways. No
// state is kept between calls, and the lookup tables are constants built at compile time. Both
// DecodeBase64 forms size a buffer with Base64Room, let DecodeBase64To fill it and cut it to what
// was written. Bad input makes character set and base64 decoding fail as a whole, while
// quoted-printable keeps a malformed escape.
bool IsCharsetName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    for (const char c : name) {
        // The slash is left out, so a name cannot carry an iconv suffix such as "//IGNORE", which
        // would change how invalid bytes are treated.
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_' || c == '.' || c == ':';
        if (!allowed) return false;
    }
    return true;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    // Only ASCII letters change, whatever the locale; other bytes pass as they are.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte's sextet, or -1 outside the alphabet: pictures run to millions of characters.
constexpr std::array<signed char, 256> kSextets = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kBase64[i])] = static_cast<signed char>(i);
    return table;
}();

}  // namespace

std::optional<std::u16string> DecodeUtf8(std::string_view bytes) {
    bool malformed = false;
    std::u16string text = FromUtf8(bytes, &malformed);
    if (malformed) return std::nullopt;
    return text;
}

std::string EncodeUtf8(std::u16string_view text) {
    return ToUtf8(text);
}

std::optional<std::u16string> DecodeCharset(std::string_view bytes, std::string_view charset) {
    const std::string name = Upper(charset);
    // UTF-8 never reaches iconv: it takes the same strict path as DecodeUtf8.
    if (name == "UTF-8" || name == "UTF8") return DecodeUtf8(bytes);
    if (!IsCharsetName(name)) return std::nullopt;
    const std::string from =
        (name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" || name == "X-SJIS")
            ? std::string("CP932")
            : name;
    iconv_t converter = iconv_open("UTF-16LE", from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Four bytes for each input byte, as much as a surrogate pair, and some to spare. If it were
    // too little, iconv would answer -1 and the result would be null, not cut text.
    std::vector<char> out(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    const std::size_t converted = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
    // All input must be used up: a character cut off at the end counts as failure. The second
    // call, without input, writes what a stateful character set still holds back, so it has to
    // come before the output is measured and the converter closed.
    const bool complete =
        converted != static_cast<std::size_t>(-1) && inLeft == 0 &&
        iconv(converter, nullptr, nullptr, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!complete) return std::nullopt;
    const std::size_t produced = out.size() - outLeft;
    std::u16string text(produced / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bytes are joined low one first, as UTF-16LE lays them out, so the result does not
        // depend on the host's byte order: E9 00 gives U+00E9.
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                        (static_cast<unsigned char>(out[2 * i + 1]) << 8));
    }
    return text;
}

// Yields bytes, not text: "=C3=A9" becomes the two bytes C3 A9, which still have to be decoded in
// their character set.
std::string DecodeQuotedPrintable(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            bytes += text[i];
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) {  // soft line break
            ++i;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        // A digit past the end counts as -1, so an escape cut short, such as "=4" at the end, is
        // no escape.
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
            continue;
        }
        // Only the "=" is copied; the characters after it go through the loop as ordinary text, so
        // "=4" comes out unchanged.
        bytes += '=';
    }
    return bytes;
}

namespace {

// Each character's sextet placed for each of the four places of a quantum, with the high bit set for a
// character outside the alphabet, so that four characters are checked and joined at once.
using QuantumTable = std::array<std::uint32_t, 256>;
// The shifts are 18, 12, 6 and 0, so a joined quantum fills bits 0 to 23 and bit 31 is free for
// the mark. "TWFu" has the sextets 19, 22, 5 and 46, which join to 0x4D616E, the bytes "Man".
constexpr std::array<QuantumTable, 4> kPlaced = [] {
    std::array<QuantumTable, 4> tables{};
    for (int place = 0; place < 4; ++place) {
        for (int c = 0; c < 256; ++c) {
            const int sextet = kSextets[static_cast<std::size_t>(c)];
            tables[place][c] =
                sextet < 0 ? 0x80000000u : static_cast<std::uint32_t>(sextet) << (18 - 6 * place);
        }
    }
    return tables;
}();

// Decodes into `out`, which has room for text.size() / 4 * 3 + 3 bytes: the bytes written, or -1. Four
// characters of the alphabet at a time while they come so; white space, padding and anything else one at
// a time.
std::ptrdiff_t DecodeBase64To(std::string_view text, std::uint8_t* out) {
    std::uint8_t* const begin = out;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    unsigned buffer = 0;
    int bits = 0;
    int padding = 0;
    while (i < size) {
        // Only between quanta may four characters be taken at once. After a line break inside a
        // quantum, the slow path runs until `bits` is 0 again, which happens after every fourth
        // character.
        if (bits == 0 && padding == 0) {
            while (i + 4 <= size) {
                const std::uint32_t v =
                    kPlaced[0][in[i]] | kPlaced[1][in[i + 1]] | kPlaced[2][in[i + 2]] | kPlaced[3][in[i + 3]];
                if (v & 0x80000000u) break;
                out[0] = static_cast<std::uint8_t>(v >> 16);
                out[1] = static_cast<std::uint8_t>(v >> 8);
                out[2] = static_cast<std::uint8_t>(v);
                out += 3;
                i += 4;
            }
            if (i == size) break;
        }
        const char ch = static_cast<char>(in[i++]);
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
        if (ch == '=') {
            ++padding;
            continue;
        }
        if (padding > 0) return -1;  // data after padding
        const int sextet = kSextets[static_cast<unsigned char>(ch)];
        if (sextet < 0) return -1;
        buffer = (buffer << 6) | static_cast<unsigned>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *out++ = static_cast<std::uint8_t>((buffer >> bits) & 0xFF);
        }
        if (bits == 0) buffer = 0;
    }
    // Two or three characters at the end leave 4 or 2 bits, which are dropped, and the padding may
    // be absent: "TQ" and "TQ==" both give "M".
    if (padding > 2 || bits >= 6) return -1;  // a lone sextet cannot end a quantum
    return out - begin;
}

// The added 3 covers an unfinished last quantum: 7 characters give 5 bytes and get room for 6.
std::size_t Base64Room(std::string_view text) {
    return text.size() / 4 * 3 + 3;
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string bytes(Base64Room(text), '\0');
    const std::ptrdiff_t written = DecodeBase64To(text, reinterpret_cast<std::uint8_t*>(bytes.data()));
    if (written < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(written));
    return bytes;
}

bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) {
    bytes.resize(Base64Room(text));
    const std::ptrdiff_t written = DecodeBase64To(text, bytes.data());
    // Shrinking a vector keeps its capacity, so a buffer used again need not be allocated again.
    bytes.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
    return written >= 0;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        text += kBase64[(v >> 18) & 63];
        text += kBase64[(v >> 12) & 63];
        text += kBase64[(v >> 6) & 63];
        text += kBase64[v & 63];
    }
    // One or two bytes are left. Missing bits count as zero and "=" fills the quantum: "M" gives
    // "TQ==" and "Ma" gives "TWE=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += kBase64[(v >> 18) & 63];
        text += kBase64[(v >> 12) & 63];
        text += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}
