// Dialog templates: the text of a DIALOG resource parsed into a dialog and its controls.
//
// The grammar is in docs/resources-dialogs.md. Everything here is in dialog units; the dialog manager
// converts to pixels with the dialog font's base units (dialog_units.h). The resource bytes are outside
// input: a malformed template gives no template and a message naming the line, never a partial dialog.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace controls {

// Limits that keep a hostile template small.
inline constexpr std::size_t kMaxDialogItems = 256;
inline constexpr std::size_t kMaxTemplateText = 1024;  // characters of one caption or control text

struct DialogItemTemplate {
    std::u16string className;  // "STATIC", "EDIT", "BUTTON", "msctls_progress32", ...
    std::u16string text;
    int id = -1;
    DWORD style = 0;  // always holds WS_CHILD and WS_VISIBLE
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    std::u16string caption;
    int pointSize = 9;
    std::u16string faceName = u"Tahoma";
    std::vector<DialogItemTemplate> items;
};

// Parses the UTF-8 text of a template, with or without its "DIALOG id { ... }" frame. On failure returns
// nothing and, when `error` is given, a message such as "line 3: unknown style name WS_FOO".
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error = nullptr);

// The value of a style name the grammar knows (WS_, DS_, SS_, ES_, BS_, LBS_, LVS_ names); nothing for
// an unknown name.
std::optional<DWORD> StyleByName(std::string_view name);

}  // namespace controls
