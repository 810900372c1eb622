// The property table of a contact: one row per property id, naming its column and its field.
#include "platform/store/contact_properties.h"

#include <chrono>

namespace {

using F = ContactFields;

// clang-format off
constexpr TextProperty kTextProperties[] = {
    // id                               column              field
    {PIMPR_FIRST_NAME,                  "first_name",       &F::firstName},
    {PIMPR_LAST_NAME,                   "last_name",        &F::lastName},
    {PIMPR_COMPANY_NAME,                "company_name",     &F::companyName},
    {PIMPR_CATEGORIES,                  "categories",       &F::categories},
    {PIMPR_EMAIL1_ADDRESS,              "email1",           &F::email1},
    {PIMPR_EMAIL2_ADDRESS,              "email2",           &F::email2},
    {PIMPR_EMAIL3_ADDRESS,              "email3",           &F::email3},
    {PIMPR_MOBILE_TELEPHONE_NUMBER,     "mobile_phone",     &F::mobilePhone},
    {PIMPR_BUSINESS_TELEPHONE_NUMBER,   "business_phone",   &F::businessPhone},
    {PIMPR_BUSINESS2_TELEPHONE_NUMBER,  "business2_phone",  &F::business2Phone},
    {PIMPR_HOME_TELEPHONE_NUMBER,       "home_phone",       &F::homePhone},
    {PIMPR_HOME2_TELEPHONE_NUMBER,      "home2_phone",      &F::home2Phone},
    {PIMPR_COMPANY_TELEPHONE_NUMBER,    "company_phone",    &F::companyMainPhone},
    {PIMPR_CAR_TELEPHONE_NUMBER,        "car_phone",        &F::carPhone},
    {PIMPR_RADIO_TELEPHONE_NUMBER,      "radio_phone",      &F::radioPhone},
    {PIMPR_PAGER_NUMBER,                "pager",            &F::pager},
    {PIMPR_BUSINESS_FAX_NUMBER,         "business_fax",     &F::businessFax},
    {PIMPR_HOME_FAX_NUMBER,             "home_fax",         &F::homeFax},
    {PIMPR_ASSISTANT_NAME,              "assistant_name",   &F::assistantName},
    {PIMPR_ASSISTANT_TELEPHONE_NUMBER,  "assistant_phone",  &F::assistantPhone},
    {PIMPR_IM1_ADDRESS,                 "im1",              &F::im1},
    {PIMPR_IM2_ADDRESS,                 "im2",              &F::im2},
    {PIMPR_IM3_ADDRESS,                 "im3",              &F::im3},
    {PIMPR_WEB_PAGE,                    "web_page",         &F::webPage},
    {PIMPR_JOB_TITLE,                   "job_title",        &F::jobTitle},
    {PIMPR_DEPARTMENT,                  "department",       &F::department},
    {PIMPR_OFFICE_LOCATION,             "office_location",  &F::officeLocation},
    {PIMPR_MANAGER,                     "manager_name",     &F::managerName},
    {PIMPR_BUSINESS_ADDRESS,            "business_address", &F::businessAddress},
    {PIMPR_HOME_ADDRESS,                "home_address",     &F::homeAddress},
    {PIMPR_OTHER_ADDRESS,               "other_address",    &F::otherAddress},
    {PIMPR_CUSTOMERID,                  "customer_id",      &F::customerId},
    {PIMPR_GOVERNMENTID,                "government_id",    &F::governmentId},
    {PIMPR_ACCOUNT_NAME,                "account",          &F::account},
    {PIMPR_SPOUSE,                      "spouse",           &F::spouse},
    {PIMPR_CHILDREN,                    "children",         &F::children},
    {PIMPR_NOTES,                       "notes",            &F::notes},
    // Added with schema version 2, so they follow the first version's columns.
    {PIMPR_TITLE,                       "name_prefix",      &F::namePrefix},
    {PIMPR_MIDDLE_NAME,                 "middle_name",      &F::middleName},
    {PIMPR_SUFFIX,                      "name_suffix",      &F::nameSuffix},
    {PIMPR_NICKNAME,                    "nickname",         &F::nickname},
};

// A date field is an optional, unlike a text, so a contact without a birthday differs from one
// with any real day. That other member type is why dates have a table of their own.
constexpr DateProperty kDateProperties[] = {
    {PIMPR_BIRTHDAY,    "birthday",    &F::birthday},
    {PIMPR_ANNIVERSARY, "anniversary", &F::anniversary},
};
// clang-format on

// The first columns are what the full load reads; the store's snapshot query relies on that order.
static_assert(kTextProperties[kSummaryTextCount - 1].id == PIMPR_EMAIL3_ADDRESS);
// SummaryIndexOf answers with literal positions, so moving one of these rows must fail to compile
// rather than pair a text with the wrong id. The seventh, at index 6, is held by the assertion
// above.
static_assert(kTextProperties[0].id == PIMPR_FIRST_NAME && kTextProperties[1].id == PIMPR_LAST_NAME &&
              kTextProperties[2].id == PIMPR_COMPANY_NAME && kTextProperties[3].id == PIMPR_CATEGORIES &&
              kTextProperties[4].id == PIMPR_EMAIL1_ADDRESS && kTextProperties[5].id == PIMPR_EMAIL2_ADDRESS);

// Days from 1601-01-01 to 1970-01-01.
constexpr LONGLONG kDaysFrom1601To1970 = 134774;
// 86,400 seconds of 10,000,000 units of 100 ns each.
constexpr LONGLONG kTicksPerDay = 864000000000LL;

}  // namespace

