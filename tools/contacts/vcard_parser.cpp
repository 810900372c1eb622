// vCard parsing: cards from content lines, fields from properties.
//
// Start at ParseVCardsWithLines; each property goes through kHandlers to the function that fills its
// fields. A value with nowhere to go (a fourth e-mail, a third work number) is reported, not dropped.
#include "tools/contacts/vcard_parser.h"

#include <array>
#include <initializer_list>

#include "platform/base/wide.h"
#include "tools/contacts/text_encoding.h"
#include "tools/contacts/vcard_values.h"

namespace {

using Field = std::u16string ContactFields::*;
using F = ContactFields;

class CardBuilder {
public:
    explicit CardBuilder(int line, ImportReport& report) : line_(line), report_(report) {}

    void Apply(const ContentLine& line);
    // The card's fields, or null (reported) when it holds nothing the store keeps.
    std::optional<ContactFields> Finish();

private:
    using Handler = void (CardBuilder::*)(const ContentLine&, const std::u16string&);
    struct HandlerEntry {
        const char* name;
        Handler handler;
        bool wantsText;  // the value is decoded as text first
    };
    static const HandlerEntry kHandlers[];

    void Skip(const ContentLine& line, const std::string& why) {
        report_.Add(line.line, line.name + " skipped: " + why);
    }
    // The current line's value with its escapes undone, whole or in components.
    std::u16string Text(std::u16string_view text) const { return Unescaped(text, breaks_); }
    std::vector<std::u16string> Parts(std::u16string_view text, std::u16string_view separators) const {
        return Components(text, separators, breaks_);
    }
    // Whether a value of `length` units fits a field; reported when it does not.
    bool Fits(const ContentLine& line, std::size_t length) {
        if (length <= kMaxImportedTextLength) return true;
        Skip(line, "value longer than the store keeps");
        return false;
    }
    // Puts `text` into the first empty field of `slots`, or reports that they are full.
    void Place(const ContentLine& line, std::initializer_list<Field> slots, const std::u16string& text);
    void PlaceSingle(const ContentLine& line, Field field, const std::u16string& text);
    // Our own export names the slot of an e-mail or messaging address; other cards fill the first free.
    void PlaceBySlot(const ContentLine& line, const std::array<Field, 3>& slots, const std::u16string& text);
    // Whether `text` was added (or was empty).
    bool Append(const ContentLine& line, Field field, const std::u16string& text,
                std::u16string_view separator);
    int PreferredSlot(const ContentLine& line) const;

    void OnName(const ContentLine&, const std::u16string& text);
    void OnFormattedName(const ContentLine& line, const std::u16string& text) {
        formattedName_ = Text(text);
        formattedNameLine_ = line.line;
    }
    void OnOrganisation(const ContentLine&, const std::u16string& text);
    void OnCategories(const ContentLine&, const std::u16string& text);
    void OnEmail(const ContentLine& line, const std::u16string& text);
    void OnTelephone(const ContentLine& line, const std::u16string& text);
    void OnAddress(const ContentLine& line, const std::u16string& text);
    void OnInstantMessaging(const ContentLine& line, const std::u16string& text);
    void OnBirthday(const ContentLine& line, const std::u16string& text) { OnDate(line, text, &F::birthday); }
    void OnAnniversary(const ContentLine& line, const std::u16string& text) {
        OnDate(line, text, &F::anniversary);
    }
    void OnDate(const ContentLine& line, const std::u16string& text,
                std::optional<ContactDate> ContactFields::*field);
    void OnRelated(const ContentLine& line, const std::u16string& text);
    void OnPhoto(const ContentLine& line, const std::u16string&);
    void OnVersion(const ContentLine& line, const std::u16string& text);
    void OnIgnored(const ContentLine&, const std::u16string&) {}
    void OnTitle(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::jobTitle, Text(text));
    }
    void OnUrl(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::webPage, Text(text));
    }
    void OnNote(const ContentLine& line, const std::u16string& text) {
        Append(line, &F::notes, Text(text), u"\r\n");
    }
    void OnAssistant(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::assistantName, Text(text));
    }
    void OnManager(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::managerName, Text(text));
    }
    void OnSpouse(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::spouse, Text(text));
    }
    void OnChildren(const ContentLine& line, const std::u16string& text) {
        Append(line, &F::children, Text(text), u", ");
    }
    void OnOffice(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::officeLocation, Text(text));
    }
    void OnCustomerId(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::customerId, Text(text));
    }
    void OnGovernmentId(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::governmentId, Text(text));
    }
    void OnAccount(const ContentLine& line, const std::u16string& text) {
        PlaceSingle(line, &F::account, Text(text));
    }

    int line_;
    ImportReport& report_;
    ContactFields fields_;
    std::string_view breaks_;  // the current line's X-JVK-BREAKS
    bool hasName_ = false;
    std::u16string formattedName_;
    int formattedNameLine_ = 0;
};

