// The content lines of vCard text: physical lines unfolded (space or tab folding, and quoted-printable
// soft breaks), then split into name, parameters and value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/contacts/import_report.h"

// A logical line longer than this is reported and its field skipped.
inline constexpr std::size_t kMaxContentLineBytes = 24u * 1024u * 1024u;

struct VCardParameter {
    std::string name;  // upper case; a 2.1 bare type ("WORK") is named TYPE, a bare encoding ENCODING
    std::vector<std::string> values;
};

struct ContentLine {
    int line = 0;      // where it starts in the input
    std::string name;  // upper case, without its group
    std::vector<VCardParameter> parameters;
    std::string value;  // as written, not yet decoded

    // The first value of a parameter, or null.
    const std::string* Parameter(std::string_view upperName) const;
    // Whether any TYPE value equals `type` ignoring case.
    bool HasType(std::string_view type) const;
};

std::vector<ContentLine> ReadContentLines(std::string_view bytes, ImportReport& report);

bool EqualNoCase(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view text);
