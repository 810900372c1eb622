/*
 * Turns one script line into a Command or an Error. ParseScriptLine checks the length and the
 * bytes, splits the line into words, cuts the comment, and looks the verb up in kSyntax for its
 * argument count and parser. The type verb leaves this path early, because splitting would lose
 * the blanks inside its text. Words are views into the caller's line, so paths and texts are
 * copied into strings of their own before they are returned.
 */
#include "platform/device/script_line.h"

#include <charconv>
#include <vector>

#include "platform/base/wide.h"
#include "platform/window/window.h"

namespace script {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The words point into `text` and are valid only as long as its bytes are. Runs of blanks count as
// one separator, so no word is ever empty.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    for (;;) {
        text = Trim(text);
        if (text.empty()) return words;
        std::size_t end = text.find_first_of(" \t");
        words.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return words;
        text.remove_prefix(end);
    }
}

bool ParseNumber(std::string_view word, long long limit, long long& value) {
    // The length limit counts leading zeros too, and keeps absurdly long input away from the
    // conversion.
    if (word.empty() || word.size() > 12) return false;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The conversion stops at the first character that is no digit, so "1x" yields 1 but fails the
    // end check. It accepts a minus sign, which is why "-1" has to be refused by value.
    return error == std::errc() && end == word.data() + word.size() && value >= 0 && value <= limit;
}

// Well-formed UTF-8 without control characters; false otherwise.
bool DecodeText(std::string_view utf8, std::u16string& out) {
    for (unsigned char c : utf8) {
        if (c < 0x20 && c != '\t') return false;
        if (c == 0x7F) return false;
    }
    out = FromUtf8(utf8);
    // Relies on FromUtf8 putting U+FFFD in place of malformed bytes. A text that really contains
    // U+FFFD is therefore refused as well.
    return out.find(u'\uFFFD') == std::u16string::npos;
}

struct NamedKey {
    const char* name;
    BYTE key;
};
// The names must be in lower case, since ParseKey lowers the script's word before it compares.
// Several names may share one key.
constexpr NamedKey kNamedKeys[] = {
    {"up", VK_UP},           {"down", VK_DOWN},    {"left", VK_LEFT},     {"right", VK_RIGHT},
    {"return", VK_RETURN},   {"enter", VK_RETURN}, {"action", VK_ACTION}, {"back", VK_BACK},
    {"backspace", VK_BACK},  {"f1", VK_F1},        {"f2", VK_F2},         {"home", VK_HOME},
    {"end", VK_END},         {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT}, {"escape", VK_ESCAPE},
    {"tab", VK_TAB},         {"space", VK_SPACE},  {"delete", VK_DELETE}, {"shift", VK_SHIFT},
    {"control", VK_CONTROL},
};

