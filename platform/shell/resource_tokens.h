// The words of the shell's resource texts (MENU and MENUBAR blocks): quoted texts, words, numbers and
// braces, with the line each stands on. Blanks, tabs, line ends and commas separate; `//` starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct ResourceToken {
    enum class Kind { Word, Text, Open, Close } kind;
    std::string text;  // a word as written, or a text without its quotes (UTF-8)
    int line;
};

struct ResourceTokens {
    std::vector<ResourceToken> tokens;
    std::string error;  // "line N: ..." when the text cannot be split
};

inline constexpr std::size_t kMaxResourceText = 1024;

ResourceTokens SplitResourceText(std::string_view text);
// A decimal or 0x hexadecimal number from 0 to 65535.
std::optional<unsigned> ResourceNumber(const std::string& word);

}  // namespace shell
