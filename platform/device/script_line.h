// One line of a headless device script, parsed: a pure function over untrusted text (no device needed).
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/base/types.h"

namespace script {

struct Nothing {};  // a blank line or a # comment
struct Tap {
    int x, y;
};
struct Hold {
    int x, y;
};
struct Key {
    BYTE virtualKey;
    WCHAR character;  // what the key types (0: by the key itself)
    bool shift;       // pressed with Shift (an upper-case letter)
};
struct SoftKey {
    int number;  // 1 or 2
};
struct Type {
    std::u16string text;
};
struct Wait {
    DWORD milliseconds;
};
struct Settle {};
struct Snapshot {
    std::string path;
};
struct Dump {
    std::string path;
};

using Command = std::variant<Nothing, Tap, Hold, Key, SoftKey, Type, Wait, Settle, Snapshot, Dump>;

struct Error {
    int line;
    std::string message;
};

inline constexpr std::size_t kMaxLineLength = 4096;
inline constexpr int kMaxCoordinate = 100000;
inline constexpr DWORD kMaxWait = 86400000;  // one day of device time

// Parses one line (without its line feed; a trailing carriage return is allowed). Errors name the line.
// A word that starts with # after the command starts a comment (after `key`, the first word is the key,
// so `key #` presses #); in `type TEXT` a # after a blank starts one, so `type *31#` types all four.
std::variant<Command, Error> ParseScriptLine(std::string_view line, int lineNumber);

// The key that types `character` in the script's `type` and `key` commands: letters and digits are their
// keys, the phone keypad's * and # are keys 42 and 35; other characters have no key (virtualKey 0) and
// arrive as WM_CHAR alone.
Key KeyForCharacter(WCHAR character);

}  // namespace script
