// vCard parsing: cards from content lines, fields from properties.
//
// Start at VCardReader::Next; a card's lines are gathered and then built by CardBuilder: each property
// goes through kHandlers to the function that fills its fields. A handler answers false when its value
// has no place of its own (a fourth e-mail, a vendor property, a kind of number the store has no field
// for): the line is then kept in the card's lines as read.
#include "tools/contacts/vcard_parser.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <unordered_map>

#include "platform/base/wide.h"
#include "tools/contacts/text_encoding.h"

namespace {

using Field = std::u16string ContactFields::*;
using F = ContactFields;

class CardBuilder {
public:
    // The card's fields are built in `fields`, which starts empty.
    CardBuilder(int line, ImportReport& report, const TextDecoding& decoding, ContactFields& fields)
        : line_(line), report_(report), decoding_(decoding), fields_(fields) {
        fields_ = ContactFields{};
    }

    // False (reported) when the card holds nothing.
    bool Build(std::vector<ContentLine>& lines);

private:
    using Handler = bool (CardBuilder::*)(const ContentLine&, const std::u16string&);
    struct HandlerEntry {
        const char* name;
        Handler handler;
        bool wantsText;  // the value is decoded as text first
    };
    static const HandlerEntry kHandlers[];
    // Null for a property that has no field of its own.
    static const HandlerEntry* FindHandler(std::string_view name);

    void Apply(const ContentLine& line);
    // The line as read, unfolded.
    void Keep(const ContentLine& line) {
        fields_.cardLines.append(line.head).append(":").append(line.value).append("\r\n");
    }
    // Reports a value that cannot be data; the line is dropped.
    bool Skip(const ContentLine& line, const std::string& why) {
        report_.Add(line.line, line.name + " skipped: " + why);
        return true;
    }
    // A value read in the fallback character set, so the user can import again with the right one.
    void ReportFallback(const ContentLine& line) {
        report_.Add(line.line, line.name + " is not UTF-8 and was read as " + decoding_.fallbackCharset +
                                   "; if it reads wrong, import again with --charset NAME");
    }
    // The current line's value with its escapes undone, whole or in components.
    std::u16string Text(std::u16string_view text) const { return Unescaped(text, breaks_); }
    std::vector<std::u16string> Parts(std::u16string_view text, std::u16string_view separators) const {
        return Components(text, separators, breaks_);
    }
    static bool Fits(std::size_t length) { return length <= kMaxImportedTextLength; }
    // Puts `text` into the first empty field of `slots`; false when they are full or it is too long.
    // The text is taken, not copied: most values come as a temporary.
    bool Place(std::initializer_list<Field> slots, std::u16string text) {
        return PlaceIn(std::span<const Field>(slots.begin(), slots.size()), std::move(text));
    }
    bool PlaceIn(std::span<const Field> slots, std::u16string text);
    bool PlaceSingle(Field field, std::u16string text) { return Place({field}, std::move(text)); }
    // Our own export names the slot of an e-mail or messaging address; other cards fill the first free.
    bool PlaceBySlot(const ContentLine& line, const std::array<Field, 3>& slots, std::u16string text);
    // Adds `text` after what the field holds; false when the whole would be too long.
    bool Append(Field field, const std::u16string& text, std::u16string_view separator);
    int PreferredSlot(const ContentLine& line) const;
    // The Apple-style label of the line's group ("_$!<Spouse>!$_" gives "spouse"), or "".
    std::string LabelOf(const ContentLine& line) const;

