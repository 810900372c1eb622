// Any contact the store can hold, exported as a vCard and imported again, comes back as it was.
//
// The input is a list of records, each setting one field (a later record for a field replaces it):
//   selector byte s, field k = s % 45:
//   k < 41   text field k of kContactTextFields: length L (1 byte), repeat byte r, then L UTF-16LE code
//            units; the value is those units R + 1 times over, cut to kMaxImportedTextLength units, where
//            R is 0 for r below 224, r - 223 up to 253, 4096 for 254 and 65535 for 255, so that most values
//            stay short and fast but any can reach the limit
//   k = 41   birthday, k = 42 anniversary: 3 bytes (little-endian), a day counted from 1601-01-01 modulo
//            the days up to 9999-12-31, which are the dates the store keeps
//   k = 43   picture: length L (2 bytes, little-endian), repeat byte r as above, then L bytes, R + 1 times
//            over, cut to kMaxImportedPictureBytes
//   k = 44   a kept line of the card: length L (2 bytes), then L bytes, the value of a line "X-FUZZ:" (a CR
//   or
//            LF among them becomes a space, as no line read can hold one); lines add up
// A record cut short by the end of the input takes what is there. Categories whose names joined by ", "
// would be longer than the importer keeps are cut at their end until they fit.
//
// The card read back must equal the contact after two normalisations, both of things the store cannot
// tell apart:
//   - a lone surrogate is U+FFFD: the store's database keeps text as UTF-8, which has no form for it;
//   - the categories are the list as the browser reads it: names end at commas, leading spaces are not
//     part of a name, empty names are no names, and the names are joined by ", ".
// A contact left with nothing at all gives no card: the importer skips empty cards.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/contacts/contact_text_fields.h"
#include "tools/contacts/vcard_parser.h"
#include "tools/contacts/vcard_writer.h"

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ == size_; }
    std::size_t Left() const { return size_ - at_; }
    // Little-endian, the missing bytes zero.
    std::uint32_t Number(int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes && at_ < size_; ++i) value |= std::uint32_t{data_[at_++]} << (8 * i);
        return value;
    }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Number(1)); }
    std::uint32_t Repeat() {
        const std::uint32_t r = Byte();
        if (r < 224) return 0;
        if (r < 254) return r - 223;
        return r == 254 ? 4096 : 65535;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

template <typename Unit>
std::basic_string<Unit> Repeated(const std::basic_string<Unit>& pattern, std::uint32_t repeat,
                                 std::size_t max) {
    std::basic_string<Unit> value;
    if (pattern.empty()) return value;
    for (std::uint32_t i = 0; i <= repeat && value.size() < max; ++i) value += pattern;
    if (value.size() > max) value.resize(max);
    return value;
}

ContactDate DateOfDay(std::uint32_t number) {
    using namespace std::chrono;
    const sys_days first{year{1601} / January / 1};
    const sys_days last{year{9999} / December / 31};
    const auto span = static_cast<std::uint32_t>((last - first).count() + 1);
    const year_month_day date{first + days{number % span}};
    return {static_cast<WORD>(static_cast<int>(date.year())), static_cast<WORD>(unsigned{date.month()}),
            static_cast<WORD>(unsigned{date.day()})};
}

std::u16string CategoryList(std::u16string_view list) {
    std::u16string joined;
    while (!list.empty()) {
        const std::size_t comma = list.find(u',');
        std::u16string_view name = list.substr(0, comma);
        while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
        if (!name.empty()) joined += (joined.empty() ? u"" : u", ") + std::u16string(name);
        list.remove_prefix(comma == std::u16string_view::npos ? list.size() : comma + 1);
    }
    return joined;
}

ContactFields ContactOf(const std::uint8_t* data, std::size_t size) {
    ContactFields fields;
    Reader in(data, size);
    while (!in.AtEnd()) {
        const std::size_t field = in.Byte() % (kContactTextFieldCount + 4);
        if (field < kContactTextFieldCount) {
            const std::size_t length = in.Byte();
            const std::uint32_t repeat = in.Repeat();
            std::u16string pattern;
            for (std::size_t i = 0; i < length && in.Left() >= 2; ++i)
                pattern += static_cast<char16_t>(in.Number(2));
            fields.*kContactTextFields[field] = Repeated(pattern, repeat, kMaxImportedTextLength);
        } else if (field < kContactTextFieldCount + 2) {
            const ContactDate date = DateOfDay(in.Number(3));
            (field == kContactTextFieldCount ? fields.birthday : fields.anniversary) = date;
        } else if (field == kContactTextFieldCount + 3) {
            const std::size_t length = in.Number(2);
            std::string value;
            for (std::size_t i = 0; i < length && !in.AtEnd(); ++i) {
                const char c = static_cast<char>(in.Byte());
                value += c == '\r' || c == '\n' ? ' ' : c;
            }
            fields.cardLines += "X-FUZZ:" + value + "\r\n";
        } else {
            const std::size_t length = in.Number(2);
            const std::uint32_t repeat = in.Repeat();
            std::basic_string<BYTE> pattern;
            for (std::size_t i = 0; i < length && !in.AtEnd(); ++i) pattern += in.Byte();
            const auto picture = Repeated(pattern, repeat, kMaxImportedPictureBytes);
            fields.picture.assign(picture.begin(), picture.end());
        }
    }
    // Names read back joined by ", ", which can make a list longer than the importer keeps: such a list is
    // cut at its end until it fits.
    std::size_t keep = fields.categories.size();
    if (CategoryList(fields.categories).size() > kMaxImportedTextLength) {
        std::size_t fits = 0;
        while (fits + 1 < keep) {
            const std::size_t middle = fits + (keep - fits) / 2;
            if (CategoryList(std::u16string_view(fields.categories).substr(0, middle)).size() <=
                kMaxImportedTextLength) {
                fits = middle;
            } else {
                keep = middle;
            }
        }
        fields.categories.resize(fits);
    }
    return fields;
}

std::u16string WithoutLoneSurrogates(std::u16string_view text) {
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;
        } else if (out[i] >= 0xD800 && out[i] <= 0xDFFF) {
            out[i] = 0xFFFD;
        }
    }
    return out;
}

ContactFields Normalised(ContactFields fields) {
    for (const auto field : kContactTextFields) fields.*field = WithoutLoneSurrogates(fields.*field);
    fields.categories = CategoryList(fields.categories);
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ContactFields contact = ContactOf(data, size);
    const ContactFields expected = Normalised(contact);
    ImportReport report;
    const std::vector<ContactFields> back = ParseVCards(WriteVCard(contact), report);
    if (expected == ContactFields{}) {
        if (!back.empty()) std::abort();
        return 0;
    }
    if (back.size() != 1 || !(back[0] == expected) || !report.problems.empty()) std::abort();
    return 0;
}
