// Which property id is which field of a contact, and in which column of the store it lives.
#pragma once

#include <span>
#include <string>

#include "platform/store/contact_editor.h"
#include "platform/store/pocket_outlook.h"

struct TextProperty {
    CEPROPID id;
    const char* column;  // a column of the contacts table
    std::u16string ContactFields::*field;
};

struct DateProperty {
    CEPROPID id;
    const char* column;
    std::optional<ContactDate> ContactFields::*field;
};

// The text properties the full load reads of every contact: the first of TextProperties(), from the first
// name to the third e-mail address.
inline constexpr std::size_t kSummaryTextCount = 7;

// The place of a text property among the full load's texts, or kSummaryTextCount.
std::size_t SummaryIndexOf(CEPROPID id);

// Every text property, in column order.
std::span<const TextProperty> TextProperties();
std::span<const DateProperty> DateProperties();
// Null for an id that is no text (or date) property of a contact.
const TextProperty* FindTextProperty(CEPROPID id);
const DateProperty* FindDateProperty(CEPROPID id);

// Dates are kept as FILETIME at midnight of the day (UTC). A time of day is dropped.
bool IsValidContactDate(const ContactDate& date);
FILETIME FileTimeOfDate(const ContactDate& date);
std::optional<ContactDate> DateOfFileTime(const FILETIME& time);
std::optional<ContactDate> DateOfTicks(LONGLONG ticks);  // 100 ns units since 1601-01-01
LONGLONG TicksOfDate(const ContactDate& date);
