// Parser of the DIALOG resource text (grammar in docs/resources-dialogs.md).
#include "platform/controls/dialog_template.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/base/wide.h"

namespace controls {
namespace {

struct NamedStyle {
    std::string_view name;
    DWORD value;
};

// Name            value  (window, dialog, then control styles; extended styles last)
constexpr NamedStyle kStyles[] = {
    {"WS_OVERLAPPED", 0x00000000},
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"DS_ABSALIGN", 0x01},
    {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80},
    {"DS_SETFOREGROUND", 0x200},
    {"DS_CONTROL", 0x400},
    {"DS_CENTER", 0x800},
    {"SS_LEFT", 0x0},
    {"SS_CENTER", 0x1},
    {"SS_RIGHT", 0x2},
    {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_NOPREFIX", 0x80},
    {"ES_LEFT", 0x0},
    {"ES_CENTER", 0x1},
    {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},
    {"ES_PASSWORD", 0x20},
    {"ES_AUTOHSCROLL", 0x80},
    {"ES_READONLY", 0x800},
    {"ES_NUMBER", 0x2000},
    {"BS_PUSHBUTTON", 0x0},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},
    {"LBS_NOTIFY", 0x1},
    {"LBS_OWNERDRAWVARIABLE", 0x20},
    {"LBS_HASSTRINGS", 0x40},
    {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LVS_REPORT", 0x1},
    {"LVS_SINGLESEL", 0x4},
    {"LVS_SHOWSELALWAYS", 0x8},
    {"LVS_OWNERDRAWFIXED", 0x400},
    {"LVS_OWNERDATA", 0x1000},
    {"LVS_NOCOLUMNHEADER", 0x4000},
    {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_WINDOWEDGE", 0x100},
    {"WS_EX_CLIENTEDGE", 0x200},
    {"WS_EX_STATICEDGE", 0x20000},
};

constexpr DWORD kChildVisible = 0x40000000 | 0x10000000;

enum class TokenKind { End, Word, Number, Text, Bar, OpenBrace, CloseBrace, Bad };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view word;  // Word, or the raw characters of a Bad token
    long long number = 0;
    std::string text;  // Text, UTF-8 with "" already undoubled
    int line = 1;
};

// Splits the template into tokens; commas are optional separators and "//" starts a comment.
class Lexer {
public:
    explicit Lexer(std::string_view source) : source_(source) {}

    Token Next() {
        SkipBlanks();
        Token token;
        token.line = line_;
        if (at_ >= source_.size()) return token;
        const char c = source_[at_];
        if (c == '|') return Single(token, TokenKind::Bar);
        if (c == '{') return Single(token, TokenKind::OpenBrace);
        if (c == '}') return Single(token, TokenKind::CloseBrace);
        if (c == '"') return ReadText(token);
        if (c == '-' || IsDigit(c)) return ReadNumber(token);
        if (IsWordStart(c)) {
            const std::size_t start = at_;
            while (at_ < source_.size() && (IsWordStart(source_[at_]) || IsDigit(source_[at_]))) ++at_;
            token.kind = TokenKind::Word;
            token.word = source_.substr(start, at_ - start);
            return token;
        }
        token.kind = TokenKind::Bad;
        token.word = source_.substr(at_, 1);
        ++at_;
        return token;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

    void SkipBlanks() {
        while (at_ < source_.size()) {
            const char c = source_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
                ++at_;
            } else if (c == '/' && at_ + 1 < source_.size() && source_[at_ + 1] == '/') {
                while (at_ < source_.size() && source_[at_] != '\n') ++at_;
            } else {
                return;
            }
        }
    }

    Token Single(Token& token, TokenKind kind) {
        token.kind = kind;
        ++at_;
        return token;
    }

    Token ReadText(Token& token) {
        ++at_;  // opening quote
        while (at_ < source_.size()) {
            const char c = source_[at_++];
            if (c == '"') {
                if (at_ < source_.size() && source_[at_] == '"') {
                    token.text.push_back('"');
                    ++at_;
                    continue;
                }
                token.kind = TokenKind::Text;
                return token;
            }
            if (c == '\n') break;  // texts do not span lines
            token.text.push_back(c);
        }
        token.kind = TokenKind::Bad;
        token.word = "unterminated text";
        return token;
    }

    Token ReadNumber(Token& token) {
        const std::size_t start = at_;
        bool negative = false;
        if (source_[at_] == '-') {
            negative = true;
            ++at_;
        }
        int base = 10;
        if (at_ + 1 < source_.size() && source_[at_] == '0' &&
            (source_[at_ + 1] == 'x' || source_[at_ + 1] == 'X')) {
            base = 16;
            at_ += 2;
        }
        unsigned long long value = 0;
        const char* first = source_.data() + at_;
        const char* last = source_.data() + source_.size();
        const auto [end, error] = std::from_chars(first, last, value, base);
        at_ += static_cast<std::size_t>(end - first);
        // A number runs into no letter ("12ab"), and fits in 32 bits.
        const bool glued = at_ < source_.size() && (IsWordStart(source_[at_]) || IsDigit(source_[at_]));
        if (error != std::errc() || end == first || glued || value > 0xFFFFFFFFull) {
            while (at_ < source_.size() && (IsWordStart(source_[at_]) || IsDigit(source_[at_]))) ++at_;
            token.kind = TokenKind::Bad;
            token.word = source_.substr(start, at_ - start);
            return token;
        }
        token.kind = TokenKind::Number;
        token.number = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        return token;
    }

    std::string_view source_;
    std::size_t at_ = 0;
    int line_ = 1;
};

class Parser {
public:
    explicit Parser(std::string_view source) : lexer_(source) { Advance(); }

