// plain_reader DIR: the yardstick of Jvk's start. A plain program that reads the same contacts from
// DIR/contacts.db into fixed tables, parses each contact's categories in one pass, sorts the twelve
// letter tabs (the "All" tab once, the others in its order) and prints the first screen of the first
// tab. It shares no code with Jvk.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// ReadContacts stops after this many rows, and `records` and each tab are sized to it, so a tab
// can hold every contact read.
constexpr int kCapacity = 4100;
constexpr int kNameCapacity = 24;
constexpr int kCompanyCapacity = 50;
constexpr int kCategoryCapacity = 32;
constexpr int kTabs = 12;
// Tabs 0 to 8 take the initials by threes, ABC up to YZ; then come 9 for other initials, 10 for
// all contacts and 11 for favourites.
constexpr int kOtherTab = kTabs - 3;
constexpr int kAllTab = kTabs - 2;
constexpr int kFavoritesTab = kTabs - 1;
constexpr int kFirstScreenRows = 7;

struct Record {
    char16_t first[kNameCapacity];
    char16_t last[kNameCapacity];
    char16_t company[kCompanyCapacity];
    char16_t email[kCompanyCapacity];
    char16_t sortName[kNameCapacity * 2 + 1];
    char16_t sortKey[kNameCapacity * 2 + 1];  // sortName in capitals, compared as it is
    unsigned char categories[kCategoryCapacity];
    bool favourite;
    unsigned oid;
};

// Static storage starts zeroed and ReadContacts counts on it: an untouched record has an empty
// email and is no favourite, and SortTabs counts up from empty tabs.
Record records[kCapacity];
int recordCount = 0;
// A category's code is its index here plus one, which leaves 0 to mean that no code was given.
char16_t categoryNames[kCategoryCapacity][kCompanyCapacity];
int categoryCount = 0;
int tabs[kTabs][kCapacity];
int tabCounts[kTabs];

// `capacity` counts the closing zero, so at most capacity - 1 characters are copied; a null text
// gives an empty string.
void Copy(char16_t* to, int capacity, const char16_t* text) {
    int i = 0;
    for (; text != nullptr && text[i] != 0 && i < capacity - 1; ++i) to[i] = text[i];
    to[i] = 0;
}

// UTF-8 as SQLite keeps it, to UTF-16 (characters beyond the basic plane become U+FFFD), cut to fit.
void CopyUtf8(char16_t* to, int capacity, const unsigned char* text) {
    int i = 0;
    while (text != nullptr && *text != 0 && i < capacity - 1) {
        const unsigned c = *text++;
        if (c < 0x80) {
            to[i++] = static_cast<char16_t>(c);
        } else if (c < 0xE0) {
            // Bytes C3 A9 give (3 << 6) | 0x29 = U+00E9. A zero in place of the second byte is not
            // stepped over, so the loop still ends there.
            to[i++] = static_cast<char16_t>(((c & 0x1F) << 6) | (*text & 0x3F));
            if (*text != 0) ++text;
        } else if (c < 0xF0) {
            unsigned value = c & 0x0F;
            // Bytes E3 81 82 give U+3042. The loop stops at a zero byte, so a cut sequence cannot
            // carry the pointer past the end.
            for (int k = 0; k < 2 && *text != 0; ++k) value = (value << 6) | (*text++ & 0x3F);
            to[i++] = static_cast<char16_t>(value);
        } else {
            for (int k = 0; k < 3 && *text != 0; ++k) ++text;
            to[i++] = u'\uFFFD';
        }
    }
    to[i] = 0;
}

const unsigned char* Utf8Column(sqlite3_stmt* rows, int column) {
    return sqlite3_column_text(rows, column);
}

int CategoryCode(const char16_t* name, int length) {
    for (int i = 0; i < categoryCount; ++i) {
        if (std::char_traits<char16_t>::length(categoryNames[i]) == static_cast<std::size_t>(length) &&
            std::char_traits<char16_t>::compare(categoryNames[i], name, length) == 0) {
            return i + 1;
        }
    }
    // With the table full or the name too long to keep, the category gets no code and
    // ParseCategories leaves it out.
    if (categoryCount == kCategoryCapacity || length >= kCompanyCapacity) return 0;
    std::char_traits<char16_t>::copy(categoryNames[categoryCount], name, length);
    categoryNames[categoryCount][length] = 0;
    return ++categoryCount;
}

