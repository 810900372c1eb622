// What the full load reads of the contacts, in the store's order: each contact's object id and its first
// kSummaryTextCount text properties.
//
// A full phone has some thirty thousand such texts. They are decoded straight into a few large blocks,
// each text ended by a NUL, so reading them costs a few allocations rather than one a text, and the rows
// hold no more than where their texts are.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/store/contact_properties.h"
#include "platform/store/pocket_outlook.h"

class ContactSummaries {
public:
    std::size_t size() const { return rows_.size(); }
    CEOID Oid(std::size_t row) const { return rows_[row].oid; }
    // The text's characters, NUL-terminated; empty when the contact has none.
    std::u16string_view Text(std::size_t row, std::size_t text) const {
        const Row& r = rows_[row];
        return {r.text[text], r.length[text]};
    }

    void Clear();
    void Reserve(std::size_t rows) { rows_.reserve(rows); }
    // Starts a row with every text empty; SetText fills the newest one.
    void AddRow(CEOID oid);
    // The newest row's text from its UTF-8 form (malformed sequences become U+FFFD, as FromUtf8 gives).
    void SetText(std::size_t text, std::string_view utf8);

private:
    struct Row {
        CEOID oid;
        std::uint32_t length[kSummaryTextCount];
        const char16_t* text[kSummaryTextCount];
    };

    // Room for `units` characters and a NUL that stays where it is.
    char16_t* Room(std::size_t units);

    std::vector<Row> rows_;
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    char16_t* free_ = nullptr;  // the unused end of the newest block
    std::size_t left_ = 0;
};
