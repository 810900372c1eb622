// Writing vCard 3.0.
#include "tools/contacts/vcard_writer.h"

#include <cstdio>

#include "tools/contacts/text_encoding.h"
#include "tools/contacts/vcard_values.h"

namespace {

constexpr std::size_t kFoldAt = 75;

// A property's value as it is built: the escaped text, and the kind of each line break in it, which the
// line carries in X-JVK-BREAKS when one is not CR LF (vCard text has one escape for all of them).
struct Value {
    std::string text;
    std::string breaks;
    bool plainBreaks = true;

    // Backslash, comma and semicolon escaped, every line break "\n"; with `keepTrailingSpaces`, spaces at
    // the end escaped too, for a value whose reader drops plain spaces there.
    Value& Add(std::u16string_view value, bool keepTrailingSpaces = false) {
        const std::string utf8 = EncodeUtf8(value);
        std::size_t end = utf8.size();
        if (keepTrailingSpaces) {
            while (end > 0 && utf8[end - 1] == ' ') --end;
        }
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            if (i >= end) {
                text += "\\ ";
                continue;
            }
            switch (c) {
                case '\\': text += "\\\\"; break;
                case ',': text += "\\,"; break;
                case ';': text += "\\;"; break;
                case '\r':
                    if (i + 1 < utf8.size() && utf8[i + 1] == '\n') {
                        ++i;
                        Break('B');
                    } else {
                        Break('R');
                    }
                    break;
                case '\n': Break('L'); break;
                default: text += c;
            }
        }
        return *this;
    }
    Value& Raw(std::string_view more) {
        text += more;
        return *this;
    }

private:
    void Break(char kind) {
        text += "\\n";
        breaks += kind;
        plainBreaks = plainBreaks && kind == 'B';
    }
};

// Folds a line at 75 bytes without cutting a UTF-8 sequence.
void AddLine(std::string& card, std::string_view line) {
    card.reserve(card.size() + line.size() + line.size() / (kFoldAt - 1) * 3 + 2);
    std::size_t start = 0;
    bool first = true;
    while (line.size() - start > kFoldAt - (first ? 0 : 1)) {
        std::size_t end = start + kFoldAt - (first ? 0 : 1);
        while (end > start + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
        if (!first) card += ' ';
        card.append(line.substr(start, end - start)).append("\r\n");
        start = end;
        first = false;
    }
    if (!first) card += ' ';
    card.append(line.substr(start)).append("\r\n");
}

// NAME;PARAMETERS:VALUE, naming the kinds of its line breaks when they are not all CR LF.
void AddProperty(std::string& card, std::string head, const Value& value) {
    if (!value.plainBreaks) head += ";" + std::string(kBreaksParameter) + "=" + value.breaks;
    AddLine(card, head + ":" + value.text);
}

void AddText(std::string& card, const char* name, std::u16string_view text) {
    if (!text.empty()) AddProperty(card, name, Value().Add(text));
}

void AddDate(std::string& card, const char* name, const std::optional<ContactDate>& date) {
    if (!date) return;
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", date->year % 10000u, date->month % 100u,
                  date->day % 100u);
    AddLine(card, std::string(name) + ":" + text);
}

const char* PictureType(const std::vector<BYTE>& bytes) {
    auto starts = [&](std::initializer_list<int> prefix) {
        if (bytes.size() < prefix.size()) return false;
        std::size_t i = 0;
        for (const int b : prefix) {
            if (bytes[i++] != b) return false;
        }
        return true;
    };
    if (starts({0x89, 'P', 'N', 'G'})) return "PNG";
    if (starts({0xFF, 0xD8})) return "JPEG";
    if (starts({'G', 'I', 'F'})) return "GIF";
    if (starts({'B', 'M'})) return "BMP";
    return nullptr;
}

}  // namespace