    bool OnName(const ContentLine&, const std::u16string& text);
    bool OnFormattedName(const ContentLine& line, const std::u16string&) {
        formattedNames_.push_back(&line);
        return true;
    }
    bool OnOrganisation(const ContentLine&, const std::u16string& text);
    bool OnCategories(const ContentLine&, const std::u16string& text);
    bool OnEmail(const ContentLine& line, const std::u16string& text) {
        return PlaceBySlot(line, {&F::email1, &F::email2, &F::email3}, Text(text));
    }
    bool OnTelephone(const ContentLine& line, const std::u16string& text);
    bool OnAddress(const ContentLine& line, const std::u16string& text);
    bool OnInstantMessaging(const ContentLine& line, const std::u16string& text) {
        return PlaceBySlot(line, {&F::im1, &F::im2, &F::im3}, Text(text));
    }
    bool OnBirthday(const ContentLine&, const std::u16string& text) { return OnDate(text, &F::birthday); }
    bool OnAnniversary(const ContentLine&, const std::u16string& text) {
        return OnDate(text, &F::anniversary);
    }
    bool OnDate(const std::u16string& text, std::optional<ContactDate> ContactFields::*field);
    bool OnLabelledDate(const ContentLine& line, const std::u16string& text);
    bool OnLabelledName(const ContentLine& line, const std::u16string& text);
    bool OnRelated(const ContentLine& line, const std::u16string& text);
    bool OnPhoto(const ContentLine& line, const std::u16string&);
    bool OnVersion(const ContentLine& line, const std::u16string& text);
    bool OnLabel(const ContentLine& line, const std::u16string&) {
        return usedLabels_.count(line.group) > 0;  // kept unless it placed its property
    }
    bool OnTitle(const ContentLine&, const std::u16string& text) { return OnFirst(&F::jobTitle, Text(text)); }
    bool OnNickname(const ContentLine&, const std::u16string& text) {
        return OnFirst(&F::nickname, Text(text));
    }
    bool OnUrl(const ContentLine&, const std::u16string& text) { return OnFirst(&F::webPage, Text(text)); }
    bool OnNote(const ContentLine&, const std::u16string& text) {
        return Append(&F::notes, Text(text), u"\r\n");
    }
    bool OnAssistant(const ContentLine&, const std::u16string& text) {
        return OnFirst(&F::assistantName, Text(text));
    }
    bool OnManager(const ContentLine&, const std::u16string& text) {
        return OnFirst(&F::managerName, Text(text));
    }
    bool OnSpouse(const ContentLine&, const std::u16string& text) { return OnFirst(&F::spouse, Text(text)); }
    bool OnChildren(const ContentLine&, const std::u16string& text) {
        return Append(&F::children, Text(text), u", ");
    }
    bool OnOffice(const ContentLine&, const std::u16string& text) {
        return OnFirst(&F::officeLocation, Text(text));
    }
    bool OnCustomerId(const ContentLine&, const std::u16string& text) {
        return OnFirst(&F::customerId, Text(text));
    }
    bool OnGovernmentId(const ContentLine&, const std::u16string& text) {
        return OnFirst(&F::governmentId, Text(text));
    }
    bool OnAccount(const ContentLine&, const std::u16string& text) {
        return OnFirst(&F::account, Text(text));
    }
    // An empty value holds nothing; the first other one fills the field, later ones are kept as lines.
    bool OnFirst(Field field, std::u16string text) {
        return text.empty() || PlaceSingle(field, std::move(text));
    }

    void NameFromFormattedName();