// "Favorites, Business": names split at commas, leading spaces skipped, in one pass.
void ParseCategories(Record& record, const char16_t* text) {
    int codes = 0;
    while (text != nullptr && *text != 0) {
        while (*text == u' ') ++text;
        const char16_t* end = text;
        while (*end != 0 && *end != u',') ++end;
        if (end > text) {
            // The length is compared first, so a longer name that begins with these nine letters
            // does not count. Favorites also gets an ordinary code below.
            if (end - text == 9 && std::char_traits<char16_t>::compare(text, u"Favorites", 9) == 0) {
                record.favourite = true;
            }
            const int code = CategoryCode(text, static_cast<int>(end - text));
            if (code != 0 && codes < kCategoryCapacity)
                record.categories[codes++] = static_cast<unsigned char>(code);
        }
        text = *end == u',' ? end + 1 : end;
    }
}

// Only a to z change; other letters keep their case and sort by their code units.
char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool KeyLess(int a, int b) {
    return std::u16string_view(records[a].sortKey) < std::u16string_view(records[b].sortKey);
}

// The "All" tab sorted once; every other tab takes its contacts in that order, so it is sorted too.
void SortTabs() {
    for (int p = 0; p < recordCount; ++p) tabs[kAllTab][p] = p;
    tabCounts[kAllTab] = recordCount;
    std::sort(tabs[kAllTab], tabs[kAllTab] + recordCount, KeyLess);
    for (int i = 0; i < recordCount; ++i) {
        const int p = tabs[kAllTab][i];
        const char16_t c = records[p].sortKey[0];
        // H gives 7 / 3 = tab 2 and Z gives 25 / 3 = tab 8. An empty key starts with 0, which
        // falls outside A to Z and goes to the other tab.
        const int tab = c >= u'A' && c <= u'Z' ? (c - u'A') / 3 : kOtherTab;
        tabs[tab][tabCounts[tab]++] = p;
        if (records[p].favourite) tabs[kFavoritesTab][tabCounts[kFavoritesTab]++] = p;
    }
}

bool ReadContacts(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too; closing
        // a null one does nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* rows = nullptr;
    const char* sql =
        "SELECT oid, first_name, last_name, company_name, categories, email1, email2, email3 FROM contacts "
        "ORDER BY oid";
    bool read = sqlite3_prepare_v2(db, sql, -1, &rows, nullptr) == SQLITE_OK;
    while (read && recordCount < kCapacity && sqlite3_step(rows) == SQLITE_ROW) {
        Record& r = records[recordCount];
        r.oid = static_cast<unsigned>(sqlite3_column_int64(rows, 0));
        CopyUtf8(r.first, kNameCapacity, Utf8Column(rows, 1));
        CopyUtf8(r.last, kNameCapacity, Utf8Column(rows, 2));
        CopyUtf8(r.company, kCompanyCapacity, Utf8Column(rows, 3));
        char16_t categories[256];
        CopyUtf8(categories, 256, Utf8Column(rows, 4));
        ParseCategories(r, categories);
        // The first address that is not empty wins: later columns are read only while `email` is
        // still empty.
        for (int column = 5; column <= 7 && r.email[0] == 0; ++column) {
            CopyUtf8(r.email, kCompanyCapacity, Utf8Column(rows, column));
        }
        // Last name first, as the list sorts.
        Copy(r.sortName, kNameCapacity, r.last[0] != 0 ? r.last : r.first);
        // The zero is copied before the loop ends, so KeyLess finds the key's end.
        for (int i = 0;; ++i) {
            r.sortKey[i] = Upper(r.sortName[i]);
            if (r.sortName[i] == 0) break;
        }
        ++recordCount;
    }
    // The statement goes first, since SQLite refuses to close a connection with statements still
    // open.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return read;
}

void PrintFirstScreen() {
    int tab = 0;
    while (tab < kTabs && tabCounts[tab] == 0) ++tab;
    if (tab == kTabs) return;
    for (int i = 0; i < tabCounts[tab] && i < kFirstScreenRows; ++i) {
        const Record& r = records[tabs[tab][i]];
        std::string line;
        for (const char16_t* c : {r.last, u" ", r.first}) {
            for (; *c != 0; ++c) line += *c < 0x80 ? static_cast<char>(*c) : '?';
        }
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plain_reader DIR\n");
        return 2;
    }
    if (!ReadContacts(std::string(argv[1]) + "/contacts.db")) return 1;
    SortTabs();
    PrintFirstScreen();
    return 0;
}
