// The case-folded order of contacts and categories.
#include "index/order.h"

#include <algorithm>

#include "platform/base/wide.h"
#include "store/contact_tables.h"

void UpperKey(WCHAR* destination, std::size_t capacity, const WCHAR* source) {
    if (capacity == 0) return;
    // The smaller limit less one for the terminator: 256 gives 255, 4 gives 3. Capacity 0 has to
    // be turned away first, as the subtraction would wrap.
    const std::size_t limit = std::min(capacity, UpperKeyCapacity) - 1;
    std::size_t length = 0;
    for (; length < limit && source[length] != 0; ++length) {
        destination[length] = WideToUpper(source[length]);
    }
    destination[length] = 0;
}

int ContactOrder(UINT a, UINT b) {
    WCHAR keyA[UpperKeyCapacity];
    WCHAR keyB[UpperKeyCapacity];
    UpperKey(keyA, UpperKeyCapacity, ContactTable[a].SortName);
    UpperKey(keyB, UpperKeyCapacity, ContactTable[b].SortName);
    return WideCompare(keyA, keyB);
}

void SortCategoryTable() {
    // Keys are made once per entry, and the sort moves only indices into them.
    WCHAR keys[CategoryCapacity][CategoryNameCapacity];
    UINT order[CategoryCapacity];
    for (UINT i = 0; i < CategoryCount; ++i) {
        UpperKey(keys[i], CategoryNameCapacity, CategoryTable[i].Name);  // names hold at most 49 characters
        order[i] = i;
    }
    std::sort(order, order + CategoryCount,
              [&keys](UINT a, UINT b) { return WideCompare(keys[a], keys[b]) < 0; });
    // Gathered in a second array, since writing straight into the table would overwrite entries
    // still to be read. Category tabs go by table position, so their lists must be rebuilt after
    // this.
    CategoryEntry sorted[CategoryCapacity];
    for (UINT i = 0; i < CategoryCount; ++i) sorted[i] = CategoryTable[order[i]];
    std::copy(sorted, sorted + CategoryCount, CategoryTable);
}
