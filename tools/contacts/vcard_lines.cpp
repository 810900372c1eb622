// Unfolding and splitting vCard content lines.
#include "tools/contacts/vcard_lines.h"

#include <cstdint>
#include <cstring>

namespace {

// Where the first CR or LF of `data[from, size)` stands, or `size`. Eight bytes at a time: a picture's
// line runs to megabytes.
std::size_t FindLineBreak(const char* data, std::size_t from, std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    std::size_t i = from;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        const std::uint64_t lf = word ^ (kOnes * '\n');
        const std::uint64_t cr = word ^ (kOnes * '\r');
        // A byte of zero in either: exact for the first such byte, which is all that is looked for.
        if ((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs) break;
    }
    while (i < size && data[i] != '\r' && data[i] != '\n') ++i;
    return i;
}

// Splits at `separator` outside double quotes.
// `each(part)` for each part of `text` between `separator`s outside double quotes.
template <typename Each>
void ForEachOutsideQuotes(std::string_view text, char separator, Each each) {
    bool quoted = false;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == separator && !quoted) {
            each(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    each(text.substr(begin));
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
        if (encoding) {
            parameter.values.push_back(std::string(text));
        } else {
            ForEachOutsideQuotes(text, ',',
                                 [&](std::string_view type) { parameter.values.emplace_back(type); });
        }
        return parameter;
    }
    parameter.name = UpperCase(text.substr(0, equals));
    ForEachOutsideQuotes(text.substr(equals + 1), ',', [&](std::string_view value) {
        std::string unquoted = Unquoted(value);
        if (parameter.name != "TYPE") {
            parameter.values.push_back(std::move(unquoted));
            return;
        }
        // "work,voice" quoted
        ForEachOutsideQuotes(unquoted, ',',
                             [&](std::string_view type) { parameter.values.emplace_back(type); });
    });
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

void ContentLineReader::Feed(std::string_view bytes) {
    if (at_ > 0 && at_ >= pending_.size() / 2) {
        pending_.erase(0, at_);
        scanned_ -= at_;
        at_ = 0;
    }
    pending_ += bytes;
}

// A line ends at CR LF, LF, CR or CR CR LF (one program's export doubles the CR). A break whose kind the
// next bytes decide waits for them.
bool ContentLineReader::NextPhysical(std::string_view& physical) {
    const char* data = pending_.data();
    const std::size_t size = pending_.size();
    const std::size_t end = FindLineBreak(data, scanned_, size);
    scanned_ = end;
    std::size_t next;
    if (end == size) {
        if (!closed_ || at_ == size) return false;
        next = size;
    } else if (data[end] == '\n') {
        next = end + 1;
    } else {
        const bool undecided = end + 1 == size || (data[end + 1] == '\r' && end + 2 == size);
        if (undecided && !closed_) return false;
        next = end + 1;
        if (next < size && data[next] == '\n') {
            ++next;
        } else if (next + 1 < size && data[next] == '\r' && data[next + 1] == '\n') {
            next += 2;
        }
    }
    physical = std::string_view(data + at_, end - at_);
    at_ = next;
    scanned_ = next;
    ++number_;
    return true;
}

// Whether the line's name part asks for quoted-printable. Text only grows at its end, so once the colon
// is seen or the word found the answer stands; until then only what was added since the last look is read.
bool ContentLineReader::IsQuotedPrintable(LogicalLine& logical) {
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

void ContentLineReader::Append(LogicalLine& logical, std::string_view more) {
    if (logical.tooLong) return;
    if (logical.text.size() + more.size() > kMaxContentLineBytes) {
        logical.tooLong = true;
        return;
    }
    logical.text += more;
}

bool ContentLineReader::NextLogical(LogicalLine& logical) {
    if (!joinedRest_.empty()) {
        logical = LogicalLine{};
        logical.line = joinedLine_;
        logical.text = std::move(joinedRest_);
        joinedRest_.clear();
        return true;
    }
    std::string_view physical;
    while (NextPhysical(physical)) {
        if (open_ && !current_.tooLong && !current_.text.empty() && current_.text.back() == '=' &&
            IsQuotedPrintable(current_)) {
            current_.text.pop_back();  // a soft line break joins the next line as it is
            Append(current_, physical);
            continue;
        }
        if (open_ && !physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
            Append(current_, physical.substr(1));
            continue;
        }
        // A line that starts with white space and follows no line is no continuation of anything.
        while (!open_ && !physical.empty() && (physical[0] == ' ' || physical[0] == '\t'))
            physical.remove_prefix(1);
        const bool wasOpen = open_;
        if (wasOpen) logical = std::move(current_);
        current_ = LogicalLine{};
        open_ = !physical.empty();
        if (open_) {
            current_.line = number_;
            Append(current_, physical);
        }
        if (wasOpen) return true;
    }
    if (closed_ && open_ && at_ == pending_.size()) {
        logical = std::move(current_);
        current_ = LogicalLine{};
        open_ = false;
        // Soft breaks with nothing after them end nothing; a line written back must not end in one.
        while (!logical.tooLong && !logical.text.empty() && logical.text.back() == '=' &&
               IsQuotedPrintable(logical))
            logical.text.pop_back();
        return true;
    }
    return false;
}

bool ContentLineReader::Split(LogicalLine& logical, ContentLine& line) {
    if (logical.tooLong) {
        report_.Add(logical.line,
                    "line longer than " + std::to_string(kMaxContentLineBytes) + " bytes; field skipped");
        return false;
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
        report_.Add(logical.line, "not a content line (no colon); skipped");
        return false;
    }
    line = ContentLine{};
    line.line = logical.line;
    bool first = true;
    ForEachOutsideQuotes(text.substr(0, colon), ';', [&](std::string_view part) {
        if (first) {
            first = false;
            if (const std::size_t dot = part.rfind('.'); dot != std::string_view::npos) {
                line.group = UpperCase(part.substr(0, dot));
                part.remove_prefix(dot + 1);
            }
            line.name = UpperCase(part);
        } else if (!part.empty()) {
            line.parameters.push_back(ParseParameter(part));
        }
    });
    if (line.name.empty()) {
        report_.Add(logical.line, "content line without a name; skipped");
        return false;
    }
    line.head = std::string(text.substr(0, colon));
    // The value takes the line's own buffer: a picture's line is not held twice.
    logical.text.erase(0, colon + 1);
    line.value = std::move(logical.text);
    // Files joined without a final line break: "END:VCARDBEGIN:VCARD" is two lines.
    static constexpr std::string_view kJoined = "VCARDBEGIN:";
    if (line.name == "END" && line.value.size() > kJoined.size() &&
        EqualNoCase(std::string_view(line.value).substr(0, kJoined.size()), kJoined)) {
        joinedRest_ = line.value.substr(5);
        joinedLine_ = line.line;
        line.value.resize(5);
    }
    return true;
}

bool ContentLineReader::Next(ContentLine& line) {
    LogicalLine logical;
    while (NextLogical(logical)) {
        if (Split(logical, line)) return true;
    }
    return false;
}

std::vector<ContentLine> ReadContentLines(std::string_view bytes, ImportReport& report) {
    ContentLineReader reader(report);
    reader.Feed(bytes);
    reader.Close();
    std::vector<ContentLine> lines;
    ContentLine line;
    while (reader.Next(line)) lines.push_back(std::move(line));
    return lines;
}
