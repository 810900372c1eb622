// A fixed-seed address book for the benchmarks.
#include "bench/core/sample_contacts.h"

#include <random>
#include <string>

#include "index/categories.h"
#include "index/names.h"
#include "index/order.h"
#include "platform/base/wide.h"
#include "store/contact_tables.h"

namespace {

// Generates contacts from a seed and writes them into the global contact tables.
// FillSampleContacts clears the tables, draws the fields of one contact at a time and hands them
// to Append, which fills the next free record and then raises the count; the categories are sorted
// at the end. The draws come from one generator in a fixed order, so adding, removing or
// reordering a draw, or changing a list's length, gives different contacts for the same seed.
const char16_t* const EnglishFirst[] = {
    u"James",  u"Mary",    u"john",      u"Patricia", u"Robert",      u"Jennifer", u"Michael",
    u"linda",  u"William", u"Elizabeth", u"David",    u"Barbara",     u"Richard",  u"Susan",
    u"Joseph", u"Jessica", u"Thomas",    u"Sarah",    u"Charles",     u"Karen",    u"Zoe",
    u"Yusuf",  u"Quinn",   u"Olga",      u"Xavier",   u"\u00c9milie", u"Vera",     u"Ursula"};
// Includes a lower-case initial, an apostrophe, inner spaces and a first letter outside ASCII, so
// sorting and tab choice meet more than plain capitals.
const char16_t* const EnglishLast[] = {
    u"Smith",        u"Johnson",   u"Williams",  u"brown",           u"Jones",  u"Garcia",   u"Miller",
    u"Davis",        u"Rodriguez", u"Martinez",  u"Hernandez",       u"Lopez",  u"Gonzalez", u"Wilson",
    u"Anderson",     u"Taylor",    u"Moore",     u"Jackson",         u"Martin", u"Lee",      u"O'Brien",
    u"van der Berg", u"Young",     u"Zimmerman", u"\u00d6zt\u00fcrk"};
const char16_t* const JapaneseFirst[] = {
    u"Taro",         u"Hanako",       u"Ichiro",       u"Yuki",         u"Kenji", u"Sakura",  u"Hiroshi",
    u"\u592a\u90ce", u"\u82b1\u5b50", u"\u3086\u304d", u"\u30b1\u30f3", u"Aiko",  u"Daisuke", u"Emi"};
const char16_t* const JapaneseLast[] = {
    u"Sato",      u"Suzuki",   u"Takahashi",    u"Tanaka",       u"Watanabe",     u"Ito",
    u"Yamamoto",  u"Nakamura", u"\u5c71\u7530", u"\u4f50\u85e4", u"\u9234\u6728", u"\u30a2\u30aa\u30ad",
    u"Kobayashi", u"Kato"};
// Some names start with a digit, a bracket or a Japanese character instead of a Latin letter.
const char16_t* const Companies[] = {u"Acme Corporation",
                                     u"Globex",
                                     u"Initech",
                                     u"Umbrella Ltd",
                                     u"Stark Industries",
                                     u"Wayne Enterprises",
                                     u"\u682a\u5f0f\u4f1a\u793e\u30c6\u30b9\u30c8",
                                     u"Northwind Traders",
                                     u"Contoso Pharmaceuticals",
                                     u"Fabrikam",
                                     u"Tailspin Toys",
                                     u"1st National Bank",
                                     u"(unnamed)",
                                     u"Yoyodyne Propulsion Systems"};
const char16_t* const Categories[] = {
    u"Business", u"Personal", u"Favorites",    u"Family",       u"Golf",   u"Holiday Cards", u"Suppliers",
    u"VIP",      u"Waiting",  u"\u53cb\u4eba", u"\u4ed5\u4e8b", u"School", u"Neighbours",    u"Club"};
const char16_t* const MailDomains[] = {u"example.com", u"mail.example.jp", u"corp.example.net"};

template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const T (&choices)[N]) {
    // Uses one draw. A plain remainder gives the same choice with any standard library, which
    // std::uniform_int_distribution does not promise.
    return choices[random() % N];
}

void Append(const std::u16string& first, const std::u16string& last, const std::u16string& company,
            const std::u16string& email, const std::u16string& categories, DWORD oid) {
    // The old count is the index of the new record, so the caller must keep it below
    // ContactCapacity. Relaxed order publishes nothing to other threads: the tables must not be
    // read elsewhere during the fill.
    const UINT p = ContactCount.load(std::memory_order_relaxed);
    ContactRecord& record = ContactTable[p];
    CutCopy(record.FirstName, PersonNameCapacity, first.c_str());
    CutCopy(record.LastName, PersonNameCapacity, last.c_str());
    CutCopy(record.Company, CompanyCapacity, company.c_str());
    ParseCategoryList(categories.c_str(), p);
    record.ItemOid = oid;
    CutCopy(record.Email, EmailCapacity, email.c_str());
    // Gets only the index, so the name and company fields must already be in the record.
    ComposeNames(p);
    ContactCount.store(p + 1, std::memory_order_relaxed);
}

}  // namespace

void FillSampleContacts(UINT count, std::uint32_t seed) {
    ClearContactTables();
    std::mt19937 random(seed);
    // A count above ContactCapacity is cut to it, which keeps Append inside the table.
    for (UINT i = 0; i < count && i < ContactCapacity; ++i) {
        const bool japanese = random() % 3 == 0;
        std::u16string first = japanese ? Pick(random, JapaneseFirst) : Pick(random, EnglishFirst);
        std::u16string last = japanese ? Pick(random, JapaneseLast) : Pick(random, EnglishLast);
        // Of ten shapes, 0 has no first name, 1 no last name and 2 neither; 3 to 9 keep both.
        // Shape 2 gets a company only one time in three, so some contacts have no name and no
        // company at all.
        const unsigned shape = random() % 10;
        if (shape == 0) first.clear();
        if (shape == 1) last.clear();
        std::u16string company = random() % 3 == 0 ? Pick(random, Companies) : u"";
        if (shape == 2) first.clear(), last.clear();
        std::u16string email;
        if (random() % 4 != 0) {
            email = FromUtf8(std::to_string(i)) + u"." + (last.empty() ? u"x" : last) + u"@" +
                    Pick(random, MailDomains);
        }
        std::u16string categories;
        // Draws nought to three categories; the same one can come up twice in a contact.
        for (unsigned n = random() % 4; n > 0; --n) {
            if (!categories.empty()) categories += u", ";
            categories += Pick(random, Categories);
        }
        // Identifiers start at 1000 and rise by one, so they are distinct and never zero.
        Append(first, last, company, email, categories, 1000 + i);
    }
    // Runs once, after the last contact's categories have been parsed.
    SortCategoryTable();
}
