// The exchange between the contact store and the device's contact editor: every property the store keeps
// for a contact, and the editor the device registers.
//
// IItem::Edit loads the item into a ContactFields, calls the registered editor (a modal full-screen form
// of the window system) and, when the editor answers S_OK, stores the fields and saves the item. S_FALSE
// means the user cancelled and nothing changes.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

// A calendar day: birthdays and anniversaries have no time of day.
struct ContactDate {
    WORD year = 0;
    WORD month = 0;
    WORD day = 0;
    auto operator<=>(const ContactDate&) const = default;
};

// Texts are empty when the contact has no such value. Addresses keep their line breaks.
struct ContactFields {
    std::u16string firstName;
    std::u16string lastName;
    std::u16string namePrefix;  // "Dr."
    std::u16string middleName;
    std::u16string nameSuffix;  // "Jr."
    std::u16string nickname;
    std::u16string companyName;
    std::u16string categories;  // names separated by commas: "Favorites, Work"
    std::u16string email1;
    std::u16string email2;
    std::u16string email3;
    std::u16string mobilePhone;
    std::u16string businessPhone;
    std::u16string business2Phone;
    std::u16string homePhone;
    std::u16string home2Phone;
    std::u16string companyMainPhone;
    std::u16string carPhone;
    std::u16string radioPhone;
    std::u16string pager;
    std::u16string businessFax;
    std::u16string homeFax;
    std::u16string assistantName;
    std::u16string assistantPhone;
    std::u16string im1;
    std::u16string im2;
    std::u16string im3;
    std::u16string webPage;
    std::u16string jobTitle;
    std::u16string department;
    std::u16string officeLocation;
    std::u16string managerName;
    std::u16string businessAddress;
    std::u16string homeAddress;
    std::u16string otherAddress;
    std::u16string customerId;
    std::u16string governmentId;
    std::u16string account;
    std::u16string spouse;
    std::u16string children;
    std::u16string notes;
    std::optional<ContactDate> birthday;
    std::optional<ContactDate> anniversary;
    std::vector<BYTE> picture;  // the picture file's bytes as stored; empty when the contact has none
    // Lines of an imported card that no field holds (vendor properties, a fourth e-mail), each as read and
    // ending "\r\n", so an export gives them back.
    std::string cardLines;

    bool operator==(const ContactFields&) const = default;
};

// The editor shows `fields` to the user and changes them in place: S_OK when the user saved, S_FALSE when
// the user cancelled, a failure when the form could not be shown.
using ContactEditorFunction = HRESULT (*)(HWND parent, ContactFields& fields);

// The device's window system registers its form at start; null removes it. Safe from any thread.
void SetContactEditor(ContactEditorFunction editor);
ContactEditorFunction GetContactEditor();
