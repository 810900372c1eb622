// vCard value decoding.
#include "tools/contacts/vcard_values.h"

#include "platform/store/contact_properties.h"
#include "tools/contacts/text_encoding.h"

namespace {

// Writes every line break as "\r\n".
void AppendWithLineBreaks(std::u16string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u"\r\n";
        } else if (text[i] == u'\n') {
            out += u"\r\n";
        } else {
            out += text[i];
        }
    }
}

}  // namespace

std::optional<std::u16string> DecodedText(const ContentLine& line, std::string* why) {
    std::string bytes = line.value;
    if (const std::string* encoding = line.Parameter("ENCODING")) {
        if (EqualNoCase(*encoding, "QUOTED-PRINTABLE")) {
            bytes = DecodeQuotedPrintable(bytes);
        } else if (EqualNoCase(*encoding, "B") || EqualNoCase(*encoding, "BASE64")) {
            auto decoded = DecodeBase64(bytes);
            if (!decoded) {
                *why = "not valid base64";
                return std::nullopt;
            }
            bytes = std::move(*decoded);
        } else if (!EqualNoCase(*encoding, "8BIT") && !EqualNoCase(*encoding, "7BIT")) {
            *why = "unknown ENCODING " + encoding->substr(0, 40);
            return std::nullopt;
        }
    }
    if (const std::string* charset = line.Parameter("CHARSET")) {
        auto text = DecodeCharset(bytes, *charset);
        if (!text) *why = "not valid text in CHARSET " + charset->substr(0, 40);
        return text;
    }
    if (auto text = DecodeUtf8(bytes)) return text;
    if (auto text = DecodeCharset(bytes, "Shift_JIS")) return text;
    *why = "not UTF-8 text and no CHARSET named";
    return std::nullopt;
}

std::vector<std::u16string> Components(std::u16string_view text, std::u16string_view separators) {
    std::vector<std::u16string> parts(1);
    std::u16string raw;
    auto finish = [&] {
        AppendWithLineBreaks(parts.back(), raw);
        raw.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const char16_t next = text[++i];
            raw += (next == u'n' || next == u'N') ? u'\n' : next;
        } else if (separators.find(c) != std::u16string_view::npos) {
            finish();
            parts.emplace_back();
        } else {
            raw += c;
        }
    }
    finish();
    return parts;
}

std::u16string Unescaped(std::u16string_view text) {
    return Components(text, u"").front();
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
    if (digits.size() != 8 || text.starts_with(u"--")) return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (digits[i] - u'0');
        return static_cast<WORD>(value);
    };
    const ContactDate date{number(0, 4), number(4, 2), number(6, 2)};
    if (!IsValidContactDate(date)) return std::nullopt;
    return date;
}

bool HasTelScheme(std::u16string_view number) {
    if (number.size() <= 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const char16_t c = number[i];
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        if (lower != u"tel:"[i]) return false;
    }
    return true;
}