    int line_;
    ImportReport& report_;
    const TextDecoding& decoding_;
    ContactFields& fields_;
    std::string_view breaks_;  // the current line's X-JVK-BREAKS
    bool version21_ = false;
    bool hasName_ = false;
    bool hasOrganisation_ = false;
    std::vector<const ContentLine*> formattedNames_;
    std::map<std::string, std::string> labels_;  // group to label, lower case
    std::set<std::string> usedLabels_;           // groups whose label placed their property
};

// clang-format off
const CardBuilder::HandlerEntry CardBuilder::kHandlers[] = {
    // property                 handler                           decoded as text
    {"N",                       &CardBuilder::OnName,               true},
    {"FN",                      &CardBuilder::OnFormattedName,      false},
    {"NICKNAME",                &CardBuilder::OnNickname,           true},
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
    {"X-MS-IMADDRESS",          &CardBuilder::OnInstantMessaging,   true},
    {"X-KADDRESSBOOK-X-IMADDRESS", &CardBuilder::OnInstantMessaging, true},
    {"X-SIP",                   &CardBuilder::OnInstantMessaging,   true},
    {"X-TWITTER",               &CardBuilder::OnInstantMessaging,   true},
    {"BDAY",                    &CardBuilder::OnBirthday,           true},
    {"ANNIVERSARY",             &CardBuilder::OnAnniversary,        true},
    {"X-ANNIVERSARY",           &CardBuilder::OnAnniversary,        true},
    {"X-MS-ANNIVERSARY",        &CardBuilder::OnAnniversary,        true},
    {"X-EVOLUTION-ANNIVERSARY", &CardBuilder::OnAnniversary,        true},
    {"X-ABDATE",                &CardBuilder::OnLabelledDate,       true},
    {"X-ABRELATEDNAMES",        &CardBuilder::OnLabelledName,       true},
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
    {"X-ABLABEL",               &CardBuilder::OnLabel,              false},
};

// Telephone kinds that need a field of their own, in the order they decide; kinds not named here or in
// kVoiceKinds have no field, and such a number is kept as the card's line.
struct TelephoneKind {
    const char* type;
    Field field;
};
constexpr TelephoneKind kOwnFieldKinds[] = {
    {"pager",                 &F::pager},
    {"car",                   &F::carPhone},
    {"x-radio",               &F::radioPhone},
    {"radio",                 &F::radioPhone},
    {"x-assistant",           &F::assistantPhone},
    {"assistant",             &F::assistantPhone},
    {"x-evolution-assistant", &F::assistantPhone},
    {"x-company",             &F::companyMainPhone},
    {"company",               &F::companyMainPhone},
    {"main",                  &F::companyMainPhone},
    {"x-main",                &F::companyMainPhone},
    {"main-number",           &F::companyMainPhone},
};
constexpr const char* kVoiceKinds[] = {"voice", "pref", "msg", "text", "cell", "mobile", "iphone", "work",
                                       "home", "fax"};

// A number's kinds as one bit each, the kinds of kOwnFieldKinds first and then kVoiceKinds, so a line's
// TYPE values are compared with the names once.
using TelephoneKinds = std::uint32_t;
constexpr std::size_t kOwnFieldKindCount = std::size(kOwnFieldKinds);
static_assert(kOwnFieldKindCount + std::size(kVoiceKinds) <= 32);

constexpr TelephoneKinds KindBit(std::string_view type) {
    for (std::size_t i = 0; i < kOwnFieldKindCount; ++i) {
        if (type == kOwnFieldKinds[i].type) return TelephoneKinds{1} << i;
    }
    for (std::size_t i = 0; i < std::size(kVoiceKinds); ++i) {
        if (type == kVoiceKinds[i]) return TelephoneKinds{1} << (kOwnFieldKindCount + i);
    }
    return 0;
}

constexpr TelephoneKinds kFax = KindBit("fax"), kHome = KindBit("home"), kWork = KindBit("work"),
                         kMobile = KindBit("cell") | KindBit("mobile") | KindBit("iphone");
static_assert(kFax != 0 && kHome != 0 && kWork != 0 && kMobile != 0);

// The kinds the line's TYPE values name; false when one names a kind that no field takes.
bool KindsOf(const ContentLine& line, TelephoneKinds& kinds) {
    kinds = 0;
    for (const auto& p : line.parameters) {
        if (p.name != "TYPE") continue;
        for (const auto& value : p.values) {
            TelephoneKinds bit = 0;
            for (std::size_t i = 0; i < kOwnFieldKindCount && bit == 0; ++i) {
                if (EqualNoCase(value, kOwnFieldKinds[i].type)) bit = TelephoneKinds{1} << i;
            }
            for (std::size_t i = 0; i < std::size(kVoiceKinds) && bit == 0; ++i) {
                if (EqualNoCase(value, kVoiceKinds[i])) bit = TelephoneKinds{1} << (kOwnFieldKindCount + i);
            }
            if (bit == 0) return false;
            kinds |= bit;
        }
    }
    return true;
}

// Labels of grouped numbers, as address books of one maker write them.
const TelephoneKind kTelephoneLabels[] = {
    {"assistantphone", &F::assistantPhone},
    {"mobile",         &F::mobilePhone},
    {"iphone",         &F::mobilePhone},
    {"main",           &F::companyMainPhone},
    {"pager",          &F::pager},
    {"workfax",        &F::businessFax},
    {"homefax",        &F::homeFax},
    {"car",            &F::carPhone},
    {"radio",          &F::radioPhone},
};
const TelephoneKind kNameLabels[] = {
    {"spouse",    &F::spouse},
    {"manager",   &F::managerName},
    {"assistant", &F::assistantName},
};
// clang-format on

const CardBuilder::HandlerEntry* CardBuilder::FindHandler(std::string_view name) {
    // Looked up for every line of every card.
    static const std::unordered_map<std::string_view, const HandlerEntry*> byName = [] {
        std::unordered_map<std::string_view, const HandlerEntry*> table;
        for (const auto& entry : kHandlers) table.emplace(entry.name, &entry);
        return table;
    }();
    const auto found = byName.find(name);
    return found != byName.end() ? found->second : nullptr;
}

bool IsUntypedTelephone(const ContentLine& line) {
    if (line.name != "TEL") return false;
    for (const auto& p : line.parameters) {
        if (p.name != "TYPE") continue;
        for (const auto& value : p.values) {
            if (!EqualNoCase(value, "voice") && !EqualNoCase(value, "pref")) return false;
        }
    }
    return true;
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

// "scheme:" at the start, as a URI has it and a name has not.
bool LooksLikeUri(std::u16string_view text) {
    for (const std::u16string_view scheme : {u"urn:", u"http:", u"https:", u"mailto:", u"tel:", u"sip:",
                                             u"xmpp:", u"data:", u"cid:", u"ldap:"}) {
        if (text.size() >= scheme.size() && WideEqualNoCase(text.substr(0, scheme.size()), scheme))
            return true;
    }
    return false;
}

}  // namespace

bool CardBuilder::Build(std::vector<ContentLine>& lines) {
    for (const auto& line : lines) {
        if (line.name == "VERSION") {
            version21_ = line.value == "2.1";
            break;
        }
    }
    // Labels first, since a label may follow the property it names.
    for (const auto& line : lines) {
        if (line.nested || line.name != "X-ABLABEL" || line.group.empty()) continue;
        std::string label = LowerCase(line.value);
        if (label.starts_with("_$!<") && label.ends_with(">!$_")) label = label.substr(4, label.size() - 8);
        labels_[line.group] = label;
    }
    // A number without a kind must not take a place that a later typed number needs; labels are decided
    // once their properties are.
    for (const auto& line : lines) {
        if (line.nested) {
            Keep(line);
        } else if (!IsUntypedTelephone(line) && line.name != "X-ABLABEL") {
            Apply(line);
        }
    }
    for (const auto& line : lines) {
        if (!line.nested && IsUntypedTelephone(line)) Apply(line);
    }
    for (const auto& line : lines) {
        if (!line.nested && line.name == "X-ABLABEL") Apply(line);
    }
    NameFromFormattedName();
    if (fields_ == ContactFields{}) {
        report_.Add(line_, "card skipped: it holds nothing");
        return false;
    }
    return true;
}

void CardBuilder::Apply(const ContentLine& line) {
    const HandlerEntry* entry = FindHandler(line.name);
    if (entry == nullptr) return Keep(line);
    std::u16string text;
    if (entry->wantsText) {
        std::string why;
        bool byFallback = false;
        auto decoded = DecodedText(line, decoding_, version21_, &why, &byFallback);
        if (!decoded) {
            report_.Add(line.line, line.name + " kept as read: " + why);
            return Keep(line);
        }
        if (byFallback) ReportFallback(line);
        text = std::move(*decoded);
    }
    const std::string* breaks = line.Parameter(kBreaksParameter);
    breaks_ = breaks != nullptr ? std::string_view(*breaks) : std::string_view();
    const bool placed = (this->*(entry->handler))(line, text);
    breaks_ = {};
    if (!placed) Keep(line);
}

bool CardBuilder::PlaceIn(std::span<const Field> slots, std::u16string text) {
    if (text.empty()) return true;
    if (!Fits(text.size())) return false;
    for (const Field field : slots) {
        if ((fields_.*field).empty()) {
            fields_.*field = std::move(text);
            return true;
        }
    }
    return false;
}

bool CardBuilder::PlaceBySlot(const ContentLine& line, const std::array<Field, 3>& slots,
                              std::u16string text) {
    if (const int slot = PreferredSlot(line); slot > 0 && (fields_.*slots[slot - 1]).empty())
        return Place({slots[slot - 1]}, std::move(text));
    return PlaceIn(slots, std::move(text));
}

bool CardBuilder::Append(Field field, const std::u16string& text, std::u16string_view separator) {
    if (text.empty()) return true;
    std::u16string& target = fields_.*field;
    if (!Fits(target.size() + (target.empty() ? 0 : separator.size()) + text.size())) return false;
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

std::string CardBuilder::LabelOf(const ContentLine& line) const {
    if (line.group.empty()) return {};
    const auto found = labels_.find(line.group);
    return found != labels_.end() ? found->second : std::string();
}

// family; given; additional; prefixes; suffixes. The first N is the name; any later one is kept.
bool CardBuilder::OnName(const ContentLine&, const std::u16string& text) {
    if (hasName_) return false;
    auto parts = Parts(text, u";");
    parts.resize(std::max<std::size_t>(parts.size(), 5));
    for (const auto& part : parts) {
        if (!Fits(part.size())) return false;
    }
    for (std::size_t i = 5; i < parts.size(); ++i) {
        if (!parts[i].empty()) return false;
    }
    hasName_ = true;
    fields_.lastName = parts[0];
    fields_.firstName = parts[1];
    fields_.middleName = parts[2];
    fields_.namePrefix = parts[3];
    fields_.nameSuffix = parts[4];
    return true;
}

// A name from FN when N gives none, unless it only repeats the company or e-mail address that stands in
// for a name. FN lines that say more than the name written back are kept.
void CardBuilder::NameFromFormattedName() {
    const bool named = !fields_.firstName.empty() || !fields_.lastName.empty() ||
                       !fields_.middleName.empty() || !fields_.namePrefix.empty() ||
                       !fields_.nameSuffix.empty();
    for (const ContentLine* line : formattedNames_) {
        std::string why;
        bool byFallback = false;
        auto decoded = DecodedText(*line, decoding_, version21_, &why, &byFallback);
        if (!decoded) {
            report_.Add(line->line, "FN kept as read: " + why);
            Keep(*line);
            continue;
        }
        const std::string* breaks = line->Parameter(kBreaksParameter);
        const std::u16string name = Unescaped(*decoded, breaks != nullptr ? *breaks : std::string_view());
        if (!named && fields_.firstName.empty() && !name.empty() && Fits(name.size()) &&
            name != FormattedName(fields_)) {
            fields_.firstName = name;
            if (byFallback) ReportFallback(*line);
            continue;
        }
        if (!name.empty() && name != FormattedName(fields_)) Keep(*line);
    }
}

bool CardBuilder::OnOrganisation(const ContentLine&, const std::u16string& text) {
    const auto parts = Parts(text, u";");
    std::u16string department;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        if (!department.empty()) department += u", ";
        department += parts[i];
    }
    if (parts[0].empty() && department.empty()) return true;
    if (hasOrganisation_ || !Fits(parts[0].size()) || !Fits(department.size())) return false;
    hasOrganisation_ = true;
    fields_.companyName = parts[0];
    fields_.department = department;
    return true;
}

// All the names of the line, or none of them.
bool CardBuilder::OnCategories(const ContentLine&, const std::u16string& text) {
    std::u16string joined = fields_.categories;
    for (const auto& name : CategoryNames(text, breaks_)) {
        if (!joined.empty()) joined += u", ";
        joined += name;
        if (!Fits(joined.size())) return false;
    }
    fields_.categories = std::move(joined);
    return true;
}

bool CardBuilder::OnTelephone(const ContentLine& line, const std::u16string& text) {
    std::u16string number = Text(text);
    if (HasTelScheme(number)) number.erase(0, 4);
    if (number.empty()) return true;
    const std::string label = LabelOf(line);
    for (const auto& kind : kTelephoneLabels) {
        if (label == kind.type) {
            if (!PlaceSingle(kind.field, number)) return false;
            usedLabels_.insert(line.group);
            return true;
        }
    }
    TelephoneKinds kinds = 0;
    if (!KindsOf(line, kinds)) return false;  // MODEM, ISDN, VIDEO, a vendor's kind: no field fits
    const auto has = [&](TelephoneKinds bits) { return (kinds & bits) != 0; };
    if (has(kFax)) {
        if (has(kHome)) return PlaceSingle(&F::homeFax, std::move(number));
        return Place({&F::businessFax, &F::homeFax}, std::move(number));
    }
    for (std::size_t i = 0; i < kOwnFieldKindCount; ++i) {
        if (has(TelephoneKinds{1} << i)) return PlaceSingle(kOwnFieldKinds[i].field, std::move(number));
    }
    // Every field the kinds allow, in order: a taken mobile field gives way to home for CELL;HOME.
    const bool second = PreferredSlot(line) == 2;
    Field places[5];
    std::size_t count = 0;
    if (has(kMobile)) places[count++] = &F::mobilePhone;
    if (has(kWork)) {
        places[count++] = second ? &F::business2Phone : &F::businessPhone;
        places[count++] = second ? &F::businessPhone : &F::business2Phone;
    }
    if (has(kHome)) {
        places[count++] = second ? &F::home2Phone : &F::homePhone;
        places[count++] = second ? &F::homePhone : &F::home2Phone;
    }
    if (count == 0)
        return Place({&F::homePhone, &F::home2Phone, &F::businessPhone, &F::business2Phone},
                     std::move(number));
    return PlaceIn(std::span<const Field>(places, count), std::move(number));
}

bool CardBuilder::OnAddress(const ContentLine& line, const std::u16string& text) {
    // post office box; extended; street; locality; region; postal code; country
    auto parts = Parts(text, u";");
    if (parts.size() > 7) return false;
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
    if (line.HasType("work")) return PlaceSingle(&F::businessAddress, std::move(address));
    if (line.HasType("home")) return PlaceSingle(&F::homeAddress, std::move(address));
    return PlaceSingle(&F::otherAddress, std::move(address));
}

bool CardBuilder::OnDate(const std::u16string& text, std::optional<ContactDate> ContactFields::*field) {
    const auto date = ParseDate(Text(text));
    if (!date || fields_.*field) return false;  // a date without a year, or a second one
    fields_.*field = date;
    return true;
}

bool CardBuilder::OnLabelledDate(const ContentLine& line, const std::u16string& text) {
    if (LabelOf(line) != "anniversary" || !OnDate(text, &F::anniversary)) return false;
    usedLabels_.insert(line.group);
    return true;
}

bool CardBuilder::OnLabelledName(const ContentLine& line, const std::u16string& text) {
    const std::string label = LabelOf(line);
    bool placed = false;
    if (label == "child") placed = Append(&F::children, Text(text), u", ");
    for (const auto& kind : kNameLabels) {
        if (label == kind.type) placed = !Text(text).empty() && PlaceSingle(kind.field, Text(text));
    }
    if (placed) usedLabels_.insert(line.group);
    return placed;
}

// A related person by name; one given by a URI is kept as the card's line.
bool CardBuilder::OnRelated(const ContentLine& line, const std::u16string& text) {
    const std::string* value = line.Parameter("VALUE");
    if ((value != nullptr && EqualNoCase(*value, "uri")) || LooksLikeUri(Text(text))) return false;
    if (line.HasType("spouse")) return OnFirst(&F::spouse, Text(text));
    if (line.HasType("child")) return Append(&F::children, Text(text), u", ");
    return false;
}

bool CardBuilder::OnPhoto(const ContentLine& line, const std::u16string&) {
    std::string_view value = line.value;
    std::string_view encoded;
    if (value.size() >= 5 && EqualNoCase(value.substr(0, 5), "data:")) {
        const std::size_t comma = value.find(',');
        std::string_view header = value.substr(0, comma);
        if (header.ends_with('\\')) header.remove_suffix(1);  // "base64\," with its comma escaped
        if (comma == std::string_view::npos || header.size() < 7 ||
            !EqualNoCase(header.substr(header.size() - 7), ";base64")) {
            return false;
        }
        encoded = value.substr(comma + 1);
    } else if (const std::string* encoding = line.Parameter("ENCODING");
               encoding != nullptr && (EqualNoCase(*encoding, "B") || EqualNoCase(*encoding, "BASE64"))) {
        encoded = value;
    } else {
        return false;  // a picture given by reference is not fetched
    }
    // Decoded straight into the contact's picture unless it has one: a second picture is only checked.
    std::vector<BYTE> second;
    std::vector<BYTE>& bytes = fields_.picture.empty() ? fields_.picture : second;
    if (!DecodeBase64(encoded, bytes)) return Skip(line, "not valid base64");
    if (bytes.empty()) return true;
    if (bytes.size() > kMaxImportedPictureBytes || &bytes == &second) {
        bytes.clear();
        return false;
    }
    return true;
}

bool CardBuilder::OnVersion(const ContentLine& line, const std::u16string& text) {
    if (text != u"2.1" && text != u"3.0" && text != u"4.0") {
        report_.Add(line.line,
                    "VERSION " + ToUtf8(text.substr(0, 20)) + " is not 2.1, 3.0 or 4.0; read as 3.0");
    }
    return true;
}

bool VCardReader::FinishCard(ParsedCard& card) {
    // A card inside it that the input left open is closed where the card ends, so its kept lines write
    // back as a whole card.
    for (; depth_ > 0; --depth_) {
        ContentLine& end = card_.emplace_back();
        end.head = end.name = "END";
        end.value = "VCARD";
        end.nested = true;
    }
    CardBuilder builder(cardLine_, report_, decoding_, card.fields);
    const bool built = builder.Build(card_);
    card_.clear();
    inCard_ = false;
    implicit_ = false;
    depth_ = 0;
    card.line = cardLine_;
    return built;
}

void VCardReader::BeginCard(int line, bool implicit) {
    inCard_ = true;
    implicit_ = implicit;
    cardLine_ = line;
    ++cardsRead_;
}

bool VCardReader::Next(ParsedCard& card) {
    ContentLine line;
    while (lines_.Next(line)) {
        const bool isBegin = line.name == "BEGIN" && EqualNoCase(line.value, "VCARD");
        const bool isEnd = line.name == "END" && EqualNoCase(line.value, "VCARD");
        if (implicit_ && (isBegin || isEnd)) {
            // Lines before any BEGIN:VCARD were read as a card; it ends here.
            const bool finished = FinishCard(card);
            if (isBegin) BeginCard(line.line, false);
            if (finished) return true;
            continue;
        }
        if (!inCard_) {
            if (isEnd) {
                report_.Add(line.line, "END without BEGIN; ignored");
                continue;
            }
            if (isBegin) {
                BeginCard(line.line, false);
                continue;
            }
            report_.Add(line.line,
                        "no BEGIN:VCARD before this line; the lines up to the next card are read as one");
            BeginCard(line.line, true);
        } else if (isBegin && depth_ == 0 && (card_.empty() || card_.back().name != "AGENT")) {
            // A card cut short by the next one: what was read of it is kept.
            report_.Add(cardLine_, "a new card begins at line " + std::to_string(line.line) +
                                       " before this one ends; what was read is kept");
            const bool finished = FinishCard(card);
            BeginCard(line.line, false);
            if (finished) return true;
            continue;
        } else if (isBegin) {
            // A card inside a card (2.1's AGENT): its lines stay with the outer card, as read.
            if (depth_++ == 0)
                report_.Add(line.line, "a card begins inside the card of line " + std::to_string(cardLine_) +
                                           "; its lines are kept with that card");
        } else if (isEnd) {
            if (depth_ == 0) {
                if (FinishCard(card)) return true;
                continue;
            }
            --depth_;
            line.nested = true;
        }
        line.nested = line.nested || depth_ > 0;
        card_.push_back(std::move(line));
    }
    if (inCard_ && lines_.Done()) {
        if (!implicit_)
            report_.Add(cardLine_, "the input ends before this card's END:VCARD; what was read is kept");
        if (FinishCard(card)) return true;
    }
    return false;
}

std::vector<ParsedCard> ParseVCardsWithLines(std::string_view bytes, ImportReport& report,
                                             const TextDecoding& decoding) {
    VCardReader reader(report, decoding);
    reader.Feed(bytes);
    reader.Close();
    std::vector<ParsedCard> cards;
    ParsedCard card;
    while (reader.Next(card)) cards.push_back(std::move(card));
    return cards;
}

std::vector<ContactFields> ParseVCards(std::string_view bytes, ImportReport& report,
                                       const TextDecoding& decoding) {
    std::vector<ContactFields> contacts;
    for (auto& card : ParseVCardsWithLines(bytes, report, decoding))
        contacts.push_back(std::move(card.fields));
    return contacts;
}