    std::optional<DialogTemplate> Parse(std::string* error) {
        DialogTemplate dialog;
        const bool ok = ParseAll(dialog);
        if (!ok) {
            if (error) *error = "line " + std::to_string(errorLine_) + ": " + message_;
            return std::nullopt;
        }
        return dialog;
    }

private:
    void Advance() { token_ = lexer_.Next(); }

    bool Fail(std::string message) {
        errorLine_ = token_.line;
        message_ = std::move(message);
        return false;
    }

    bool IsWord(std::string_view word) const { return token_.kind == TokenKind::Word && token_.word == word; }

    bool ParseAll(DialogTemplate& dialog) {
        bool framed = false;
        if (IsWord("DIALOG")) {
            Advance();
            if (token_.kind == TokenKind::Number || token_.kind == TokenKind::Word) Advance();  // its id
            if (token_.kind != TokenKind::OpenBrace) return Fail("expected { after DIALOG");
            Advance();
            framed = true;
        }
        bool sized = false;
        while (token_.kind == TokenKind::Word) {
            const std::string_view keyword = token_.word;
            const int keywordLine = token_.line;
            Advance();
            bool ok = false;
            if (keyword == "SIZE") {
                ok = Coordinate(dialog.cx) && Coordinate(dialog.cy);
                sized = ok;
            } else if (keyword == "POSITION") {
                ok = Coordinate(dialog.x) && Coordinate(dialog.y);
            } else if (keyword == "STYLE") {
                ok = Styles(dialog.style);
            } else if (keyword == "EXSTYLE") {
                ok = Styles(dialog.exStyle);
            } else if (keyword == "CAPTION") {
                ok = Text(dialog.caption);
            } else if (keyword == "FONT") {
                ok = Font(dialog);
            } else if (keyword == "CONTROL") {
                ok = Control(dialog);
            } else {
                errorLine_ = keywordLine;
                message_ = "unknown keyword " + std::string(keyword);
                return false;
            }
            if (!ok) return false;
        }
        if (framed) {
            if (token_.kind != TokenKind::CloseBrace) return Unexpected("keyword or }");
            Advance();
        }
        if (token_.kind != TokenKind::End) return Unexpected("keyword");
        if (!sized) return Fail("the dialog has no SIZE");
        return true;
    }

    bool Unexpected(std::string_view wanted) {
        if (token_.kind == TokenKind::Bad) return Fail("bad token " + std::string(token_.word));
        return Fail("expected " + std::string(wanted));
    }

    bool Number(long long& value) {
        if (token_.kind != TokenKind::Number) return Unexpected("a number");
        value = token_.number;
        Advance();
        return true;
    }

    bool Coordinate(SHORT& value) {
        long long number = 0;
        if (!Number(number)) return false;
        if (number < std::numeric_limits<SHORT>::min() || number > std::numeric_limits<SHORT>::max()) {
            return Fail("coordinate out of range");
        }
        value = static_cast<SHORT>(number);
        return true;
    }

    bool Text(std::u16string& value) {
        if (token_.kind != TokenKind::Text) return Unexpected("a quoted text");
        value = FromUtf8(token_.text);
        if (value.size() > kMaxTemplateText) return Fail("text too long");
        Advance();
        return true;
    }

    // One or more style names or numbers joined by "|".
    bool Styles(DWORD& value) {
        value = 0;
        for (;;) {
            if (token_.kind == TokenKind::Number) {
                value |= static_cast<DWORD>(token_.number);
            } else if (token_.kind == TokenKind::Word) {
                const auto named = StyleByName(token_.word);
                if (!named) return Fail("unknown style name " + std::string(token_.word));
                value |= *named;
            } else {
                return Unexpected("a style");
            }
            Advance();
            if (token_.kind != TokenKind::Bar) return true;
            Advance();
        }
    }

    bool Font(DialogTemplate& dialog) {
        long long points = 0;
        if (!Number(points)) return false;
        if (points < 1 || points > 72) return Fail("font size out of range");
        dialog.pointSize = static_cast<int>(points);
        return Text(dialog.faceName);
    }

    // CONTROL "text" id "class" style x y cx cy [exstyle]
    bool Control(DialogTemplate& dialog) {
        if (dialog.items.size() >= kMaxDialogItems) return Fail("too many controls");
        DialogItemTemplate item;
        long long id = 0;
        if (!Text(item.text) || !Number(id)) return false;
        if (id < -1 || id > 0xFFFF) return Fail("control id out of range");
        item.id = static_cast<int>(id);
        if (!Text(item.className)) return false;
        if (item.className.empty()) return Fail("empty control class");
        if (!Styles(item.style)) return false;
        if (!Coordinate(item.x) || !Coordinate(item.y) || !Coordinate(item.cx) || !Coordinate(item.cy))
            return false;
        if (token_.kind == TokenKind::Number ||
            (token_.kind == TokenKind::Word && StyleByName(token_.word))) {
            if (!Styles(item.exStyle)) return false;
        }
        item.style |= kChildVisible;
        dialog.items.push_back(std::move(item));
        return true;
    }

    Lexer lexer_;
    Token token_;
    int errorLine_ = 0;
    std::string message_;
};

}  // namespace

std::optional<DWORD> StyleByName(std::string_view name) {
    for (const NamedStyle& style : kStyles) {
        if (style.name == name) return style.value;
    }
    return std::nullopt;
}

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error) {
    // A UTF-8 byte order mark is tolerated.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.remove_prefix(3);
    }
    return Parser(text).Parse(error);
}

}  // namespace controls
