/*
 * Cuts a resource text into tokens in one pass from left to right, and turns single words into
 * numbers on request. The splitter keeps a position and a line count; the character at the
 * position picks a branch, and the branch moves past what it consumed. The first fault fills the
 * error and ends the pass, with the tokens found so far still in the result, so callers need to
 * look at the error first.
 */
#include "platform/shell/resource_tokens.h"

#include <cctype>

namespace shell {

namespace {

// The cast matters because isalnum is undefined for negative values, which UTF-8 bytes give where
// char is signed.
bool IsWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

std::string At(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

ResourceTokens SplitResourceText(std::string_view text) {
    ResourceTokens result;
    // A leading UTF-8 byte order mark is dropped, since its first byte would otherwise be an
    // unexpected character.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '{' || c == '}') {
            result.tokens.push_back(
                {c == '{' ? ResourceToken::Kind::Open : ResourceToken::Kind::Close, std::string(1, c), line});
            ++i;
        } else if (c == '"') {
            std::string value;
            bool closed = false;
            for (++i; i < text.size() && text[i] != '\n'; ++i) {
                if (text[i] == '"') {
                    // A doubled quote stands for one quote and does not close the text: "a""b"
                    // yields a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        value += '"';
                        ++i;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text[i];
            }
            // The loop halts at a line end, so a text cannot span lines and the error names the
            // line it opened on.
            if (!closed) {
                result.error = At(line, "unterminated text");
                return result;
            }
            if (value.size() > kMaxResourceText) {
                result.error = At(line, "text longer than 1024 bytes");
                return result;
            }
            result.tokens.push_back({ResourceToken::Kind::Text, std::move(value), line});
        } else if (IsWordCharacter(c)) {
            const std::size_t start = i;
            while (i < text.size() && IsWordCharacter(text[i])) ++i;
            result.tokens.push_back(
                {ResourceToken::Kind::Word, std::string(text.substr(start, i - start)), line});
        } else {
            result.error = At(line, std::string("unexpected character '") + c + "'");
            return result;
        }
    }
    return result;
}

std::optional<unsigned> ResourceNumber(const std::string& word) {
    // Six characters are enough for 0xFFFF and keep a decimal value below 1000000, so it cannot
    // overflow before the range check.
    if (word.empty() || word.size() > 6) return std::nullopt;
    unsigned value = 0;
    // A bare 0x is too short for this branch and fails as a decimal at its x.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        for (std::size_t i = 2; i < word.size(); ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(word[i]))) return std::nullopt;
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
            value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
    } else {
        for (char c : word) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
    }
    if (value > 0xFFFF) return std::nullopt;
    return value;
}

}  // namespace shell