// The span views a constant table of static storage, so callers may keep it, and pointers to its
// rows, for as long as the program runs.
std::span<const TextProperty> TextProperties() {
    return kTextProperties;
}
std::span<const DateProperty> DateProperties() {
    return kDateProperties;
}

// The numbers must equal the rows' positions in kTextProperties. The answer for any other id is
// one past the last summary text, so callers must compare it with kSummaryTextCount before using
// it as an index.
std::size_t SummaryIndexOf(CEPROPID id) {
    // Asked for every value of every contact the full load packs: a switch, not a search.
    switch (id) {
        case PIMPR_FIRST_NAME: return 0;
        case PIMPR_LAST_NAME: return 1;
        case PIMPR_COMPANY_NAME: return 2;
        case PIMPR_CATEGORIES: return 3;
        case PIMPR_EMAIL1_ADDRESS: return 4;
        case PIMPR_EMAIL2_ADDRESS: return 5;
        case PIMPR_EMAIL3_ADDRESS: return 6;
        default: return kSummaryTextCount;
    }
}

// A search from the first row, about forty comparisons for an id that is not there. The row
// returned belongs to the table and is not to be freed.
const TextProperty* FindTextProperty(CEPROPID id) {
    for (const auto& p : kTextProperties) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

const DateProperty* FindDateProperty(CEPROPID id) {
    for (const auto& p : kDateProperties) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// The year is bounded first: FILETIME counts from 1601, so an earlier day would give negative
// ticks. ok() then checks the day against its month and leap year: 29 February passes for 2000 but
// not for 1900, and month 0 or day 0 fails.
bool IsValidContactDate(const ContactDate& date) {
    if (date.year < 1601 || date.year > 9999) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{date.year}, std::chrono::month{date.month},
                                          std::chrono::day{date.day}};
    return ymd.ok();
}

// Expects a date that IsValidContactDate accepts and does not check it. 1601-01-01 gives 0, and
// 1970-01-01 gives 134774 * 864000000000 = 116444736000000000. Even the last day of 9999 stays
// well within a LONGLONG.
LONGLONG TicksOfDate(const ContactDate& date) {
    const std::chrono::year_month_day ymd{std::chrono::year{date.year}, std::chrono::month{date.month},
                                          std::chrono::day{date.day}};
    // The chrono count is negative before 1970; adding the offset makes it zero or more for every
    // valid date.
    const LONGLONG days = std::chrono::sys_days{ymd}.time_since_epoch().count() + kDaysFrom1601To1970;
    return days * kTicksPerDay;
}

FILETIME FileTimeOfDate(const ContactDate& date) {
    const auto ticks = static_cast<ULONGLONG>(TicksOfDate(date));
    // The low 32 bits and the high 32 bits go into separate halves: 1970-01-01 becomes low
    // 0xD53E8000 and high 0x019DB1DE. DateOfFileTime joins them again.
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

std::optional<ContactDate> DateOfTicks(LONGLONG ticks) {
    // Refused before the division, which rounds toward zero: -1 tick would otherwise come out as
    // 1601-01-01.
    if (ticks < 0) return std::nullopt;
    // The whole-number division is what drops the time of day. Noon on 1601-01-02 is 1296000000000
    // ticks, which gives day 1, then -134773 from 1970, and so 1601-01-02 again.
    const LONGLONG days = ticks / kTicksPerDay - kDaysFrom1601To1970;
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
    // The largest LONGLONG falls in the year 30828, so the year fits a WORD and the mask loses
    // nothing.
    const ContactDate date{static_cast<WORD>(static_cast<int>(ymd.year()) & 0xFFFF),
                           static_cast<WORD>(static_cast<unsigned>(ymd.month())),
                           static_cast<WORD>(static_cast<unsigned>(ymd.day()))};
    // Ticks can reach far beyond the last year a contact date may have, so such a value yields no
    // date instead of one that TicksOfDate's callers could not rely on.
    if (static_cast<int>(ymd.year()) > 9999 || !IsValidContactDate(date)) return std::nullopt;
    return date;
}

std::optional<ContactDate> DateOfFileTime(const FILETIME& time) {
    // The high half is widened before the shift; shifted as a 32-bit DWORD, it would lose its
    // bits.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // A value with the top bit set would turn negative as a LONGLONG, so it is refused while still
    // unsigned.
    if (ticks > static_cast<ULONGLONG>(INT64_MAX)) return std::nullopt;
    return DateOfTicks(static_cast<LONGLONG>(ticks));
}
