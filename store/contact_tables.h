// The contact tables: every contact read from the store, every category met, and the action and detail
// rows of the one contact whose window is open.
//
// All of them are plain process-wide arrays, zero-filled at start, sized once for their limits and never
// freed. Contacts are only ever appended; a record's position in `ContactTable` is its identity, and the
// tab lists (index/tab_index.h) hold positions, never copies. The loader thread is the only writer until
// it publishes the tables; `ContactCount` is atomic because the progress dialog polls it meanwhile.
#pragma once

#include <atomic>

#include "platform/base/types.h"

// Capacities, in records or in wide characters including the terminator.
inline constexpr UINT ContactCapacity = 4100;
inline constexpr UINT CategoryCapacity = 32;
inline constexpr UINT ActionCapacity = 13;
inline constexpr UINT DetailLineCapacity = 23;

inline constexpr std::size_t DisplayNameCapacity = 50;
inline constexpr std::size_t PersonNameCapacity = 24;  // FirstName, LastName
inline constexpr std::size_t CompanyCapacity = 50;
inline constexpr std::size_t SortNameCapacity = 50;
inline constexpr std::size_t EmailCapacity = 50;
inline constexpr std::size_t CategoryNameCapacity = 50;
inline constexpr std::size_t ActionTextCapacity = 256;
inline constexpr std::size_t AssistantNameCapacity = 256;
inline constexpr std::size_t DetailTextCapacity = 1024;

// A category code is one byte of `CategoryCodes`, so every code must fit a byte and none may be 0.
static_assert(CategoryCapacity <= 255);

struct ContactRecord {
    WCHAR DisplayName[DisplayNameCapacity];
    WCHAR FirstName[PersonNameCapacity];
    WCHAR LastName[PersonNameCapacity];
    WCHAR Company[CompanyCapacity];
    WCHAR SortName[SortNameCapacity];
    WCHAR Email[EmailCapacity];
    // Codes of the contact's categories in `CategoryTable` order; ends at the first zero byte, or after
    // all 32 bytes when the contact carries 32 codes.
    BYTE CategoryCodes[CategoryCapacity];
    DWORD ItemOid;
    HBITMAP Picture;
    INT PictureWidth;
    INT PictureHeight;
    DWORD IsFavorite;
    DWORD IsRemoved;
};

struct CategoryEntry {
    UINT Code;  // 1-based, in the order names were first met; stays with its name when the table is sorted
    WCHAR Name[CategoryNameCapacity];
};

enum ActionKind : DWORD {
    KindMobile = 1,
    KindPhone = 2,
    KindMessage = 3,
    KindMail = 4,
    KindAssistant = 5,
};

struct ActionEntry {
    WCHAR Text[ActionTextCapacity];
    DWORD Kind;
    DWORD Slot;
    DWORD Icon;
};

struct ActionListTable {
    UINT ActionCount;
    ActionEntry Entries[ActionCapacity];
    WCHAR AssistantName[AssistantNameCapacity];
};

enum DetailKind : DWORD {
    DetailPlain = 0,
    DetailInstantMessaging = 1,
    DetailWebPage = 2,
};

struct DetailLine {
    WCHAR Text[DetailTextCapacity];
    DWORD Kind;
    INT Icon;
};

struct DetailLineTable {
    UINT DetailLineCount;
    DetailLine Lines[DetailLineCapacity];
};

extern ContactRecord ContactTable[ContactCapacity];
// Records in use, removed ones included. A progress counter polled by another thread: relaxed order is
// enough; the loader publishes the finished tables through its completion flag.
extern std::atomic<UINT> ContactCount;
static_assert(std::atomic<UINT>::is_always_lock_free);

extern CategoryEntry CategoryTable[CategoryCapacity];
extern UINT CategoryCount;

extern ActionListTable ActionList;
extern DetailLineTable DetailLines;

// Empties `ContactTable` and `CategoryTable` (counts to 0, every record and entry zero), as the full load
// does before it starts.
void ClearContactTables();

// The static tables that say which store properties feed `ActionList` and `DetailLines`.
struct ActionSlot {
    UINT PropertyRow;  // row of ActionPropertyTable whose value becomes the slot's Text
    DWORD Kind;
    DWORD Icon;
    const WCHAR* Label;
    const WCHAR* ShortLabel;
};

struct DetailProperty {
    DWORD PropertyId;
    const WCHAR* Label;  // ends with a line feed
    DWORD Kind;
    INT Icon;
};

inline constexpr UINT AssistantNameRow = 10;     // the ActionPropertyTable row that feeds AssistantName only
inline constexpr UINT CategoriesDetailRow = 13;  // takes its text from CategoryCodes, not from the store

extern const DWORD ActionPropertyTable[ActionCapacity];
extern const ActionSlot ActionSlotTable[ActionCapacity];
extern const DetailProperty DetailPropertyTable[DetailLineCapacity];
