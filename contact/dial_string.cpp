// The dial string builder.
#include "contact/dial_string.h"

#include "platform/base/wide.h"
#include "settings/country_codes.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

// The selected country slot 1..5, or 0 when none is selected; a stored value outside 0..5 selects none.
int SelectedCountrySlot() {
    const INT slot = Settings.COUNTRY_NO;
    return slot >= 1 && slot <= CountrySlotCount ? slot : 0;
}

// Puts 184 or 186 in front for PHONE_184 values 1 and 2; other values copy the text unchanged.
// With PHONE_184 = 1 and REPLACE_MINUS = 0, "0312345" becomes "184-0312345".
void ApplyCallerIdentityPrefix(const WCHAR* text, WCHAR* result, std::size_t capacity) {
    const bool hyphen = Settings.REPLACE_MINUS == 0;
    switch (Settings.PHONE_184) {
        case 1: WideFormat(result, capacity, hyphen ? u"184-%s" : u"184%s", text); break;
        case 2: WideFormat(result, capacity, hyphen ? u"186-%s" : u"186%s", text); break;
        default: WideCopy(result, capacity, text); break;
    }
}

// The first entry of the country code list whose prefix begins `number`, or -1.
int MatchingCountryCode(const WCHAR* number) {
    const std::size_t numberLength = WideLength(number);
    for (UINT i = 0; i < CountryCodeCount; ++i) {
        const WCHAR* prefix = CountryCodeTable.Prefix[i];
        // The bound keeps the length inside the table field.
        const std::size_t prefixLength = WideLengthBounded(prefix, CountryCodeFieldCapacity - 1);
        // The length test rules out a number shorter than the prefix: "+441" does not match
        // "+4412". The search stops at the first hit, so with "+1" listed before "+12" the number
        // "+1255" takes the "+1" entry.
        if (prefixLength <= numberLength && WideCompareN(number, prefix, prefixLength) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

void ApplyCountryPrefix(const WCHAR* number, WCHAR* result, std::size_t capacity) {
    const int slot = SelectedCountrySlot();
    if (slot == 0) {
        WideCopy(result, capacity, number);
        return;
    }
    const WCHAR* rest = number;
    // An empty number has its terminator here, so it takes neither branch and gives the prefix
    // alone, such as "0099-".
    if (number[0] == u'+') {
        if (Settings.REPLACE_PLUS == 0) {
            WideCopy(result, capacity, number);
            return;
        }
        // Only the plus sign is dropped: "+4412345" becomes "0099-4412345".
        rest = number + 1;
    } else if (number[0] == u'0') {
        rest = number + 1;  // only the first zero goes
    }
    WideFormat(result, capacity, Settings.REPLACE_MINUS == 0 ? u"%s-%s" : u"%s%s",
               Settings.COUNTRY_NUM[slot - 1], rest);
}

void BuildDialString(DialPurpose purpose, const WCHAR* number, WCHAR* result, std::size_t capacity) {
    if (capacity == 0) return;
    if (purpose == DialPurpose::Message) {
        ApplyCountryPrefix(number, result, capacity);
        return;
    }
    // A number that matches no entry falls through to the slot and caller-identity rules below.
    if (number[0] == u'+' && Settings.INTL_ACCESS == 1 && CountryCodeCount != 0) {
        const int entry = MatchingCountryCode(number);
        if (entry >= 0) {
            WCHAR body[DialStringCapacity];
            const std::size_t prefixLength =
                WideLengthBounded(CountryCodeTable.Prefix[entry], CountryCodeFieldCapacity - 1);
            // A match is never longer than the number, so this offset stays within the text or
            // lands on its terminator. "+1255555" with "+12" replaced by "0" gives "055555".
            WideFormat(body, DialStringCapacity, u"%s%s", CountryCodeTable.Replacement[entry],
                       number + prefixLength);
            ApplyCallerIdentityPrefix(body, result, capacity);
            return;
        }
    }
    // A selected slot rules out 184 and 186 even when it leaves the number alone: "+4412345" with
    // REPLACE_PLUS = 0 and PHONE_184 = 2 stays as it is.
    if (SelectedCountrySlot() != 0) {
        ApplyCountryPrefix(number, result, capacity);
        return;
    }
    ApplyCallerIdentityPrefix(number, result, capacity);
}

bool IsPhoneEntry(UINT i) {
    if (i >= ActionCapacity) return false;
    const DWORD kind = ActionList.Entries[i].Kind;
    return kind == KindMobile || kind == KindPhone || kind == KindAssistant;
}

bool IsMessageEntry(UINT i) {
    return i < ActionCapacity && ActionList.Entries[i].Kind == KindMessage;
}
