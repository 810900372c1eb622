/*
 * Parses the text of menu and menu bar resources into plain nodes and buttons, without creating
 * any menu. SplitResourceText cuts the text into tokens and Reader steps through them, looking one
 * token ahead. ReadItems calls itself for each pop-up's braces, while the menu bar is a flat run
 * of statements. The first fault ends the parse, and the result then carries a message and no
 * items or buttons.
 */
#include "platform/shell/menu_resource.h"

#include "platform/base/wide.h"
#include "platform/shell/menu.h"
#include "platform/shell/resource_tokens.h"

namespace shell {

namespace {

using Kind = ResourceToken::Kind;

// Owns the tokens and never changes the list, so the references and pointers that Peek and Take
// give stay good for the Reader's life.
class Reader {
public:
    explicit Reader(std::vector<ResourceToken> tokens) : tokens_(std::move(tokens)) {}

    bool AtEnd() const { return at_ >= tokens_.size(); }
    const ResourceToken* Peek() const { return AtEnd() ? nullptr : &tokens_[at_]; }
    // Does not check for the end: callers look with Peek or PeekWord first.
    const ResourceToken& Take() { return tokens_[at_++]; }
    // Matches only bare words, in exact case, so a quoted "POPUP" is a text and not a keyword.
    bool PeekWord(const char* word) const {
        const ResourceToken* t = Peek();
        return t && t->kind == Kind::Word && t->text == word;
    }
    int Line() const {
        if (!AtEnd()) return tokens_[at_].line;
        return tokens_.empty() ? 1 : tokens_.back().line;
    }
    std::string Error(const std::string& what) const {
        return "line " + std::to_string(Line()) + ": " + what;
    }

private:
    std::vector<ResourceToken> tokens_;
    std::size_t at_ = 0;
};

std::u16string TextOf(const ResourceToken& token) {
    std::u16string text = FromUtf8(token.text);
    // One less than the capacity leaves room for a terminator: at most 255 characters are kept,
    // and a longer text is cut rather than refused.
    if (text.size() > kMenuTextCapacity - 1) text.resize(kMenuTextCapacity - 1);
    return text;
}

// Items up to the closing brace (or the end at depth 0).
bool ReadItems(Reader& in, int depth, std::vector<MenuNode>& items, std::string& error) {
    while (!in.AtEnd()) {
        const ResourceToken& head = *in.Peek();
        if (head.kind == Kind::Close) {
            if (depth == 0) {
                error = in.Error("'}' without '{'");
                return false;
            }
            in.Take();
            return true;
        }
        // Tested after the closing brace, so a menu that is exactly full can still end. The count
        // is of this menu's own items, not of those in its pop-ups.
        if (items.size() >= kMaxMenuItems) {
            error = in.Error("more than 256 items in one menu");
            return false;
        }
        if (head.kind != Kind::Word || (head.text != "MENUITEM" && head.text != "POPUP")) {
            error = in.Error("expected MENUITEM or POPUP");
            return false;
        }
        const bool popup = in.Take().text == "POPUP";
        MenuNode node;
        // A separator is complete here: it takes no command and no state words.
        if (!popup && in.PeekWord("SEPARATOR")) {
            in.Take();
            node.separator = true;
            items.push_back(std::move(node));
            continue;
        }
        if (!in.Peek() || in.Peek()->kind != Kind::Text) {
            error =
                in.Error(popup ? "POPUP needs a quoted text" : "MENUITEM needs a quoted text or SEPARATOR");
            return false;
        }
        node.text = TextOf(in.Take());
        node.popup = popup;
        if (!popup) {
            const ResourceToken* id = in.Peek();
            std::optional<unsigned> number;
            if (id && id->kind == Kind::Word) number = ResourceNumber(id->text);
            // The token is taken only once it has proved to be a number, so the message gives the
            // line of the wrong token and not of the one after it.
            if (!number) {
                error = in.Error("MENUITEM needs a command from 0 to 65535");
                return false;
            }
            in.Take();
            node.id = *number;
        }
        // State words may come in any order and may repeat. For a pop-up they stand between its
        // text and the brace.
        for (;;) {
            if (in.PeekWord("CHECKED")) {
                node.flags |= MF_CHECKED;
            } else if (in.PeekWord("GRAYED")) {
                node.flags |= MF_GRAYED;
            } else if (in.PeekWord("INACTIVE")) {
                node.flags |= MF_DISABLED;
            } else {
                break;
            }
            in.Take();
        }
        if (popup) {
            if (!in.Peek() || in.Peek()->kind != Kind::Open) {
                error = in.Error("POPUP needs '{'");
                return false;
            }
            in.Take();
            // The top level is depth 0, so with a limit of 8 the deepest items are at depth 7 and
            // a pop-up among them is refused. This also bounds the recursion.
            if (depth + 1 >= kMaxMenuDepth) {
                error = in.Error("pop-ups nested deeper than 8");
                return false;
            }
            // The error comes up unchanged from the innermost level. The node joins its parent
            // only after its children are complete.
            if (!ReadItems(in, depth + 1, node.children, error)) return false;
        }
        items.push_back(std::move(node));
    }
    // Only the top level may end with the text; any deeper level still owes a brace.
    if (depth > 0) {
        error = in.Error("missing '}'");
        return false;
    }
    return true;
}

}  // namespace

ParsedMenu ParseMenuText(std::string_view text) {
    ParsedMenu result;
    ResourceTokens tokens = SplitResourceText(text);
    if (!tokens.error.empty()) {
        result.error = tokens.error;
        return result;
    }
    Reader in(std::move(tokens.tokens));
    // Items read before the fault are dropped, so a caller never gets half a menu. The text POPUP
    // "File" { MENUITEM "Open" 101 } gives one node with one child, whose id is 101.
    if (!ReadItems(in, 0, result.items, result.error)) result.items.clear();
    return result;
}

ParsedMenuBar ParseMenuBarText(std::string_view text) {
    ParsedMenuBar result;
    ResourceTokens tokens = SplitResourceText(text);
    if (!tokens.error.empty()) {
        result.error = tokens.error;
        return result;
    }
    Reader in(std::move(tokens.tokens));
    // Takes the line from where the reader stands at that moment, so it has to be called before
    // anything more is taken. A menuId read earlier stays in the result.
    auto fail = [&](const std::string& what) {
        result.error = in.Error(what);
        result.buttons.clear();
        return result;
    };
    // Moves on only past a valid number; anything else is left in place for the error to point at.
    auto number = [&]() -> std::optional<unsigned> {
        const ResourceToken* t = in.Peek();
        if (!t || t->kind != Kind::Word) return std::nullopt;
        auto value = ResourceNumber(t->text);
        if (value) in.Take();
        return value;
    };
    // MENU may stand before, between or after the buttons, and a later one replaces an earlier
    // one. An empty text gives a bar without buttons and no error.
    while (!in.AtEnd()) {
        if (in.PeekWord("MENU")) {
            in.Take();
            auto id = number();
            if (!id) return fail("MENU needs a resource number");
            result.menuId = static_cast<int>(*id);
            continue;
        }
        if (!in.PeekWord("BUTTON")) return fail("expected BUTTON or MENU");
        in.Take();
        if (result.buttons.size() >= kMaxBarButtons) return fail("more than two buttons");
        BarButton button;
        auto command = number();
        if (!command) return fail("BUTTON needs a command from 0 to 65535");
        button.command = *command;
        if (in.PeekWord("STRING")) {
            in.Take();
            auto id = number();
            if (!id) return fail("STRING needs a string resource number");
            button.stringId = *id;
        } else if (in.Peek() && in.Peek()->kind == Kind::Text) {
            button.text = TextOf(in.Take());
        } else {
            return fail("BUTTON needs STRING n or a quoted text");
        }
        for (;;) {
            if (in.PeekWord("DROPDOWN")) {
                in.Take();
                auto index = number();
                // Only the range is checked, positions 0 to 255 with the limit of 256 items.
                // Whether the menu has a pop-up at that position cannot be told from this text.
                if (!index || *index >= kMaxMenuItems) return fail("DROPDOWN needs a pop-up position");
                button.dropDown = static_cast<int>(*index);
            } else if (in.PeekWord("DISABLED")) {
                in.Take();
                button.disabled = true;
            } else {
                break;
            }
        }
        result.buttons.push_back(std::move(button));
    }
    return result;
}

}  // namespace shell
