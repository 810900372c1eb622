// Arbitrary bytes as a .vcf file. Every card kept must respect the importer's limits and stand at a line
// of the input in order; the report stays bounded; and a kept card written out by the exporter and read
// back gives the same fields, kept lines too, so an export followed by an import loses nothing. Fed in
// pieces of any size, as an import reads a file, the input gives the same cards.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/contacts/contact_text_fields.h"
#include "tools/contacts/vcard_parser.h"
#include "tools/contacts/vcard_writer.h"

namespace {

void CheckLimits(const ContactFields& fields) {
    for (const auto field : kContactTextFields) {
        if ((fields.*field).size() > kMaxImportedTextLength) std::abort();
    }
    if (fields.picture.size() > kMaxImportedPictureBytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ImportReport report;
    const std::vector<ParsedCard> cards = ParseVCardsWithLines(bytes, report);
    if (report.problems.size() > ImportReport::kMaxProblems) std::abort();
    int previousLine = 0;
    for (const ParsedCard& card : cards) {
        if (card.line <= previousLine) std::abort();
        previousLine = card.line;
        CheckLimits(card.fields);
    }
    ImportReport sameReport;
    const std::vector<ContactFields> plain = ParseVCards(bytes, sameReport);
    if (plain.size() != cards.size()) std::abort();

    // Fed in pieces, as an import reads a file, the input gives the same cards.
    ImportReport piecesReport;
    VCardReader reader(piecesReport);
    std::vector<ParsedCard> pieces;
    ParsedCard card;
    const std::size_t step = size > 0 ? 1 + data[0] % 7 : 1;
    for (std::size_t at = 0; at < size; at += step) {
        reader.Feed(bytes.substr(at, step));
        while (reader.Next(card)) pieces.push_back(std::move(card));
    }
    reader.Close();
    while (reader.Next(card)) pieces.push_back(std::move(card));
    if (pieces.size() != cards.size()) std::abort();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (pieces[i].line != cards[i].line || !(pieces[i].fields == cards[i].fields)) std::abort();
    }

    for (const ParsedCard& card : cards) {
        ImportReport exportReport;
        const std::vector<ContactFields> back = ParseVCards(WriteVCard(card.fields), exportReport);
        if (back.size() != 1 || !(back[0] == card.fields)) std::abort();
    }
    return 0;
}
