// The contact tables and the static property tables behind the action and detail rows.
#include "store/contact_tables.h"

#include <cstring>

ContactRecord ContactTable[ContactCapacity];
std::atomic<UINT> ContactCount{0};

CategoryEntry CategoryTable[CategoryCapacity];
UINT CategoryCount = 0;

ActionListTable ActionList;
DetailLineTable DetailLines;

void ClearContactTables() {
    ContactCount.store(0, std::memory_order_relaxed);
    std::memset(ContactTable, 0, sizeof ContactTable);
    CategoryCount = 0;
    std::memset(CategoryTable, 0, sizeof CategoryTable);
}

// Store property ids: the high 16 bits name the property, the low 16 bits its type (0x001f text,
// 0x0040 date).
const DWORD ActionPropertyTable[ActionCapacity] = {
    0x0096001f,  // mobile telephone number
    0x0097001f,  // business telephone number
    0x0099001f,  // home telephone number
    0x0090001f,  // e-mail address 1
    0x0098001f,  // business telephone number 2
    0x009a001f,  // home telephone number 2
    0x0091001f,  // e-mail address 2
    0x0092001f,  // e-mail address 3
    0x00a0001f,  // company main telephone number
    0x009e001f,  // car telephone number
    0x008f001f,  // assistant's name
    0x00a1001f,  // assistant's telephone number
    0x009f001f,  // radio telephone number
};

// Slot 11's label is completed with AssistantName by whoever shows it.
const ActionSlot ActionSlotTable[ActionCapacity] = {
    // row  kind           icon  label                  short label
    {0, KindMobile, 0, u"Call Mobile", u"Mobile"}, {1, KindPhone, 1, u"Call Work", u"Work"},
    {2, KindPhone, 2, u"Call Home", u"Home"},      {0, KindMessage, 3, u"Send Text Message", u"SMS"},
    {3, KindMail, 4, u"Send e-mail", u"EM1"},      {4, KindPhone, 1, u"Call work 2", u"Work 2"},
    {5, KindPhone, 2, u"Call home 2", u"Home 2"},  {6, KindMail, 4, u"Send e-mail 2", u"EM2"},
    {7, KindMail, 4, u"Send e-mail 3", u"EM3"},    {8, KindPhone, 1, u"Call Company", u"Company"},
    {9, KindPhone, 0, u"Call car", u"Car"},        {11, KindAssistant, 0, u"Call ", u"Assistant"},
    {12, KindPhone, 0, u"Call radio", u"Radio"},
};

// Row 13 repeats row 7's property id; its text comes from the contact's categories instead. Rows 19 and
// 20 are dates and never produce a line.
const DetailProperty DetailPropertyTable[DetailLineCapacity] = {
    // property    label                  kind                    icon
    {0x0093001f, u"IM\n", DetailInstantMessaging, 0},    {0x0094001f, u"IM2\n", DetailInstantMessaging, 0},
    {0x0095001f, u"IM3\n", DetailInstantMessaging, 0},   {0x00a7001f, u"Web page\n", DetailWebPage, 1},
    {0x009d001f, u"Pager\n", DetailPlain, -1},           {0x10c0001f, u"Work address\n", DetailPlain, -1},
    {0x008c001f, u"Job title\n", DetailPlain, -1},       {0x008b001f, u"Department\n", DetailPlain, -1},
    {0x008e001f, u"Office location\n", DetailPlain, -1}, {0x10d0001f, u"Home address\n", DetailPlain, -1},
    {0x10e0001f, u"Other address\n", DetailPlain, -1},   {0x009b001f, u"Work fax\n", DetailPlain, -1},
    {0x009c001f, u"Home fax\n", DetailPlain, -1},        {0x008b001f, u"Categories\n", DetailPlain, -1},
    {0x008f001f, u"Assistant\n", DetailPlain, -1},       {0x008d001f, u"Manager's name\n", DetailPlain, -1},
    {0x00a9001f, u"Customer ID\n", DetailPlain, -1},     {0x00aa001f, u"Government ID\n", DetailPlain, -1},
    {0x00ab001f, u"Account\n", DetailPlain, -1},         {0x00f00040, u"Birthday\n", DetailPlain, -1},
    {0x00f10040, u"Anniversary\n", DetailPlain, -1},     {0x00a5001f, u"Spouse\n", DetailPlain, -1},
    {0x00a6001f, u"Children\n", DetailPlain, -1},
};
