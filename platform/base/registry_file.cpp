// Reading and writing the registry's text form. The reader trusts nothing: every line is parsed on its
// own and a line that does not parse is skipped, so one damaged line never costs the rest of the file.
#include "platform/base/registry_file.h"

#include <cstdio>
#include <optional>

#include "platform/base/wide.h"

namespace {

const std::u16string_view kRoots[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};
// Accepted when reading; CanonicalRoot turns them into the full names, so the short forms are not
// written back.
const std::pair<std::u16string_view, std::u16string_view> kRootAliases[] = {
    {u"HKCR", u"HKEY_CLASSES_ROOT"}, {u"HKCU", u"HKEY_CURRENT_USER"}, {u"HKLM", u"HKEY_LOCAL_MACHINE"}};

constexpr DWORD kRegSz = 1;
constexpr DWORD kRegDword = 4;

// `i` must be inside the text. A high surrogate needs a low one after it and a low one needs a
// high one before it: in D83D DE00 neither is alone, while D83D followed by a letter is.
bool IsLoneSurrogateAt(std::u16string_view text, std::size_t i) {
    char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF)
        return i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF) return i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF;
    return false;
}

// Quoted text: UTF-8 with escapes; lone surrogates and control characters as \uXXXX.
std::string Quote(std::u16string_view text) {
    std::string out = "\"";
    std::size_t start = 0;
    auto flush = [&](std::size_t end) { out += ToUtf8(text.substr(start, end - start)); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        const char* escape = c == u'\\'   ? "\\\\"
                             : c == u'"'  ? "\\\""
                             : c == u'\n' ? "\\n"
                             : c == u'\r' ? "\\r"
                             : c == u'\t' ? "\\t"
                                          : nullptr;
        // Declared outside the if because `escape` may point to it until it is appended. A
        // backslash, u, four digits and the terminator take 7 of the 8 bytes.
        char code[8];
        if (escape == nullptr && (c < 0x20 || c == 0x7F || IsLoneSurrogateAt(text, i))) {
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            escape = code;
        }
        if (escape == nullptr) continue;
        flush(i);
        out += escape;
        start = i + 1;
    }
    // The run after the last escape, or the whole text when nothing was escaped.
    flush(text.size());
    return out + "\"";
}

// The value of the digit, or -1, which callers use to see where a number ends.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A cursor over one line.
class Line {
public:
    // Keeps a view and no copy, so the text must outlive the cursor.
    explicit Line(std::string_view text) : text_(text) {}
    // Moves past trailing blanks as a side effect.
    bool AtEnd() {
        SkipSpaces();
        return at_ == text_.size();
    }
    // Takes nothing on a mismatch, so ParseValue can try one form after another from the same
    // place. TakeWord works the same way, and case matters in both.
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool TakeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    void SkipSpaces() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    // A quoted text; nullopt for a missing quote or a bad escape.
    std::optional<std::u16string> Quoted() {
        // Without an opening quote the cursor stays put, so the caller can look for another form.
        if (!Take('"')) return std::nullopt;
        std::u16string out;
        std::size_t start = at_;
        // Appends the plain bytes since the last escape. Searching byte by byte for quotes and
        // backslashes is sound in UTF-8, where the bytes of longer characters are all 0x80 or
        // above.
        auto flush = [&] { out += FromUtf8(text_.substr(start, at_ - start)); };
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == '"') {
                flush();
                ++at_;
                return out;
            }
            if (c != '\\') {
                ++at_;
                continue;
            }
            flush();
            // The line ends right after a backslash, so there is no escape letter to read.
            if (at_ + 1 >= text_.size()) return std::nullopt;
            char e = text_[at_ + 1];
            at_ += 2;
            switch (e) {
                case '\\': out += u'\\'; break;
                case '"': out += u'"'; break;
                case 'n': out += u'\n'; break;
                case 'r': out += u'\r'; break;
                case 't': out += u'\t'; break;
                case 'u': {
                    unsigned value = 0;
                    for (int i = 0; i < 4; ++i) {
                        int digit = at_ < text_.size() ? HexDigit(text_[at_]) : -1;
                        if (digit < 0) return std::nullopt;
                        value = value * 16 + static_cast<unsigned>(digit);
                        ++at_;
                    }
                    // Added as one UTF-16 unit without a check for pairs, so a lone surrogate
                    // written by Quote comes back unchanged, and two escapes can form a pair.
                    out += static_cast<char16_t>(value);
                    break;
                }
                default: return std::nullopt;
            }
            start = at_;
        }
        return std::nullopt;  // the closing quote is missing
    }
    // Hex digits up to `limit`; nullopt when there are none, too many or a bad one.
    std::optional<unsigned long> Hex(std::size_t minDigits, std::size_t maxDigits) {
        unsigned long value = 0;
        std::size_t digits = 0;
        while (at_ < text_.size() && HexDigit(text_[at_]) >= 0) {
            // One digit too many fails instead of ending the number, so 012 is not taken as the
            // byte 01 with a 2 left over. The callers allow at most 8 digits, which fits 32 bits.
            if (++digits > maxDigits) return std::nullopt;
            value = value * 16 + static_cast<unsigned long>(HexDigit(text_[at_++]));
        }
        if (digits < minDigits) return std::nullopt;
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Gives the one spelling used for a root, so sections under hkcu and HKEY_CURRENT_USER land in the
// same keys.
std::optional<std::u16string> CanonicalRoot(std::u16string_view name) {
    for (auto root : kRoots) {
        if (WideEqualNoCase(name, root)) return std::u16string(root);
    }
    for (auto [alias, root] : kRootAliases) {
        if (WideEqualNoCase(name, alias)) return std::u16string(root);
    }
    return std::nullopt;
}

// "[HKEY_...\a\b]" with a known root and a valid path below it.
std::optional<std::u16string> ParseSection(std::string_view text) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    std::u16string path = FromUtf8(text.substr(1, text.size() - 2));
    std::size_t cut = path.find(u'\\');
    // Without a backslash `cut` is npos and the whole text is the root.
    auto root = CanonicalRoot(std::u16string_view(path).substr(0, cut));
    if (!root) return std::nullopt;
    if (cut == std::u16string::npos) return *root;
    std::u16string_view below = std::u16string_view(path).substr(cut + 1);
    if (below.empty() || !ValidRegistryKeyPath(below)) return std::nullopt;
    for (auto& component : SplitRegistryKeyPath(below)) {
        if (component.empty()) return std::nullopt;
    }
    if (below.find(u"\\\\") != std::u16string_view::npos || below.back() == u'\\') return std::nullopt;
    return *root + u"\\" + std::u16string(below);
}

