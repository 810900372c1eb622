// Unfolding and splitting vCard content lines.
#include "tools/contacts/vcard_lines.h"

namespace {

struct LogicalLine {
    int line = 0;
    std::string text;
    bool tooLong = false;
    // What is known of the name part (before the first colon), so that a line of many soft breaks is looked
    // at once and not again at every break.
    std::size_t headScanned = 0;
    bool headEnded = false;
    bool quotedPrintable = false;
};

// Whether the line's name part asks for quoted-printable. Text only grows at its end, so once the colon
// is seen or the word found the answer stands; until then only what was added since the last look is read.
bool IsQuotedPrintable(LogicalLine& logical) {
    static constexpr std::string_view kWord = "QUOTED-PRINTABLE";
    if (logical.quotedPrintable || logical.headEnded) return logical.quotedPrintable;
    const std::string_view text = logical.text;
    const std::size_t colon = text.find(':', logical.headScanned);
    const std::size_t end = colon == std::string_view::npos ? text.size() : colon;
    // Back by the word's length less one, for a word that the last look saw only the start of.
    const std::size_t from = logical.headScanned > kWord.size() ? logical.headScanned - kWord.size() + 1 : 0;
    logical.quotedPrintable = UpperCase(text.substr(from, end - from)).find(kWord) != std::string::npos;
    logical.headEnded = colon != std::string_view::npos;
    logical.headScanned = end;
    return logical.quotedPrintable;
}

void Append(LogicalLine& logical, std::string_view more) {
    if (logical.tooLong) return;
    if (logical.text.size() + more.size() > kMaxContentLineBytes) {
        logical.tooLong = true;
        return;
    }
    logical.text += more;
}

std::vector<LogicalLine> Unfold(std::string_view bytes) {
    std::vector<LogicalLine> lines;
    LogicalLine current;
    bool open = false;
    int number = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view physical = bytes.substr(start, end - start);
        ++number;
        start = end;
        if (start < bytes.size() && bytes[start] == '\r') {
            ++start;
            if (start < bytes.size() && bytes[start] == '\n') ++start;
        } else if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }

        if (open && !current.tooLong && !current.text.empty() && current.text.back() == '=' &&
            IsQuotedPrintable(current)) {
            current.text.pop_back();  // a soft line break joins the next line as it is
            Append(current, physical);
        } else if (open && !physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
            Append(current, physical.substr(1));
        } else {
            if (open) lines.push_back(std::move(current));
            current = LogicalLine{};
            open = !physical.empty();
            if (open) {
                current.line = number;
                Append(current, physical);
            }
        }
    }
    if (open) lines.push_back(std::move(current));
    return lines;
}

// Splits at `separator` outside double quotes.
std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == separator && !quoted) {
            parts.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    parts.push_back(text.substr(begin));
    return parts;
}

std::string Unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

VCardParameter ParseParameter(std::string_view text) {
    VCardParameter parameter;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        const std::string bare = UpperCase(text);
        const bool encoding =
            bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT" || bare == "B";
        parameter.name = encoding ? "ENCODING" : "TYPE";
        parameter.values.push_back(std::string(text));
        return parameter;
    }
    parameter.name = UpperCase(text.substr(0, equals));
    for (const auto value : SplitOutsideQuotes(text.substr(equals + 1), ',')) {
        std::string unquoted = Unquoted(value);
        if (parameter.name != "TYPE") {
            parameter.values.push_back(std::move(unquoted));
            continue;
        }
        for (const auto type : SplitOutsideQuotes(unquoted, ','))
            parameter.values.emplace_back(type);  // "work,voice"
    }
    return parameter;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper;
}

const std::string* ContentLine::Parameter(std::string_view upperName) const {
    for (const auto& p : parameters) {
        if (p.name == upperName && !p.values.empty()) return &p.values.front();
    }
    return nullptr;
}

bool ContentLine::HasType(std::string_view type) const {
    for (const auto& p : parameters) {
        if (p.name != "TYPE") continue;
        for (const auto& value : p.values) {
            if (EqualNoCase(value, type)) return true;
        }
    }
    return false;
}

std::vector<ContentLine> ReadContentLines(std::string_view bytes, ImportReport& report) {
    std::vector<ContentLine> lines;
    for (auto& logical : Unfold(bytes)) {
        if (logical.tooLong) {
            report.Add(logical.line,
                       "line longer than " + std::to_string(kMaxContentLineBytes) + " bytes; field skipped");
            continue;
        }
        const std::string_view text = logical.text;
        // The value starts after the first colon outside quoted parameter values.
        std::size_t colon = std::string_view::npos;
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"') quoted = !quoted;
            if (text[i] == ':' && !quoted) {
                colon = i;
                break;
            }
        }
        if (colon == std::string_view::npos) {
            report.Add(logical.line, "not a content line (no colon); skipped");
            continue;
        }
        const auto head = SplitOutsideQuotes(text.substr(0, colon), ';');
        ContentLine line;
        line.line = logical.line;
        std::string_view name = head.front();
        if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
            name.remove_prefix(dot + 1);
        line.name = UpperCase(name);
        if (line.name.empty()) {
            report.Add(logical.line, "content line without a name; skipped");
            continue;
        }
        for (std::size_t i = 1; i < head.size(); ++i) {
            if (!head[i].empty()) line.parameters.push_back(ParseParameter(head[i]));
        }
        line.value = std::string(text.substr(colon + 1));
        lines.push_back(std::move(line));
    }
    return lines;
}
