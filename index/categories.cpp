// Category lists and category look-ups.
#include "index/categories.h"

#include <cstring>

#include "index/names.h"
#include "platform/base/wide.h"
#include "store/contact_tables.h"

namespace {

// Calls `onName` with each name of the list, cut to what the table keeps; stops early when it returns
// true. A comma ends a name; spaces before a name are not part of it; empty names are passed over.
template <typename OnName>
bool ForEachCategoryName(const WCHAR* list, OnName onName) {
    if (list == nullptr) return false;
    WCHAR name[CategoryNameCapacity];
    std::size_t length = 0;
    bool started = false;  // a name has begun (it may be longer than what is kept)
    for (const WCHAR* c = list;; ++c) {
        if (*c == u',' || *c == 0) {
            if (started) {
                name[length] = 0;
                if (onName(static_cast<const WCHAR*>(name))) return true;
            }
            if (*c == 0) return false;
            length = 0;
            started = false;
        } else if (*c == u' ' && !started) {
            continue;
        } else {
            started = true;
            if (length < CategoryNameCapacity - 1) name[length++] = *c;
        }
    }
}

// Position of the entry named `name`, appending it when it is new and the table has room; -1 when the
// table is full and the name is not in it.
int RecordCategory(const WCHAR* name) {
    for (UINT j = 0; j < CategoryCount; ++j) {
        if (WideEqual(CategoryTable[j].Name, name)) return static_cast<int>(j);
    }
    if (CategoryCount >= CategoryCapacity) return -1;
    CategoryEntry& entry = CategoryTable[CategoryCount];
    CutCopy(entry.Name, CategoryNameCapacity, name);
    entry.Code = CategoryCount + 1;
    return static_cast<int>(CategoryCount++);
}

}  // namespace

bool ScanCategoryList(const WCHAR* list, const WCHAR* target) {
    WCHAR cutTarget[CategoryNameCapacity];
    CutCopy(cutTarget, CategoryNameCapacity, target);
    return ForEachCategoryName(list, [&cutTarget](const WCHAR* name) {
        RecordCategory(name);
        return WideEqual(name, cutTarget);
    });
}

// One pass over the list records every name and notes which entries it names; the codes are then
// collected in table order, which is what one scan per entry would give.
void ParseCategoryList(const WCHAR* list, UINT position) {
    ContactRecord& record = ContactTable[position];
    std::memset(record.CategoryCodes, 0, sizeof record.CategoryCodes);
    bool named[CategoryCapacity] = {};
    bool favorite = false;
    ForEachCategoryName(list, [&](const WCHAR* name) {
        const int entry = RecordCategory(name);
        if (entry >= 0) named[entry] = true;
        if (WideEqual(name, FavoritesCategory)) favorite = true;
        return false;
    });
    UINT collected = 0;
    for (UINT j = 0; j < CategoryCount && collected < CategoryCapacity; ++j) {
        if (named[j]) record.CategoryCodes[collected++] = static_cast<BYTE>(CategoryTable[j].Code);
    }
    record.IsFavorite = favorite ? 1 : 0;
}

UINT CategoryCodeOf(const WCHAR* name) {
    if (name == nullptr || name[0] == 0) return 0;
    WCHAR cutName[CategoryNameCapacity];
    CutCopy(cutName, CategoryNameCapacity, name);
    for (UINT j = 0; j < CategoryCount; ++j) {
        if (WideEqual(CategoryTable[j].Name, cutName)) return CategoryTable[j].Code;
    }
    return 0;
}

void CategoryNamesOf(DWORD oid, WCHAR* destination, std::size_t capacity) {
    if (capacity == 0) return;
    destination[0] = 0;
    const ContactRecord* record = nullptr;
    for (UINT p = ContactCount.load(std::memory_order_relaxed); p > 0; --p) {
        if (ContactTable[p - 1].ItemOid == oid) {
            record = &ContactTable[p - 1];
            break;
        }
    }
    if (record == nullptr) return;
    for (UINT i = 0; i < CategoryCapacity && record->CategoryCodes[i] != 0; ++i) {
        for (UINT j = 0; j < CategoryCount; ++j) {
            if (CategoryTable[j].Code != record->CategoryCodes[i]) continue;
            if (destination[0] != 0) WideAppend(destination, capacity, u", ");
            WideAppend(destination, capacity, CategoryTable[j].Name);
        }
    }
}
