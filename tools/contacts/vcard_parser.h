// vCard 2.1, 3.0 and 4.0 to the store's contact fields.
//
// A pure function over bytes, so a fuzz target can drive it: every card that ends properly and holds
// something the store keeps becomes one ContactFields; every card or field skipped is in the report with
// its line and the reason. Line breaks inside values become "\r\n", as the phone writes them.
#pragma once

#include <string_view>
#include <vector>

#include "platform/store/contact_editor.h"
#include "tools/contacts/import_report.h"

// Pictures larger than this are skipped.
inline constexpr std::size_t kMaxImportedPictureBytes = 16u * 1024u * 1024u;
// Text values longer than this (in UTF-16 units) are skipped.
inline constexpr std::size_t kMaxImportedTextLength = 65536;

struct ParsedCard {
    int line;  // where its BEGIN stands
    ContactFields fields;
};

std::vector<ParsedCard> ParseVCardsWithLines(std::string_view bytes, ImportReport& report);
std::vector<ContactFields> ParseVCards(std::string_view bytes, ImportReport& report);
