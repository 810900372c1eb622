// vCard value decoding.
#include "tools/contacts/vcard_values.h"

#include "platform/base/wide.h"
#include "platform/store/contact_properties.h"
#include "tools/contacts/text_encoding.h"

// Turns the raw value of a content line into text, and that text into names, lists and dates.
// DecodedText comes first and leaves escapes in place, because a byte of a multi-byte character
// can look like a backslash: in Shift_JIS, 0x5C can be a second byte. Components, Unescaped and
// CategoryNames then undo the escapes through one walker, WalkValue, and differ in what their
// callbacks do with the pieces. The remaining functions work on text alone, and no state is kept
// between calls.
std::optional<std::u16string> DecodedText(const ContentLine& line, const TextDecoding& decoding,
                                          bool version21, std::string* why, bool* byFallback) {
    *byFallback = false;
    std::string_view bytes = line.value;
    std::string decodedBytes;  // when a transfer encoding is undone
    if (const std::string* encoding = line.Parameter("ENCODING")) {
        if (EqualNoCase(*encoding, "QUOTED-PRINTABLE")) {
            decodedBytes = DecodeQuotedPrintable(bytes);
            // `bytes` is only a view, so its buffer is declared outside this block to live until
            // the character set is decoded.
            bytes = decodedBytes;
        } else if (EqualNoCase(*encoding, "B") || EqualNoCase(*encoding, "BASE64")) {
            auto decoded = DecodeBase64(bytes);
            if (!decoded) {
                *why = "not valid base64";
                return std::nullopt;
            }
            decodedBytes = std::move(*decoded);
            bytes = decodedBytes;
        } else if (!EqualNoCase(*encoding, "8BIT") && !EqualNoCase(*encoding, "7BIT")) {
            *why = "unknown ENCODING " + encoding->substr(0, 40);
            return std::nullopt;
        }
    }
    // A CHARSET on the line settles the matter: when it fails, neither UTF-8 nor the fallback is
    // tried.
    if (const std::string* charset = line.Parameter("CHARSET")) {
        auto text = DecodeCharset(bytes, *charset);
        if (!text) *why = "not valid text in CHARSET " + charset->substr(0, 40);
        return text;
    }
    const bool given = !decoding.charset.empty();
    // With a given charset, 2.1 text skips the UTF-8 attempt, since bytes in another character set
    // can happen to be valid UTF-8 and would be misread.
    if (!(given && version21)) {
        if (auto text = DecodeUtf8(bytes)) return text;
    }
    const std::string& charset = given ? decoding.charset : decoding.fallbackCharset;
    if (auto text = DecodeCharset(bytes, charset)) {
        *byFallback = !given;
        return text;
    }
    *why = "not UTF-8 text, nor " + charset.substr(0, 40);
    return std::nullopt;
}

namespace {

// Walks a value undoing its escapes: `add(piece, plainSpace)` for each piece of text, `separate()` at each
// unescaped separator. A line break is written "\r\n" unless `breaks` names its kind; a raw CR with the
// LF or "\n" right after it is one line break. Runs of characters that need nothing done come as one
// piece; an unescaped space always comes alone, as a plain space.
template <typename Add, typename Separate>
void WalkValue(std::u16string_view text, std::u16string_view separators, std::string_view breaks, Add add,
               Separate separate) {
    // Counts escaped breaks only; raw ones use up no letter. With `breaks` "BL", the second "\n"
    // gives a lone LF and a third gives CR LF.
    std::size_t nextBreak = 0;
    bool afterRawCr = false;
    std::size_t run = 0;  // where the run of characters not yet added starts
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c != u'\\' && c != u'\r' && c != u'\n' && c != u' ' &&
            separators.find(c) == std::u16string_view::npos) {
            afterRawCr = false;
            continue;
        }
        if (i > run) add(text.substr(run, i - run), false);
        // A backslash that ends the text escapes nothing and is kept as itself.
        const bool escaped = c == u'\\' && i + 1 < text.size();
        if (escaped) c = text[++i];
        run = i + 1;
        // The flag reaches only the character right after the CR: raw CR LF LF gives two breaks,
        // the first LF being swallowed and the second not.
        const bool wasAfterRawCr = afterRawCr;
        afterRawCr = false;
        if (escaped && (c == u'n' || c == u'N')) {
            const char kind = nextBreak < breaks.size() ? breaks[nextBreak] : 'B';
            // Advances even when the break is swallowed after a raw CR, so that later letters
            // still match their breaks.
            ++nextBreak;
            if (!wasAfterRawCr) add(kind == 'R' ? u"\r" : kind == 'L' ? u"\n" : u"\r\n", false);
        } else if (c == u'\r') {
            add(u"\r\n", false);
            afterRawCr = true;
        } else if (c == u'\n') {
            if (!wasAfterRawCr) add(u"\r\n", false);
        } else if (!escaped && separators.find(c) != std::u16string_view::npos) {
            separate();
        } else {
            add(std::u16string_view(&text[i], 1), !escaped && c == u' ');
        }
    }
    if (text.size() > run) add(text.substr(run), false);
}

}  // namespace

