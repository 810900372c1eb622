// Arbitrary bytes as a .vcf file. Every card kept must respect the importer's limits and stand at a line
// of the input in order; the report stays bounded; and a kept card written out by the exporter and read
// back gives the same fields, so an export followed by an import loses nothing.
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

    for (const ParsedCard& card : cards) {
        ImportReport exportReport;
        const std::vector<ContactFields> back = ParseVCards(WriteVCard(card.fields), exportReport);
        if (back.size() != 1 || !(back[0] == card.fields)) std::abort();
    }
    return 0;
}
