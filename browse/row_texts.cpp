// The text lines of a contact, shared by the list rows and the name headers of the contact screens.
#include "browse/main_list.h"
#include "platform/base/wide.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

struct RowTexts {
    const WCHAR* First;
    const WCHAR* Second;
};

// The name in front follows SORT_FORMAT; a contact with only one of name and company shows its e-mail
// address beneath it, and one with neither shows the address alone.
RowTexts ChooseTexts(const ContactRecord& contact) {
    const bool hasName = contact.DisplayName[0] != 0;
    const bool hasCompany = contact.Company[0] != 0;
    if (!hasName && !hasCompany) return {contact.Email, u""};
    if (hasName && hasCompany) {
        return Settings.SORT_FORMAT == 0 ? RowTexts{contact.DisplayName, contact.Company}
                                         : RowTexts{contact.Company, contact.DisplayName};
    }
    return {hasName ? contact.DisplayName : contact.Company, contact.Email};
}

}  // namespace

void GetRowTexts(UINT position, WCHAR* line1, WCHAR* line2, std::size_t capacity, bool combine) {
    if (capacity == 0) return;
    line1[0] = 0;
    line2[0] = 0;
    if (position >= ContactCapacity) return;
    const RowTexts texts = ChooseTexts(ContactTable[position]);
    if (combine && Settings.LIST_FORMAT != 1) {
        if (texts.First[0] != 0 && texts.Second[0] != 0) {
            WideFormat(line1, capacity, u"%s / %s", texts.First, texts.Second);
        } else {
            WideCopy(line1, capacity, texts.First[0] != 0 ? texts.First : texts.Second);
        }
        return;
    }
    WideCopy(line1, capacity, texts.First);
    WideCopy(line2, capacity, texts.Second);
}