// clang-format off
const CardBuilder::HandlerEntry CardBuilder::kHandlers[] = {
    // property                 handler                           decoded as text
    {"N",                       &CardBuilder::OnName,               true},
    {"FN",                      &CardBuilder::OnFormattedName,      true},
    {"ORG",                     &CardBuilder::OnOrganisation,       true},
    {"TITLE",                   &CardBuilder::OnTitle,              true},
    {"CATEGORIES",              &CardBuilder::OnCategories,         true},
    {"EMAIL",                   &CardBuilder::OnEmail,              true},
    {"TEL",                     &CardBuilder::OnTelephone,          true},
    {"ADR",                     &CardBuilder::OnAddress,            true},
    {"URL",                     &CardBuilder::OnUrl,                true},
    {"IMPP",                    &CardBuilder::OnInstantMessaging,   true},
    {"X-AIM",                   &CardBuilder::OnInstantMessaging,   true},
    {"X-ICQ",                   &CardBuilder::OnInstantMessaging,   true},
    {"X-JABBER",                &CardBuilder::OnInstantMessaging,   true},
    {"X-MSN",                   &CardBuilder::OnInstantMessaging,   true},
    {"X-YAHOO",                 &CardBuilder::OnInstantMessaging,   true},
    {"X-SKYPE",                 &CardBuilder::OnInstantMessaging,   true},
    {"X-SKYPE-USERNAME",        &CardBuilder::OnInstantMessaging,   true},
    {"X-GTALK",                 &CardBuilder::OnInstantMessaging,   true},
    {"X-GOOGLE-TALK",           &CardBuilder::OnInstantMessaging,   true},
    {"X-QQ",                    &CardBuilder::OnInstantMessaging,   true},
    {"X-GADUGADU",              &CardBuilder::OnInstantMessaging,   true},
    {"BDAY",                    &CardBuilder::OnBirthday,           true},
    {"ANNIVERSARY",             &CardBuilder::OnAnniversary,        true},
    {"X-ANNIVERSARY",           &CardBuilder::OnAnniversary,        true},
    {"X-MS-ANNIVERSARY",        &CardBuilder::OnAnniversary,        true},
    {"X-EVOLUTION-ANNIVERSARY", &CardBuilder::OnAnniversary,        true},
    {"NOTE",                    &CardBuilder::OnNote,               true},
    {"X-ASSISTANT",             &CardBuilder::OnAssistant,          true},
    {"X-MS-ASSISTANT",          &CardBuilder::OnAssistant,          true},
    {"X-EVOLUTION-ASSISTANT",   &CardBuilder::OnAssistant,          true},
    {"X-MANAGER",               &CardBuilder::OnManager,            true},
    {"X-MS-MANAGER",            &CardBuilder::OnManager,            true},
    {"X-EVOLUTION-MANAGER",     &CardBuilder::OnManager,            true},
    {"X-SPOUSE",                &CardBuilder::OnSpouse,             true},
    {"X-MS-SPOUSE",             &CardBuilder::OnSpouse,             true},
    {"X-EVOLUTION-SPOUSE",      &CardBuilder::OnSpouse,             true},
    {"X-CHILDREN",              &CardBuilder::OnChildren,           true},
    {"X-CHILD",                 &CardBuilder::OnChildren,           true},
    {"X-MS-CHILD",              &CardBuilder::OnChildren,           true},
    {"RELATED",                 &CardBuilder::OnRelated,            true},
    {"X-OFFICE",                &CardBuilder::OnOffice,             true},
    {"X-MS-OFFICE",             &CardBuilder::OnOffice,             true},
    {"X-CUSTOMER-ID",           &CardBuilder::OnCustomerId,         true},
    {"X-MS-CUSTOMERID",         &CardBuilder::OnCustomerId,         true},
    {"X-GOVERNMENT-ID",         &CardBuilder::OnGovernmentId,       true},
    {"X-MS-GOVERNMENTID",       &CardBuilder::OnGovernmentId,       true},
    {"X-ACCOUNT",               &CardBuilder::OnAccount,            true},
    {"X-MS-ACCOUNT",            &CardBuilder::OnAccount,            true},
    {"PHOTO",                   &CardBuilder::OnPhoto,              false},
    {"VERSION",                 &CardBuilder::OnVersion,            true},
    // Kept elsewhere or of no use to the phone: not reported.
    {"PRODID",                  &CardBuilder::OnIgnored,            false},
    {"REV",                     &CardBuilder::OnIgnored,            false},
    {"UID",                     &CardBuilder::OnIgnored,            false},
    {"LABEL",                   &CardBuilder::OnIgnored,            false},
    {"KIND",                    &CardBuilder::OnIgnored,            false},
};
// clang-format on

