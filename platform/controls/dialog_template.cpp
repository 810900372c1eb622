// Parser of the DIALOG resource text (grammar in docs/resources-dialogs.md).
#include "platform/controls/dialog_template.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/base/wide.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/listbox.h"
#include "platform/controls/listview.h"
#include "platform/window/window.h"

namespace controls {
namespace {

// Turns the text of a dialog template into a DialogTemplate, or into an error message with a line
// number. ParseDialogTemplate drops a byte order mark and hands the text to a Parser, which pulls
// tokens one at a time from a Lexer and looks only at the current one. Each parsing step expects
// token_ to be its first token and, on success, leaves it on the first token after what it read.
// The first failure records its line and message and ends the parse, so no partial dialog is
// returned. Style names are resolved through one table of names and values.
struct NamedStyle {
    std::string_view name;
    DWORD value;
};

// Name and value (window, dialog, then control styles; extended styles last), the value from the header
// that defines it, so the resource text and the code can never disagree.
constexpr NamedStyle kStyles[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"DS_ABSALIGN", DS_ABSALIGN},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_SETFOREGROUND", DS_SETFOREGROUND},
    {"DS_CONTROL", DS_CONTROL},
    {"DS_CENTER", DS_CENTER},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"ES_LEFT", ES_LEFT},
    {"ES_CENTER", ES_CENTER},
    {"ES_RIGHT", ES_RIGHT},
    {"ES_MULTILINE", ES_MULTILINE},
    {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_READONLY", ES_READONLY},
    {"ES_NUMBER", ES_NUMBER},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE},
    {"LBS_HASSTRINGS", LBS_HASSTRINGS},
    {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
    {"LVS_REPORT", LVS_REPORT},
    {"LVS_SINGLESEL", LVS_SINGLESEL},
    {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
    {"LVS_OWNERDRAWFIXED", LVS_OWNERDRAWFIXED},
    {"LVS_OWNERDATA", LVS_OWNERDATA},
    {"LVS_NOCOLUMNHEADER", LVS_NOCOLUMNHEADER},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
};

// Added to each control's style, so a template need not spell these two out and cannot leave them
// off.
constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;

enum class TokenKind { End, Word, Number, Text, Bar, OpenBrace, CloseBrace, Bad };

// `word` is a view and normally points into the template text, so that text must outlive the
// parse; a copied view stays good after the token is replaced. `text` owns its characters because
// undoubling quotes makes them differ from the source.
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

    // At the end of the source this returns an End token, and goes on doing so if called again.
    // Comments are skipped only between tokens, so "//" inside a quoted text is kept.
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
        // An unknown character becomes a Bad token rather than an error here; the parser reports
        // it when it finds no use for the token.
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

    // Reads up to the closing quote. The source characters "a""b" in quotes give a"b, and a pair
    // of quotes with nothing between them gives an empty text.
    Token ReadText(Token& token) {
        ++at_;  // opening quote
        while (at_ < source_.size()) {
            const char c = source_[at_++];
            if (c == '"') {
                // Two quotes in a row stand for one quote character; a single one ends the text.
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

    // Reads decimal or 0x hexadecimal with an optional minus sign. The sign is taken off first
    // because from_chars does not accept one for an unsigned value, so "-0x10" gives -16. The
    // 32-bit limit applies to the magnitude; narrower ranges are checked by the parser.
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
        // The rest of the word is consumed too, so "12ab" becomes one Bad token that can be quoted
        // whole in the message, not a number followed by a word. A lone "-" or "0x" also ends
        // here, as no digit was read.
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
    // Loads the first token, since the parsing steps look at token_ before they advance.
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

    // Takes the line from the current token and returns false, so that callers can write `return
    // Fail(...)`.
    bool Fail(std::string message) {
        errorLine_ = token_.line;
        message_ = std::move(message);
        return false;
    }

    bool IsWord(std::string_view word) const { return token_.kind == TokenKind::Word && token_.word == word; }

    // The DIALOG { } frame is optional: without it the statements run to the end of the text.
    // Statements may come in any order, and repeating one replaces the earlier value, except that
    // each CONTROL adds an item. Only SIZE is compulsory.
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
            // Keyword and line are saved because Advance replaces the token they come from, and an
            // unknown keyword must be reported on its own line.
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
        // Catches anything left over, such as a second dialog after the closing brace.
        if (token_.kind != TokenKind::End) return Unexpected("keyword");
        if (!sized) return Fail("the dialog has no SIZE");
        return true;
    }

    // A Bad token is reported by its own characters, which tell more than what was expected in its
    // place.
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

    // The check against the SHORT range comes before the cast, so 40000 is refused instead of
    // wrapping to a negative coordinate.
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
        // The length is counted in UTF-16 units after conversion, not in bytes of the template.
        // The test precedes Advance so that the error carries the line of the text itself.
        if (value.size() > kMaxTemplateText) return Fail("text too long");
        Advance();
        return true;
    }

    // One or more style names or numbers joined by "|".
    bool Styles(DWORD& value) {
        // The value is cleared first, so a second STYLE statement replaces the first and does not
        // add to it.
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
            // Only a bar continues the list. In `WS_BORDER | 0x3` the bar leads to another round;
            // in `WS_BORDER 10` the 10 is left for the caller, which is how a control's x follows
            // its style.
            if (token_.kind != TokenKind::Bar) return true;
            Advance();
        }
    }

    // The point size and the face name are both required, in that order.
    bool Font(DialogTemplate& dialog) {
        long long points = 0;
        if (!Number(points)) return false;
        if (points < 1 || points > 72) return Fail("font size out of range");
        dialog.pointSize = static_cast<int>(points);
        return Text(dialog.faceName);
    }

    // CONTROL "text" id "class" style x y cx cy [exstyle]
    bool Control(DialogTemplate& dialog) {
        // Tested before anything is read, so the list cannot grow past kMaxDialogItems.
        if (dialog.items.size() >= kMaxDialogItems) return Fail("too many controls");
        DialogItemTemplate item;
        long long id = 0;
        if (!Text(item.text) || !Number(id)) return false;
        // -1 is allowed besides the 16-bit ids, and is stored as -1 rather than 0xFFFF.
        if (id < -1 || id > 0xFFFF) return Fail("control id out of range");
        item.id = static_cast<int>(id);
        if (!Text(item.className)) return false;
        if (item.className.empty()) return Fail("empty control class");
        if (!Styles(item.style)) return false;
        if (!Coordinate(item.x) || !Coordinate(item.y) || !Coordinate(item.cx) || !Coordinate(item.cy))
            return false;
        // The extended style is optional, so the next token decides: a number or a known style
        // name starts one, while a word such as CONTROL belongs to the next statement. This works
        // only as long as no statement keyword is also a name in kStyles.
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

// Names match exactly, case included. The optional keeps a known style whose value is 0, such as
// SS_LEFT, apart from an unknown name.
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