std::vector<std::u16string> Components(std::u16string_view text, std::u16string_view separators,
                                       std::string_view breaks) {
    // Starting with one part keeps back() valid and gives empty text one empty component; "a;;b"
    // gives "a", "" and "b".
    std::vector<std::u16string> parts(1);
    WalkValue(
        text, separators, breaks, [&](std::u16string_view piece, bool) { parts.back() += piece; },
        [&] { parts.emplace_back(); });
    return parts;
}

std::u16string Unescaped(std::u16string_view text, std::string_view breaks) {
    // Most values have nothing to undo.
    bool plain = true;
    // Raw CR and LF count too, because WalkValue rewrites a lone one as CR LF.
    for (const char16_t c : text) plain = plain && c != u'\\' && c != u'\r' && c != u'\n';
    if (plain) return std::u16string(text);
    // Without separators nothing is split, so the first part is the whole value.
    return Components(text, u"", breaks).front();
}

std::vector<std::u16string> CategoryNames(std::u16string_view text, std::string_view breaks) {
    std::vector<std::u16string> names;
    std::u16string name;
    std::size_t spaces = 0;  // plain spaces after the name's last other character
    auto end = [&] {
        if (!name.empty()) names.push_back(std::move(name));
        name.clear();
        spaces = 0;
    };
    WalkValue(
        text, u",;", breaks,
        [&](std::u16string_view piece, bool plainSpace) {
            if (piece == u",") return end();  // an escaped comma too: the store's list cannot hold one
            // Leading spaces, escaped ones too: the store's list cannot hold them at a name's start.
            if (name.empty() && piece == u" ") return;
            // Plain spaces are held back until more text follows: "Work  Team  " gives "Work
            // Team", while an escaped space at the end is added as text and stays.
            if (plainSpace) {
                ++spaces;
                return;
            }
            name.append(spaces, u' ');
            spaces = 0;
            name += piece;
        },
        end);
    // The last name has no separator after it to end it.
    end();
    return names;
}

std::optional<ContactDate> ParseDate(std::u16string_view text) {
    if (const std::size_t t = text.find(u'T'); t != std::u16string_view::npos) text = text.substr(0, t);
    std::u16string digits;
    for (const char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
        } else if (c != u'-') {
            return std::nullopt;
        }
    }
    // "--0229" fails for having four digits; the prefix is tested as well because hyphens were
    // dropped from `digits`.
    if (digits.size() != 8 || text.starts_with(u"--")) return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (digits[i] - u'0');
        return static_cast<WORD>(value);
    };
    // "1980-02-29" has become "19800229" here, which gives 1980, 2 and 29.
    const ContactDate date{number(0, 4), number(4, 2), number(6, 2)};
    if (!IsValidContactDate(date)) return std::nullopt;
    return date;
}

bool HasTelScheme(std::u16string_view number) {
    // WriteVCard uses this same test to add a second scheme, so "tel:123" is exported as
    // "tel:tel:123" and a bare "tel:" unchanged.
    return number.size() > 4 && WideEqualNoCase(number.substr(0, 4), u"tel:");
}

namespace {

// Han, kana and Hangul, where a name is read family name first.
bool IsEastAsian(std::u16string_view text) {
    for (const char16_t c : text) {
        // The last range is high surrogates, which stand for U+20000 to U+2FFFF, so pairs need no
        // decoding.
        if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3130 && c <= 0x318F) ||
            (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
            (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) || (c >= 0xD840 && c <= 0xD87F)) {
            return true;
        }
    }
    return false;
}

void AddWord(std::u16string& name, std::u16string_view word) {
    if (word.empty()) return;
    if (!name.empty()) name += u' ';
    name += word;
}

}  // namespace

std::u16string FormattedName(const ContactFields& f) {
    std::u16string name;
    // One such character in either name is enough; prefix, middle name and suffix are not looked
    // at.
    if (IsEastAsian(f.lastName) || IsEastAsian(f.firstName)) {
        for (const auto* word : {&f.namePrefix, &f.lastName, &f.middleName, &f.firstName, &f.nameSuffix})
            AddWord(name, *word);
    } else {
        for (const auto* word : {&f.namePrefix, &f.firstName, &f.middleName, &f.lastName, &f.nameSuffix})
            AddWord(name, *word);
    }
    // Reached with an empty name only when all five parts are empty; the result is still empty if
    // company and e-mail are too.
    if (name.empty()) name = f.companyName;
    if (name.empty()) name = f.email1;
    return name;
}