void CardBuilder::Apply(const ContentLine& line) {
    for (const auto& entry : kHandlers) {
        if (line.name != entry.name) continue;
        std::u16string text;
        if (entry.wantsText) {
            std::string why;
            auto decoded = DecodedText(line, &why);
            if (!decoded) return Skip(line, why);
            text = std::move(*decoded);
        }
        const std::string* breaks = line.Parameter(kBreaksParameter);
        breaks_ = breaks != nullptr ? std::string_view(*breaks) : std::string_view();
        (this->*entry.handler)(line, text);
        breaks_ = {};
        return;
    }
    report_.Add(line.line, line.name.substr(0, 60) + " skipped: not kept by the contact store");
}

void CardBuilder::Place(const ContentLine& line, std::initializer_list<Field> slots,
                        const std::u16string& text) {
    if (text.empty() || !Fits(line, text.size())) return;
    for (const Field field : slots) {
        if ((fields_.*field).empty()) {
            fields_.*field = text;
            return;
        }
    }
    Skip(line, "no free place for another value of this kind");
}

void CardBuilder::PlaceBySlot(const ContentLine& line, const std::array<Field, 3>& slots,
                              const std::u16string& text) {
    if (const int slot = PreferredSlot(line); slot > 0 && (fields_.*slots[slot - 1]).empty())
        return Place(line, {slots[slot - 1]}, text);
    Place(line, {slots[0], slots[1], slots[2]}, text);
}

void CardBuilder::PlaceSingle(const ContentLine& line, Field field, const std::u16string& text) {
    Place(line, {field}, text);
}

bool CardBuilder::Append(const ContentLine& line, Field field, const std::u16string& text,
                         std::u16string_view separator) {
    if (text.empty()) return true;
    std::u16string& target = fields_.*field;
    if (!Fits(line, target.size() + (target.empty() ? 0 : separator.size()) + text.size())) return false;
    if (!target.empty()) target += separator;
    target += text;
    return true;
}

// Our own export names the slot of a second number or address (X-JVK-SLOT=2), so a round trip keeps it.
int CardBuilder::PreferredSlot(const ContentLine& line) const {
    const std::string* slot = line.Parameter("X-JVK-SLOT");
    if (slot == nullptr || slot->size() != 1 || (*slot)[0] < '1' || (*slot)[0] > '3') return 0;
    return (*slot)[0] - '0';
}

void CardBuilder::OnName(const ContentLine& line, const std::u16string& text) {
    const auto parts = Parts(text, u";");
    if (!Fits(line, parts[0].size()) || (parts.size() > 1 && !Fits(line, parts[1].size()))) return;
    hasName_ = true;
    fields_.lastName = parts[0];
    if (parts.size() > 1) fields_.firstName = parts[1];
}

