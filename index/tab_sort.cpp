// Sorting the tab lists by `ContactOrder`.
//
// The keys are made once per sort rather than twice per comparison: each record's `UpperKey` goes into
// a fixed, zero-padded slot, and keys are compared four characters at a time. A sort name holds at most
// 49 characters, so its whole key fits a slot and the comparison is exactly `ContactOrder`'s. Equal keys
// keep their records' table order, so every sort of the same records gives the same lists.
//
// Sorting every tab sorts the whole table once and ranks each record by its place; each tab is then put
// in rank order, which is the order a sort of its own by key would give.
#include "index/tab_sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "index/order.h"
#include "index/tab_index.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

namespace {

constexpr std::size_t kCharactersPerWord = sizeof(std::uint64_t) / sizeof(WCHAR);
constexpr std::size_t kKeyWords = (SortNameCapacity + kCharactersPerWord - 1) / kCharactersPerWord;
constexpr std::size_t kKeySlot = kKeyWords * kCharactersPerWord;
static_assert(SortNameCapacity <= UpperKeyCapacity);

alignas(std::uint64_t) WCHAR SortKeys[ContactCapacity][kKeySlot];
UINT ByKey[ContactCapacity];  // every position, in key order
UINT Rank[ContactCapacity];   // each position's place in ByKey
UINT Hits[ContactCapacity];   // how often a tab holds the position of each rank
// A tab shorter than the table's count divided by this is sorted rather than counted.
constexpr UINT kShortListDivisor = 16;

void MakeSortKey(UINT position) {
    WCHAR* key = SortKeys[position];
    UpperKey(key, SortNameCapacity, ContactTable[position].SortName);
    std::size_t length = 0;
    while (key[length] != 0) ++length;
    // The padding makes a shorter key's end compare below any character of a longer one.
    std::memset(key + length, 0, (kKeySlot - length) * sizeof(WCHAR));
}

std::uint64_t KeyWord(const WCHAR* key, std::size_t word) {
    std::uint64_t value;
    std::memcpy(&value, key + word * kCharactersPerWord, sizeof value);
    return value;
}

// Compares two keys by UTF-16 code unit: negative, zero or positive.
int CompareKeys(const WCHAR* x, const WCHAR* y) {
    for (std::size_t w = 0; w < kKeyWords; ++w) {
        const std::uint64_t a = KeyWord(x, w);
        const std::uint64_t b = KeyWord(y, w);
        if (a == b) continue;
        std::size_t at = w * kCharactersPerWord;
        if constexpr (std::endian::native == std::endian::little) {
            at += static_cast<std::size_t>(std::countr_zero(a ^ b)) / 16;
        } else {
            while (x[at] == y[at]) ++at;
        }
        return x[at] < y[at] ? -1 : 1;
    }
    return 0;
}

bool KeyLess(UINT a, UINT b) {
    const int order = CompareKeys(SortKeys[a], SortKeys[b]);
    return order != 0 ? order < 0 : a < b;
}

bool RankLess(UINT a, UINT b) {
    return Rank[a] < Rank[b];
}

// Puts a tab of the first `count` positions in rank order: a long list by counting its positions at
// their ranks and reading the ranks in order, a short one (or one holding a position beyond the table)
// by sorting.
void SortByRank(TabList& list, UINT count) {
    if (list.Count < 2) return;
    const bool inTable =
        std::all_of(list.Entries, list.Entries + list.Count, [count](UINT p) { return p < count; });
    if (!inTable || list.Count < count / kShortListDivisor) {
        std::sort(list.Entries, list.Entries + list.Count, RankLess);
        return;
    }
    std::fill(Hits, Hits + count, 0);
    for (UINT i = 0; i < list.Count; ++i) ++Hits[Rank[list.Entries[i]]];
    UINT at = 0;
    for (UINT r = 0; r < count; ++r) {
        for (UINT h = 0; h < Hits[r]; ++h) list.Entries[at++] = ByKey[r];
    }
}

UINT TabsInUse() {
    return Settings.ABC_TAB == CategoryTabs ? TabListCount : TabCount;
}

}  // namespace

void SortTab(UINT tab) {
    TabList& list = TabIndex[tab];
    for (UINT i = 0; i < list.Count; ++i) MakeSortKey(list.Entries[i]);
    if (list.Count > 1) std::sort(list.Entries, list.Entries + list.Count, KeyLess);
}

void SortAllTabs() {
    const UINT count = ContactCount.load(std::memory_order_relaxed);
    for (UINT p = 0; p < count; ++p) {
        MakeSortKey(p);
        ByKey[p] = p;
    }
    std::sort(ByKey, ByKey + count, KeyLess);
    for (UINT i = 0; i < count; ++i) Rank[ByKey[i]] = i;
    const UINT tabs = TabsInUse();
    for (UINT t = 0; t < tabs; ++t) SortByRank(TabIndex[t], count);
}