std::string WriteVCard(const ContactFields& f) {
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    AddProperty(card, "N",
                Value()
                    .Add(f.lastName)
                    .Raw(";")
                    .Add(f.firstName)
                    .Raw(";")
                    .Add(f.middleName)
                    .Raw(";")
                    .Add(f.namePrefix)
                    .Raw(";")
                    .Add(f.nameSuffix));
    AddProperty(card, "FN", Value().Add(FormattedName(f)));
    AddText(card, "NICKNAME", f.nickname);
    if (!f.companyName.empty() || !f.department.empty()) {
        Value organisation;
        organisation.Add(f.companyName);
        if (!f.department.empty()) organisation.Raw(";").Add(f.department);
        AddProperty(card, "ORG", organisation);
    }
    AddText(card, "TITLE", f.jobTitle);
    if (!f.categories.empty()) {
        // Each name of the comma-separated list on its own, as the browser reads the list: leading spaces
        // are not part of a name and empty names are none; trailing spaces are.
        Value list;
        std::u16string_view rest = f.categories;
        while (true) {
            const std::size_t comma = rest.find(u',');
            std::u16string_view name = rest.substr(0, comma);
            while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
            if (!name.empty()) list.Raw(list.text.empty() ? "" : ",").Add(name, true);
            if (comma == std::u16string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (!list.text.empty()) AddProperty(card, "CATEGORIES", list);
    }
    const std::u16string* emails[] = {&f.email1, &f.email2, &f.email3};
    for (int i = 0; i < 3; ++i) {
        if (emails[i]->empty()) continue;
        AddProperty(card, "EMAIL;TYPE=INTERNET;X-JVK-SLOT=" + std::to_string(i + 1), Value().Add(*emails[i]));
    }
    struct Telephone {
        const std::u16string* number;
        const char* parameters;
    };
    const Telephone telephones[] = {
        {&f.mobilePhone, "TYPE=CELL,VOICE"},
        {&f.businessPhone, "TYPE=WORK,VOICE"},
        {&f.business2Phone, "TYPE=WORK,VOICE;X-JVK-SLOT=2"},
        {&f.homePhone, "TYPE=HOME,VOICE"},
        {&f.home2Phone, "TYPE=HOME,VOICE;X-JVK-SLOT=2"},
        {&f.companyMainPhone, "TYPE=X-COMPANY"},
        {&f.carPhone, "TYPE=CAR"},
        {&f.radioPhone, "TYPE=X-RADIO"},
        {&f.pager, "TYPE=PAGER"},
        {&f.businessFax, "TYPE=WORK,FAX"},
        {&f.homeFax, "TYPE=HOME,FAX"},
        {&f.assistantPhone, "TYPE=X-ASSISTANT"},
    };
    for (const auto& t : telephones) {
        if (t.number->empty()) continue;
        // A number that itself starts with the scheme gets a second one, which the importer drops again.
        const char* scheme = HasTelScheme(*t.number) ? "tel:" : "";
        AddProperty(card, std::string("TEL;") + t.parameters, Value().Raw(scheme).Add(*t.number));
    }
    const std::pair<const std::u16string*, const char*> addresses[] = {
        {&f.businessAddress, "WORK"}, {&f.homeAddress, "HOME"}, {&f.otherAddress, "X-OTHER"}};
    for (const auto& [address, type] : addresses) {
        if (!address->empty())
            AddProperty(card, std::string("ADR;TYPE=") + type, Value().Raw(";;").Add(*address).Raw(";;;;"));
    }
    const std::u16string* ims[] = {&f.im1, &f.im2, &f.im3};
    for (int i = 0; i < 3; ++i) {
        if (!ims[i]->empty())
            AddProperty(card, "IMPP;X-JVK-SLOT=" + std::to_string(i + 1), Value().Add(*ims[i]));
    }
    AddText(card, "URL", f.webPage);
    AddDate(card, "BDAY", f.birthday);
    AddDate(card, "X-ANNIVERSARY", f.anniversary);
    AddText(card, "X-ASSISTANT", f.assistantName);
    AddText(card, "X-MANAGER", f.managerName);
    AddText(card, "X-SPOUSE", f.spouse);
    AddText(card, "X-CHILDREN", f.children);
    AddText(card, "X-OFFICE", f.officeLocation);
    AddText(card, "X-CUSTOMER-ID", f.customerId);
    AddText(card, "X-GOVERNMENT-ID", f.governmentId);
    AddText(card, "X-ACCOUNT", f.account);
    AddText(card, "NOTE", f.notes);
    if (!f.picture.empty()) {
        const char* type = PictureType(f.picture);
        const std::string bytes(f.picture.begin(), f.picture.end());
        AddLine(card, std::string("PHOTO;ENCODING=b") +
                          (type != nullptr ? std::string(";TYPE=") + type : "") + ":" + EncodeBase64(bytes));
    }
    // As read, and unfolded: a kept quoted-printable line could end a folded piece in a soft break.
    card += f.cardLines;
    card += "END:VCARD\r\n";
    return card;
}
