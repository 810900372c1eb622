// Reading resource scripts: tokens, lines and brace blocks.
#include "platform/resources/rc_script.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <tuple>

namespace rc {
namespace {

// The same limit as the icon loader's kMaxIconImages, which refuses larger groups. The error text
// in LineItem spells out the number too.
constexpr std::size_t kMaxIconFiles = 16;

// The quoted flag keeps a text such as "{" apart from a real brace, and a quoted number apart from
// a bare one.
struct Token {
    bool quoted = false;
    std::string text;
};

// Quotes and braces end a word even without a space, so main{ splits into two tokens. The cast
// matters because std::isspace is undefined for negative char values.
bool IsWordCharacter(char c) {
    return !std::isspace(static_cast<unsigned char>(c)) && c != '"' && c != '{' && c != '}';
}

// Splits one line into words, quoted texts (with \" \\ \n \t \r) and braces; nothing on a bad quote.
std::optional<std::vector<Token>> Tokenize(std::string_view line, std::string& error) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '{' || c == '}') {
            tokens.push_back(Token{false, std::string(1, c)});
            ++i;
        } else if (c == '"') {
            Token token{true, {}};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    token.text.push_back(d);
                    continue;
                }
                // A backslash at the end of the line leaves the text unclosed and is reported as
                // unterminated below.
                if (i >= line.size()) break;
                const char e = line[i++];
                switch (e) {
                    case 'n': token.text.push_back('\n'); break;
                    case 't': token.text.push_back('\t'); break;
                    case 'r': token.text.push_back('\r'); break;
                    case '"':
                    case '\\': token.text.push_back(e); break;
                    default: error = std::string("unknown escape \\") + e; return std::nullopt;
                }
            }
            if (!closed) {
                error = "unterminated text";
                return std::nullopt;
            }
            tokens.push_back(std::move(token));
        } else {
            // The branches above took spaces, braces and quotes, so this character belongs to a
            // word. The token therefore has at least one character and the outer loop moves
            // forward.
            const std::size_t start = i;
            while (i < line.size() && IsWordCharacter(line[i])) ++i;
            tokens.push_back(Token{false, std::string(line.substr(start, i - start))});
        }
    }
    return tokens;
}

// The length limit keeps std::stoul from overflowing, and the final test cuts the range to 16
// bits: 65535 passes, 65536 does not. Signs are refused because they are not digits.
std::optional<unsigned> Number(const std::string& word) {
    if (word.empty() || word.size() > 5 || !std::all_of(word.begin(), word.end(), ::isdigit))
        return std::nullopt;
    const unsigned value = static_cast<unsigned>(std::stoul(word));
    return value <= 0xFFFF ? std::optional<unsigned>(value) : std::nullopt;
}