void CardBuilder::OnOrganisation(const ContentLine& line, const std::u16string& text) {
    const auto parts = Parts(text, u";");
    std::u16string department;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        if (!department.empty()) department += u", ";
        department += parts[i];
    }
    if (!Fits(line, parts[0].size()) || !Fits(line, department.size())) return;
    fields_.companyName = parts[0];
    fields_.department = department;
}

void CardBuilder::OnCategories(const ContentLine& line, const std::u16string& text) {
    // The names that fit, up to the first that does not (reported once).
    for (const auto& name : CategoryNames(text, breaks_)) {
        if (!Append(line, &F::categories, name, u", ")) return;
    }
}

void CardBuilder::OnEmail(const ContentLine& line, const std::u16string& text) {
    PlaceBySlot(line, {&F::email1, &F::email2, &F::email3}, Text(text));
}

void CardBuilder::OnTelephone(const ContentLine& line, const std::u16string& text) {
    std::u16string number = Text(text);
    if (HasTelScheme(number)) number.erase(0, 4);
    auto has = [&](std::initializer_list<const char*> types) {
        for (const char* type : types) {
            if (line.HasType(type)) return true;
        }
        return false;
    };
    const bool second = PreferredSlot(line) == 2;
    if (has({"fax"})) {
        if (has({"home"})) return Place(line, {&F::homeFax}, number);
        return Place(line, {&F::businessFax, &F::homeFax}, number);
    }
    if (has({"pager"})) return Place(line, {&F::pager}, number);
    if (has({"car"})) return Place(line, {&F::carPhone}, number);
    if (has({"x-radio", "radio"})) return Place(line, {&F::radioPhone}, number);
    if (has({"x-assistant", "assistant", "x-evolution-assistant"}))
        return Place(line, {&F::assistantPhone}, number);
    if (has({"x-company", "company", "main", "x-main", "main-number"}))
        return Place(line, {&F::companyMainPhone}, number);
    if (has({"cell", "mobile", "iphone"})) return Place(line, {&F::mobilePhone}, number);
    if (has({"work"})) {
        if (second) return Place(line, {&F::business2Phone, &F::businessPhone}, number);
        return Place(line, {&F::businessPhone, &F::business2Phone}, number);
    }
    if (has({"home"})) {
        if (second) return Place(line, {&F::home2Phone, &F::homePhone}, number);
        return Place(line, {&F::homePhone, &F::home2Phone}, number);
    }
    Place(line, {&F::homePhone, &F::home2Phone, &F::businessPhone, &F::business2Phone}, number);
}

void CardBuilder::OnAddress(const ContentLine& line, const std::u16string& text) {
    // post office box; extended; street; locality; region; postal code; country
    auto parts = Parts(text, u";");
    parts.resize(7);
    std::u16string street;
    for (const std::size_t i : {0u, 1u, 2u}) {
        if (parts[i].empty()) continue;
        if (!street.empty()) street += u"\r\n";
        street += parts[i];
    }
    std::u16string place = parts[3];
    if (!parts[4].empty()) place += (place.empty() ? u"" : u", ") + parts[4];
    if (!parts[5].empty()) place += (place.empty() ? u"" : u" ") + parts[5];
    std::u16string address;
    for (const std::u16string* piece : {&street, &place, &parts[6]}) {
        if (piece->empty()) continue;
        if (!address.empty()) address += u"\r\n";
        address += *piece;
    }
    if (line.HasType("work")) return Place(line, {&F::businessAddress}, address);
    if (line.HasType("home")) return Place(line, {&F::homeAddress}, address);
    Place(line, {&F::otherAddress}, address);
}

void CardBuilder::OnInstantMessaging(const ContentLine& line, const std::u16string& text) {
    PlaceBySlot(line, {&F::im1, &F::im2, &F::im3}, Text(text));
}

void CardBuilder::OnDate(const ContentLine& line, const std::u16string& text,
                         std::optional<ContactDate> ContactFields::*field) {
    const auto date = ParseDate(Text(text));
    if (!date) return Skip(line, "not a date with a year");
    if (fields_.*field) return Skip(line, "the card gives this date twice");
    fields_.*field = date;
}