// Reads a name, an equals sign and one of three data forms. The line "Speed"=dword:0000000a gives
// type 4 and the bytes 0a 00 00 00.
std::optional<RegistryValue> ParseValue(std::string_view text) {
    Line line(text);
    RegistryValue value;
    // The default value has an empty name, so @ and "" mean the same one; FormatValue writes @.
    if (line.Take('@')) {
        value.name.clear();
    } else if (auto name = line.Quoted()) {
        value.name = std::move(*name);
    } else {
        return std::nullopt;
    }
    line.SkipSpaces();
    if (!line.Take('=')) return std::nullopt;
    line.SkipSpaces();
    if (auto textValue = line.Quoted()) {
        value.type = kRegSz;
        // Stored as little-endian UTF-16 with a terminator, as a program would have set it: "A"
        // becomes 41 00 00 00.
        for (char16_t c : *textValue) {
            value.data.push_back(static_cast<BYTE>(c & 0xFF));
            value.data.push_back(static_cast<BYTE>(c >> 8));
        }
        value.data.push_back(0);
        value.data.push_back(0);
    } else if (line.TakeWord("dword:")) {
        // Exactly eight digits; a shorter number is refused and not padded.
        auto number = line.Hex(8, 8);
        if (!number) return std::nullopt;
        value.type = kRegDword;
        for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<BYTE>(*number >> shift));
    } else if (line.TakeWord("hex")) {
        // Plain hex: is binary. A type in brackets is itself hexadecimal, so hex(b) is type 11.
        value.type = 3;
        if (line.Take('(')) {
            auto type = line.Hex(1, 8);
            if (!type || !line.Take(')')) return std::nullopt;
            value.type = static_cast<DWORD>(*type);
        }
        if (!line.Take(':')) return std::nullopt;
        line.SkipSpaces();
        // Nothing after the colon is a valid, empty value.
        if (!line.AtEnd()) {
            // Each comma must be followed by another byte, so a trailing comma makes the line bad.
            do {
                line.SkipSpaces();
                auto byte = line.Hex(2, 2);
                if (!byte) return std::nullopt;
                value.data.push_back(static_cast<BYTE>(*byte));
                line.SkipSpaces();
            } while (line.Take(','));
        }
    } else {
        return std::nullopt;
    }
    // Anything left after the value makes the whole line bad.
    if (!line.AtEnd()) return std::nullopt;
    return value;
}

// A REG_SZ whose bytes are exactly a text and one terminator can be written as "text".
std::optional<std::u16string> CleanText(const RegistryValue& value) {
    // Whatever fails here is written as hex, so the exact bytes survive a save. The bytes 41 00 00
    // 00 become "A", while 41 00 has no terminator and becomes hex(1):41,00.
    if (value.type != kRegSz || value.data.size() < 2 || value.data.size() % 2 != 0) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i < value.data.size(); i += 2) {
        text += static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
    }
    if (text.back() != 0) return std::nullopt;
    text.pop_back();
    // A zero inside means several strings or bytes after the terminator, which the quoted form
    // would not show for what they are.
    if (text.find(u'\0') != std::u16string::npos) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLoneSurrogateAt(text, i)) return std::nullopt;
    }
    return text;
}