// A leading digit commits the name to being a number, so 101 is numeric and 1abc is an error
// rather than a text name. Text names are limited to 64 letters, digits and underscores.
std::optional<ResourceName> NameOf(const Token& token) {
    if (token.quoted || token.text.empty()) return std::nullopt;
    if (std::isdigit(static_cast<unsigned char>(token.text[0]))) {
        const auto number = Number(token.text);
        if (!number) return std::nullopt;
        return ResourceName{true, *number, {}};
    }
    const bool plain = std::all_of(token.text.begin(), token.text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    if (!plain || token.text.size() > 64) return std::nullopt;
    return ResourceName{false, 0, token.text};
}

bool IsBlockKeyword(const std::string& keyword) {
    return keyword == "MENU" || keyword == "MENUBAR" || keyword == "DIALOG";
}

// From `at` (just after an opening brace) to its closing brace, skipping braces inside quoted texts.
// Returns the position of the closing brace, or npos.
std::size_t MatchingBrace(std::string_view text, std::size_t at) {
    // Starts at one for the opening brace the caller has already passed. In "a { b } c }" the
    // depth goes 1, 2, 1, 0, so the last brace is the match.
    int depth = 1;
    bool quoted = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Skips the escaped character, so an escaped quote does not end the text.
            if (c == '\\') {
                ++i;
            } else if (c == '"' || c == '\n') {
                // A line end also closes a quote, because texts do not run over lines. A stray
                // quote thus hides braces up to the end of its line and not through the rest of
                // the script.
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Counts from one. The newlines before the position are counted afresh on each call, so no running
// line number has to be kept while blocks are skipped.
int LineAt(std::string_view text, std::size_t position) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

std::string At(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// One line's resource (not a block), or an error.
std::optional<ScriptItem> LineItem(const std::vector<Token>& tokens, std::string& error) {
    ScriptItem item;
    // Relies on the caller having ruled out an empty token list. The keyword is not checked
    // against a list here.
    item.keyword = tokens[0].text;
    if (tokens.size() < 3) {
        error = item.keyword + " needs a name and a value";
        return std::nullopt;
    }
    const auto name = NameOf(tokens[1]);
    if (!name) {
        error = "bad resource name '" + tokens[1].text + "'";
        return std::nullopt;
    }
    item.name = *name;
    const bool allQuoted =
        std::all_of(tokens.begin() + 2, tokens.end(), [](const Token& t) { return t.quoted; });
    // Handled apart from the rest because its quoted value is the string itself, not a file name.
    if (item.keyword == "STRING") {
        if (!item.name.numeric || tokens.size() != 3 || !tokens[2].quoted) {
            error = "STRING takes a number and one quoted text";
            return std::nullopt;
        }
        item.text = tokens[2].text;
        return item;
    }
    if (item.keyword == "ICON") {
        if (!allQuoted || tokens.size() - 2 > kMaxIconFiles) {
            error = "ICON takes one to sixteen quoted file names";
            return std::nullopt;
        }
    } else if (tokens.size() != 3) {
        error = item.keyword + " takes one value";
        return std::nullopt;
    }
    // ICON with a bare value has already been refused, so exactly one bare value remains here.
    // BITMAP and RCDATA insist on a file, while other keywords may give a number instead.
    if (!allQuoted) {
        if (item.keyword == "BITMAP" || item.keyword == "RCDATA" || !Number(tokens[2].text)) {
            error = "expected a quoted file name or a number from 0 to 65535";
            return std::nullopt;
        }
        // Marks the value as present, since 0 is a valid number and could not be told from an
        // absent one.
        item.hasValue = true;
        item.value = *Number(tokens[2].text);
        return item;
    }
    for (std::size_t i = 2; i < tokens.size(); ++i) item.files.push_back(tokens[i].text);
    return item;
}

// Blank lines count as comments as well. The marks work just at the start of a line; after a
// keyword they are read as ordinary words.
bool IsComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#' || line.substr(first, 2) == "//";
}

}  // namespace

// Goes through the script one line or one whole block at a time and stops at the first error,
// which carries its line number. Items read before the error stay in the result, so callers must
// test error first.
Script ParseScript(std::string_view text) {
    Script script;
    std::set<std::tuple<std::string, bool, unsigned, std::string>> seen;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(position, end - position);
        const int lineNumber = LineAt(text, position);
        // May lie one past the end of the text when the last line has no newline, which simply
        // ends the loop.
        std::size_t next = end + 1;
        if (IsComment(line)) {
            position = next;
            continue;
        }
        std::string error;
        auto tokens = Tokenize(line, error);
        if (!tokens) {
            script.error = At(lineNumber, error);
            return script;
        }
        // IsComment looks for fewer kinds of white space than Tokenize, so a line holding just a
        // form feed gets here. Without this test the next one would read a token that does not
        // exist.
        if (tokens->empty()) {
            position = next;
            continue;
        }
        // The quoted test comes first because a quoted text may be empty, while a bare token has
        // at least one character.
        if ((*tokens)[0].quoted || !std::isalpha(static_cast<unsigned char>((*tokens)[0].text[0]))) {
            script.error = At(lineNumber, "expected a resource keyword");
            return script;
        }
        std::optional<ScriptItem> item;
        if (IsBlockKeyword((*tokens)[0].text)) {
            const auto name = tokens->size() >= 2 ? NameOf((*tokens)[1]) : std::nullopt;
            // The brace must stand on the keyword's own line, right after the name.
            if (!name || tokens->size() < 3 || (*tokens)[2].text != "{" || (*tokens)[2].quoted) {
                script.error = At(lineNumber, (*tokens)[0].text + " takes a name and an opening brace");
                return script;
            }
            // The first brace in the line is the block's own, since neither the keyword nor an
            // accepted name can contain one. Anything after it on this line is already part of the
            // body.
            const std::size_t open = position + line.find('{') + 1;
            const std::size_t close = MatchingBrace(text, open);
            if (close == std::string_view::npos) {
                script.error = At(lineNumber, "no closing brace for this block");
                return script;
            }
            // Searches from the closing brace, so the rest of its line can be checked for stray
            // text and reading can resume on the line after.
            std::size_t after = text.find('\n', close);
            if (after == std::string_view::npos) after = text.size();
            if (text.substr(close + 1, after - close - 1).find_first_not_of(" \t\r") !=
                std::string_view::npos) {
                script.error = At(LineAt(text, close), "text after a block's closing brace");
                return script;
            }
            item = ScriptItem{};
            item->keyword = (*tokens)[0].text;
            item->name = *name;
            // The body is kept raw, without its outer braces; nested braces and quotes are left as
            // they were written.
            item->text = std::string(text.substr(open, close - open));
            next = after + 1;
        } else {
            item = LineItem(*tokens, error);
            if (!item) {
                script.error = At(lineNumber, error);
                return script;
            }
        }
        // For a block this is the line of its keyword, not of its closing brace.
        item->line = lineNumber;
        // MENUBAR shares one set of names with RCDATA, so MENUBAR 5 after RCDATA 5 counts as a
        // duplicate. Other keywords have sets of their own, which lets MENU 5 and ICON 5 stand
        // side by side.
        if (!seen.emplace(item->keyword == "MENUBAR" ? "RCDATA" : item->keyword, item->name.numeric,
                          item->name.number, item->name.text)
                 .second) {
            script.error = At(lineNumber, "a second " + item->keyword + " of the same name");
            return script;
        }
        script.items.push_back(std::move(*item));
        position = next;
    }
    return script;
}

}  // namespace rc
