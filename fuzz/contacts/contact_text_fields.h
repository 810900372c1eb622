// Every text field of a contact, in the store's order, for the vCard fuzz targets.
#pragma once

#include <string>

#include "platform/store/contact_editor.h"

// Pointers to members let the fuzz targets fill, check and normalise the text fields in a loop. A
// position here is also a selector in the export target's input, taken modulo the count plus 4:
// with 41 entries, byte 48 gives 48 % 45 = 3, the categories. Reordering entries therefore changes
// what an existing input means, and a field left out gets no length check.
inline constexpr std::u16string ContactFields::*kContactTextFields[] = {
    &ContactFields::firstName,
    &ContactFields::lastName,
    &ContactFields::companyName,
    &ContactFields::categories,
    &ContactFields::email1,
    &ContactFields::email2,
    &ContactFields::email3,
    &ContactFields::mobilePhone,
    &ContactFields::businessPhone,
    &ContactFields::business2Phone,
    &ContactFields::homePhone,
    &ContactFields::home2Phone,
    &ContactFields::companyMainPhone,
    &ContactFields::carPhone,
    &ContactFields::radioPhone,
    &ContactFields::pager,
    &ContactFields::businessFax,
    &ContactFields::homeFax,
    &ContactFields::assistantName,
    &ContactFields::assistantPhone,
    &ContactFields::im1,
    &ContactFields::im2,
    &ContactFields::im3,
    &ContactFields::webPage,
    &ContactFields::jobTitle,
    &ContactFields::department,
    &ContactFields::officeLocation,
    &ContactFields::managerName,
    &ContactFields::businessAddress,
    &ContactFields::homeAddress,
    &ContactFields::otherAddress,
    &ContactFields::customerId,
    &ContactFields::governmentId,
    &ContactFields::account,
    &ContactFields::spouse,
    &ContactFields::children,
    &ContactFields::notes,
    &ContactFields::namePrefix,
    &ContactFields::middleName,
    &ContactFields::nameSuffix,
    &ContactFields::nickname,
};
// The four selectors from this count upwards are the birthday, anniversary, picture and kept
// lines, so a new entry shifts them.
inline constexpr std::size_t kContactTextFieldCount = std::size(kContactTextFields);