void CardBuilder::OnRelated(const ContentLine& line, const std::u16string& text) {
    if (line.HasType("spouse")) return OnSpouse(line, text);
    if (line.HasType("child")) return OnChildren(line, text);
    Skip(line, "only a spouse or a child is kept");
}

void CardBuilder::OnPhoto(const ContentLine& line, const std::u16string&) {
    std::string_view value = line.value;
    std::optional<std::string> bytes;
    if (value.size() >= 5 && EqualNoCase(value.substr(0, 5), "data:")) {
        const std::size_t comma = value.find(',');
        const std::string_view header = value.substr(0, comma);
        if (comma == std::string_view::npos || header.size() < 7 ||
            !EqualNoCase(header.substr(header.size() - 7), ";base64")) {
            return Skip(line, "only base64 data pictures are read");
        }
        bytes = DecodeBase64(value.substr(comma + 1));
    } else if (const std::string* encoding = line.Parameter("ENCODING");
               encoding != nullptr && (EqualNoCase(*encoding, "B") || EqualNoCase(*encoding, "BASE64"))) {
        bytes = DecodeBase64(value);
    } else {
        return Skip(line, "a picture given by reference is not fetched");
    }
    if (!bytes) return Skip(line, "not valid base64");
    if (bytes->empty()) return;
    if (bytes->size() > kMaxImportedPictureBytes) return Skip(line, "picture larger than the store keeps");
    if (!fields_.picture.empty()) return Skip(line, "the card has a picture already");
    fields_.picture.assign(bytes->begin(), bytes->end());
}

void CardBuilder::OnVersion(const ContentLine& line, const std::u16string& text) {
    if (text != u"2.1" && text != u"3.0" && text != u"4.0") {
        report_.Add(line.line,
                    "VERSION " + ToUtf8(text.substr(0, 20)) + " is not 2.1, 3.0 or 4.0; read as 3.0");
    }
}

std::optional<ContactFields> CardBuilder::Finish() {
    if (!hasName_ && fields_.firstName.empty() && fields_.lastName.empty()) {
        if (formattedName_.size() <= kMaxImportedTextLength) {
            fields_.firstName = formattedName_;
        } else {
            report_.Add(formattedNameLine_, "FN skipped: value longer than the store keeps");
        }
    }
    if (fields_ == ContactFields{}) {
        report_.Add(line_, "card skipped: it holds nothing the contact store keeps");
        return std::nullopt;
    }
    return std::move(fields_);
}

}  // namespace

std::vector<ParsedCard> ParseVCardsWithLines(std::string_view bytes, ImportReport& report) {
    std::vector<ParsedCard> cards;
    std::optional<CardBuilder> card;
    int cardLine = 0;
    bool reportedStray = false;
    for (const auto& line : ReadContentLines(bytes, report)) {
        const bool isBegin = line.name == "BEGIN" && EqualNoCase(line.value, "VCARD");
        const bool isEnd = line.name == "END" && EqualNoCase(line.value, "VCARD");
        if (isBegin) {
            if (card)
                report.Add(cardLine, "card skipped: a new card begins at line " + std::to_string(line.line) +
                                         " before it ends");
            card.emplace(line.line, report);
            cardLine = line.line;
            reportedStray = false;
        } else if (isEnd) {
            if (!card) {
                report.Add(line.line, "END without BEGIN; ignored");
                continue;
            }
            if (auto fields = card->Finish()) cards.push_back({cardLine, std::move(*fields)});
            card.reset();
            reportedStray = false;
        } else if (card) {
            card->Apply(line);
        } else if (!reportedStray) {
            report.Add(line.line, "text outside a card; ignored up to the next BEGIN:VCARD");
            reportedStray = true;
        }
    }
    if (card) report.Add(cardLine, "card skipped: the input ends before its END:VCARD");
    return cards;
}

std::vector<ContactFields> ParseVCards(std::string_view bytes, ImportReport& report) {
    std::vector<ContactFields> contacts;
    for (auto& card : ParseVCardsWithLines(bytes, report)) contacts.push_back(std::move(card.fields));
    return contacts;
}
