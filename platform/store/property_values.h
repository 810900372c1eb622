// Property values between a contact's fields and the CEPROPVAL records of GetProps and SetProps.
#pragma once

#include "platform/store/contact_editor.h"
#include "platform/store/pocket_outlook.h"

// One CEPROPVAL per id in request order, in one block with the texts after the records (see
// IItem::GetProps). An id the contact does not have, or does not know, is marked CEDB_PROPNOTFOUND.
HRESULT PackPropertyValues(const ContactFields& fields, CEOID oid, const CEPROPID* ids, WORD count,
                           ULONG flags, CEPROPVAL** values, ULONG* bufferSize, HANDLE heap);
class ContactSummaries;

// True when every id is one of the seven texts the full load reads or the object id, so the full load's
// row answers the request as the contact's fields would.
bool SummaryHolds(const CEPROPID* ids, WORD count);
// PackPropertyValues from the full load's row.
HRESULT PackSummaryValues(const ContactSummaries& rows, std::size_t row, const CEPROPID* ids, WORD count,
                          ULONG flags, CEPROPVAL** values, ULONG* bufferSize, HANDLE heap);
// Applies every value to `fields`, or none: E_INVALIDARG names an unknown or read-only id, a bad date.
HRESULT ApplyPropertyValues(const CEPROPVAL* values, WORD count, ContactFields& fields);