// Picks the most readable form that ParseValue turns back into the same type and bytes.
std::string FormatValue(const RegistryValue& value) {
    std::string line = value.name.empty() ? "@" : Quote(value.name);
    line += '=';
    char buffer[32];
    if (auto text = CleanText(value)) {
        line += Quote(*text);
    } else if (value.type == kRegDword && value.data.size() == 4) {
        unsigned number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                          (static_cast<unsigned>(value.data[3]) << 24);
        std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
        line += buffer;
    } else {
        // Binary comes out as hex(3), which reads back the same as plain hex.
        std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
        line += buffer;
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, i == 0 ? "%02x" : ",%02x", value.data[i]);
            line += buffer;
        }
    }
    return line;
}

}  // namespace

// The form in which key paths and value names are compared and sorted. It maps unit by unit and so
// keeps the length, which lets registry.cpp cut a path at positions found in the folded text.
std::u16string FoldRegistryName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) c = WideToUpper(c);
    return folded;
}

std::vector<std::u16string> SplitRegistryKeyPath(std::u16string_view path) {
    std::vector<std::u16string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        if (end > start) components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// An empty path is valid and means the key itself. Control characters are refused because ToUtf8
// would put them unescaped into a section line, where a line break would cut it in two. A
// component may have up to 255 UTF-16 units.
bool ValidRegistryKeyPath(std::u16string_view path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] < 0x20 || path[i] == 0x7F || IsLoneSurrogateAt(path, i)) return false;
    }
    for (const auto& component : SplitRegistryKeyPath(path)) {
        if (component.size() > 255) return false;
    }
    return true;
}

RegistryParse ParseRegistryText(std::string_view text) {
    RegistryParse result;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The key that value lines belong to; while it is null, every value line counts as bad.
    RegistryKeyRecord* section = nullptr;
    std::size_t number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // A hex value may go on over lines that end in a backslash, as hand-made files sometimes have it.
        std::string joined;
        // A value joined from several lines is reported by the line it starts on.
        std::size_t first = number;
        // Decided once, on the first line. Other lines that end in a backslash are not joined to
        // the next.
        const bool hexValue = line.find("=hex") != std::string_view::npos;
        while (hexValue && !line.empty() &&
               (line.back() == '\\' ||
                (line.back() == '\r' && line.size() > 1 && line[line.size() - 2] == '\\')) &&
               !text.empty()) {
            joined += line.substr(0, line.find_last_of('\\'));
            end = text.find('\n');
            line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            ++number;
            std::size_t lead = line.find_first_not_of(" \t");
            line = lead == std::string_view::npos ? std::string_view() : line.substr(lead);
        }
        if (!joined.empty()) {
            joined += line;
            // `line` now points into `joined`, which lives until the end of this round of the
            // loop.
            line = joined;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t lead = line.find_first_not_of(" \t");
        line = lead == std::string_view::npos ? std::string_view() : line.substr(lead);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);

        // Blank lines and remarks leave nothing in the store, so a save writes the file without
        // them.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (ToUtf8(FromUtf8(line)) != line) {  // not UTF-8: keep the line's bytes out of any rewrite
            result.badLines.push_back(first);
            // Even an unreadable header ends the key before it.
            if (line.front() == '[') section = nullptr;
            continue;
        }
        // Accepted on the first line only; further down it is a bad line like other unknown text.
        if (first == 1 && (line == kRegistryHeader || line.substr(0, 12) == "Jvk Registry")) continue;
        if (line.front() == '[') {
            auto path = ParseSection(line);
            if (!path) {
                // The values below a bad header belong to an unknown key. Leaving the old section
                // in place would put them into the key above.
                section = nullptr;
                result.badLines.push_back(first);
                continue;
            }
            // A section that appears twice, in whatever case, adds to the same record, and the
            // first spelling stays.
            RegistryKeyRecord& record = result.store[FoldRegistryName(*path)];
            if (record.path.empty()) record.path = *path;
            section = &record;
            continue;
        }
        auto value = section ? ParseValue(line) : std::nullopt;
        if (!value) {
            result.badLines.push_back(first);
            continue;
        }
        // When a name occurs twice in a key, the later line wins, spelling included.
        section->values[FoldRegistryName(value->name)] = std::move(*value);
    }
    return result;
}

// Writes the keys in the store's order, each after a blank line. A key without values still gets
// its section, since that is all that keeps it in the file.
std::string FormatRegistryText(const RegistryStore& store) {
    std::string out(kRegistryHeader);
    out += '\n';
    for (const auto& [folded, record] : store) {
        out += "\n[" + ToUtf8(record.path) + "]\n";
        for (const auto& [name, value] : record.values) out += FormatValue(value) + '\n';
    }
    return out;
}
