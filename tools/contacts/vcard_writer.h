// The store's contacts as vCard 3.0 in UTF-8, with everything the store keeps, pictures included.
//
// What the importer reads back gives the same fields: numbers and addresses carry the types the importer
// maps to their places, a second work or home number and the e-mail and messaging slots carry
// X-JVK-SLOT, an address is written whole in its street component. The card's kept lines follow as they were
// read.
#pragma once

#include <string>

#include "platform/store/contact_editor.h"

// One card, lines ending "\r\n", folded at 75 bytes.
std::string WriteVCard(const ContactFields& fields);
