// The resource script read by the resource compiler (jvk_rc): one resource a line, or a block in braces.
// The format is described in docs/resources.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct ResourceName {
    bool numeric = false;
    unsigned number = 0;  // 0..0xFFFF when numeric
    std::string text;     // letters, digits and underscores otherwise
    bool operator==(const ResourceName&) const = default;
};

struct ScriptItem {
    std::string keyword;  // ICON, BITMAP, STRING, MENU, MENUBAR, DIALOG, RCDATA, or a type of its own
    ResourceName name;
    std::vector<std::string> files;  // as written, relative to the script's folder
    std::string text;                // a STRING's text, or a block's inner text verbatim (UTF-8)
    bool hasValue = false;           // a named 16-bit value
    unsigned value = 0;
    int line = 0;
};

struct Script {
    std::vector<ScriptItem> items;
    std::string error;  // "line N: what is wrong"; empty when the whole script was read
};

Script ParseScript(std::string_view text);

}  // namespace rc
