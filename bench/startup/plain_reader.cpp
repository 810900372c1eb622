// plain_reader DIR: the yardstick of Jvk's start. A plain program that reads the same contacts from
// DIR/contacts.db into fixed tables, parses each contact's categories in one pass, sorts the twelve
// letter tabs and prints the first screen of the first tab. It shares no code with Jvk.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kCapacity = 4100;
constexpr int kNameCapacity = 24;
constexpr int kCompanyCapacity = 50;
constexpr int kCategoryCapacity = 32;
constexpr int kTabs = 12;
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
    unsigned char categories[kCategoryCapacity];
    bool favourite;
    unsigned oid;
};

Record records[kCapacity];
int recordCount = 0;
char16_t categoryNames[kCategoryCapacity][kCompanyCapacity];
int categoryCount = 0;
int tabs[kTabs][kCapacity];
int tabCounts[kTabs];

void Copy(char16_t* to, int capacity, const void* from) {
    const auto* text = static_cast<const char16_t*>(from);
    int i = 0;
    for (; text != nullptr && text[i] != 0 && i < capacity - 1; ++i) to[i] = text[i];
    to[i] = 0;
}

int CategoryCode(const char16_t* name, int length) {
    for (int i = 0; i < categoryCount; ++i) {
        if (std::char_traits<char16_t>::length(categoryNames[i]) == static_cast<std::size_t>(length) &&
            std::char_traits<char16_t>::compare(categoryNames[i], name, length) == 0) {
            return i + 1;
        }
    }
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

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

int Compare(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        const char16_t x = Upper(*a), y = Upper(*b);
        if (x != y || x == 0) return x < y ? -1 : (x > y ? 1 : 0);
    }
}

void Place(int p) {
    const char16_t c = Upper(records[p].sortName[0]);
    const int tab = c >= u'A' && c <= u'Z' ? (c - u'A') / 3 : kOtherTab;
    tabs[tab][tabCounts[tab]++] = p;
    tabs[kAllTab][tabCounts[kAllTab]++] = p;
    if (records[p].favourite) tabs[kFavoritesTab][tabCounts[kFavoritesTab]++] = p;
}

bool ReadContacts(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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
        Copy(r.first, kNameCapacity, sqlite3_column_text16(rows, 1));
        Copy(r.last, kNameCapacity, sqlite3_column_text16(rows, 2));
        Copy(r.company, kCompanyCapacity, sqlite3_column_text16(rows, 3));
        ParseCategories(r, static_cast<const char16_t*>(sqlite3_column_text16(rows, 4)));
        for (int column = 5; column <= 7 && r.email[0] == 0; ++column) {
            Copy(r.email, kCompanyCapacity, sqlite3_column_text16(rows, column));
        }
        // Last name first, as the list sorts.
        Copy(r.sortName, kNameCapacity, r.last[0] != 0 ? r.last : r.first);
        ++recordCount;
    }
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
    for (int p = 0; p < recordCount; ++p) Place(p);
    for (int tab = 0; tab < kTabs; ++tab) {
        std::sort(tabs[tab], tabs[tab] + tabCounts[tab],
                  [](int a, int b) { return Compare(records[a].sortName, records[b].sortName) < 0; });
    }
    PrintFirstScreen();
    return 0;
}
