// vCard 2.1, 3.0 and 4.0 to the store's contact fields.
//
// VCardReader takes the input in pieces and gives one card at a time, so memory is bounded by the
// largest card. Every card that holds something becomes one ContactFields: what the store has a field for
// goes there, every other line of the card is kept as read in `cardLines`, so nothing the card holds is
// lost. The report says what could not be data at all (a broken line, bad base64, a card cut short) and
// which texts were read in the fallback character set. Line breaks inside values become "\r\n", as the
// phone writes them.
#pragma once

#include <string_view>
#include <vector>

#include "platform/store/contact_editor.h"
#include "tools/contacts/import_report.h"
#include "tools/contacts/vcard_lines.h"
#include "tools/contacts/vcard_values.h"

// Pictures larger than this are kept as the card's line, not as the contact's picture.
inline constexpr std::size_t kMaxImportedPictureBytes = 16u * 1024u * 1024u;
// Text values longer than this (in UTF-16 units) are kept as the card's line.
inline constexpr std::size_t kMaxImportedTextLength = 65536;

struct ParsedCard {
    int line = 0;  // where its BEGIN stands
    ContactFields fields;
};

class VCardReader {
public:
    explicit VCardReader(ImportReport& report, TextDecoding decoding = {})
        : report_(report), decoding_(std::move(decoding)), lines_(report) {}

    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    void Close() { lines_.Close(); }
    // The next card; false when more input is needed or, once closed, the input is read.
    bool Next(ParsedCard& card);
    // Cards begun so far, those that gave no contact too.
    int CardsRead() const { return cardsRead_; }

private:
    bool FinishCard(ParsedCard& card);
    void BeginCard(int line, bool implicit);

    ImportReport& report_;
    TextDecoding decoding_;
    ContentLineReader lines_;
    std::vector<ContentLine> card_;  // the lines of the card being read
    int cardLine_ = 0;
    int depth_ = 0;  // cards begun inside it and not ended
    bool inCard_ = false;
    bool implicit_ = false;  // begun by lines outside any card
    int cardsRead_ = 0;
};

std::vector<ParsedCard> ParseVCardsWithLines(std::string_view bytes, ImportReport& report,
                                             const TextDecoding& decoding = {});
std::vector<ContactFields> ParseVCards(std::string_view bytes, ImportReport& report,
                                       const TextDecoding& decoding = {});