// A word of the line as an error message may quote it: at most 40 bytes, printable ASCII only.
std::string Quoted(std::string_view word) {
    std::string out;
    for (char c : word.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

Error Fail(int line, std::string message) {
    return Error{line, std::move(message)};
}

// The words of a command line without its comment: a word that starts with # after the verb begins one.
// The key command's own argument may be the # key itself.
std::vector<std::string_view> WithoutComment(std::vector<std::string_view> words) {
    // For "key # # note" the search starts at the second #, leaving "key #". The caller must pass
    // at least one word.
    const std::size_t firstCommentWord = words[0] == "key" ? 2 : 1;
    for (std::size_t i = firstCommentWord; i < words.size(); ++i) {
        if (words[i].front() == '#') {
            words.resize(i);
            break;
        }
    }
    return words;
}

using Words = std::vector<std::string_view>;
using Parser = std::variant<Command, Error> (*)(const Words& words, int line);

// Serves both tap and hold, told apart by the verb. The limit fits an int but says nothing of the
// real screen, whose size the script runner checks when it runs the command.
std::variant<Command, Error> ParseTap(const Words& words, int line) {
    long long x, y;
    if (!ParseNumber(words[1], kMaxCoordinate, x) || !ParseNumber(words[2], kMaxCoordinate, y)) {
        return Fail(line, "coordinates must be whole numbers from 0 to 100000");
    }
    if (words[0] == "hold") return Command{Hold{static_cast<int>(x), static_cast<int>(y)}};
    return Command{Tap{static_cast<int>(x), static_cast<int>(y)}};
}

// Tries a name, then a single character, then a numeric code, and this order decides ambiguous
// words: "9" is the character 9 with key 57, while "09" is two characters and so becomes code 9.
// Code 0 is refused because virtualKey 0 means that there is no key.
std::variant<Command, Error> ParseKey(const Words& words, int line) {
    std::string_view word = words[1];
    std::string lower;
    // Only the copy used for names is lowered; the character step below decodes the word as
    // written, so "Q" keeps its case and its Shift.
    for (char c : word) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (const NamedKey& named : kNamedKeys) {
        if (lower == named.name) return Command{Key{named.key, 0, false}};
    }
    std::u16string text;
    // The size counts UTF-16 units, so a character that needs a surrogate pair does not pass as a
    // single one.
    if (DecodeText(word, text) && text.size() == 1) return Command{KeyForCharacter(text[0])};
    long long code;
    if (ParseNumber(word, 255, code) && code > 0) return Command{Key{static_cast<BYTE>(code), 0, false}};
    return Fail(line, "unknown key: " + Quoted(word));
}

std::variant<Command, Error> ParseSoftKey(const Words& words, int line) {
    if (words[1] != "1" && words[1] != "2") return Fail(line, "softkey needs 1 or 2");
    return Command{SoftKey{words[1] == "1" ? 1 : 2}};
}

std::variant<Command, Error> ParseWait(const Words& words, int line) {
    long long milliseconds;
    if (!ParseNumber(words[1], kMaxWait, milliseconds)) {
        return Fail(line, "wait needs milliseconds from 0 to 86400000");
    }
    return Command{Wait{static_cast<DWORD>(milliseconds)}};
}

std::variant<Command, Error> ParseSettle(const Words&, int) {
    // Made in place: g++ 12 takes the move of a command without fields for a read of uninitialised bytes.
    return std::variant<Command, Error>(std::in_place_index<0>, std::in_place_type<Settle>);
}

// A path is a single word, so it can neither contain blanks nor start with #, which would begin a
// comment.
std::variant<Command, Error> ParseFile(const Words& words, int) {
    std::string path(words[1]);
    if (words[0] == "snapshot") return Command{Snapshot{std::move(path)}};
    return Command{Dump{std::move(path)}};
}

// The count in `arguments` leaves out the verb: tap has 2 and needs three words. Parsers index
// their words unchecked, so an entry's count must cover each word its parser reads.
struct Syntax {
    const char* verb;
    std::size_t arguments;
    const char* needs;  // what a line with too few arguments lacks
    Parser parse;
};
// verb        arguments  needs                                       parser
constexpr Syntax kSyntax[] = {
    {"tap", 2, "X and Y", ParseTap},
    {"hold", 2, "X and Y", ParseTap},
    {"key", 1, "one name or code", ParseKey},
    {"softkey", 1, "1 or 2", ParseSoftKey},
    {"wait", 1, "milliseconds from 0 to 86400000", ParseWait},
    {"settle", 0, "", ParseSettle},
    {"snapshot", 1, "one file name", ParseFile},
    {"dump", 1, "one file name", ParseFile},
};

// Everything after "type " is the text, inner blanks included, up to a blank followed by # (a comment).
std::variant<Command, Error> ParseType(std::string_view trimmed, int line) {
    // Skips the four letters of "type" and works on the raw line from there.
    std::string_view rest = trimmed.substr(4);
    if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) return Fail(line, "type needs text");
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // In "*31#" the # follows a digit and stays. In "type # x" it follows the blank after the
        // verb, so nothing is left and the line is refused below.
        if (rest[i] == '#' && i > 0 && (rest[i - 1] == ' ' || rest[i - 1] == '\t')) {
            rest = rest.substr(0, i);
            break;
        }
    }
    rest = Trim(rest);
    std::u16string text;
    if (rest.empty()) return Fail(line, "type needs text");
    if (!DecodeText(rest, text)) return Fail(line, "type text is not valid UTF-8");
    return Command{Type{std::move(text)}};
}

}  // namespace

// Letters of either case share the upper-case key code: 'q' and 'Q' both give 81, and only Shift
// and the kept character tell them apart.
Key KeyForCharacter(WCHAR c) {
    if (c >= u'a' && c <= u'z') return Key{static_cast<BYTE>(c - u'a' + 'A'), c, false};
    if (c >= u'A' && c <= u'Z') return Key{static_cast<BYTE>(c), c, true};
    if (c >= u'0' && c <= u'9') return Key{static_cast<BYTE>(c), c, false};
    if (c == u' ') return Key{VK_SPACE, c, false};
    if (c == u'#' || c == u'*') return Key{static_cast<BYTE>(c), c, false};
    return Key{0, c, false};
}

std::variant<Command, Error> ParseScriptLine(std::string_view line, int lineNumber) {
    // The length is taken before the carriage return is removed, so that byte counts too.
    // ReadBoundedLine keeps one byte more than the limit, which is how a line it has cut still
    // fails here.
    if (line.size() > kMaxLineLength) return Fail(lineNumber, "line longer than 4096 bytes");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Runs before comments are recognised, so a control byte is refused even inside one.
    for (unsigned char c : line) {
        if ((c < 0x20 && c != '\t') || c == 0x7F) return Fail(lineNumber, "control byte in line");
    }
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') return Command{Nothing{}};
    // The trimmed line is not empty here, so there is at least one word and words[0] exists.
    Words words = WithoutComment(SplitWords(trimmed));
    const std::string_view verb = words[0];
    if (verb == "type") return ParseType(trimmed, lineNumber);
    for (const Syntax& syntax : kSyntax) {
        if (verb != syntax.verb) continue;
        // Comments are already cut, so "tap 1 # 2" has two words, not the three it needs.
        if (words.size() < syntax.arguments + 1) {
            return Fail(lineNumber, std::string(verb) + " needs " + syntax.needs);
        }
        if (words.size() > syntax.arguments + 1) {
            // Names the first surplus word: for "tap 1 2 3" that is words[3].
            return Fail(lineNumber, "extra argument to " + std::string(verb) + ": " +
                                        Quoted(words[syntax.arguments + 1]));
        }
        return syntax.parse(words, lineNumber);
    }
    return Fail(lineNumber, "unknown command: " + Quoted(verb));
}

}  // namespace script
