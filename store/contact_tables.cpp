// The contact tables and the static property tables behind the action and detail rows.
#include "store/contact_tables.h"

#include <cstring>

#include "platform/store/pocket_outlook.h"

ContactRecord ContactTable[ContactCapacity];
std::atomic<UINT> ContactCount{0};

CategoryEntry CategoryTable[CategoryCapacity];
UINT CategoryCount = 0;

ActionListTable ActionList;
DetailLineTable DetailLines;

namespace {
// The tables start zero-filled, so the first clear has nothing to do: it spares the start writing a few
// megabytes of zeros over pages nothing has touched yet.
bool TablesUntouched = true;
}  // namespace

void ClearContactTables() {
    ContactCount.store(0, std::memory_order_relaxed);
    CategoryCount = 0;
    if (TablesUntouched) {
        TablesUntouched = false;
        return;
    }
    std::memset(ContactTable, 0, sizeof ContactTable);
    std::memset(CategoryTable, 0, sizeof CategoryTable);
}

const DWORD ActionPropertyTable[ActionCapacity] = {
    PIMPR_MOBILE_TELEPHONE_NUMBER,
    PIMPR_BUSINESS_TELEPHONE_NUMBER,
    PIMPR_HOME_TELEPHONE_NUMBER,
    PIMPR_EMAIL1_ADDRESS,
    PIMPR_BUSINESS2_TELEPHONE_NUMBER,
    PIMPR_HOME2_TELEPHONE_NUMBER,
    PIMPR_EMAIL2_ADDRESS,
    PIMPR_EMAIL3_ADDRESS,
    PIMPR_COMPANY_TELEPHONE_NUMBER,
    PIMPR_CAR_TELEPHONE_NUMBER,
    PIMPR_ASSISTANT_NAME,
    PIMPR_ASSISTANT_TELEPHONE_NUMBER,
    PIMPR_RADIO_TELEPHONE_NUMBER,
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
    // property, label, kind, icon
    {PIMPR_IM1_ADDRESS, u"IM\n", DetailInstantMessaging, 0},
    {PIMPR_IM2_ADDRESS, u"IM2\n", DetailInstantMessaging, 0},
    {PIMPR_IM3_ADDRESS, u"IM3\n", DetailInstantMessaging, 0},
    {PIMPR_WEB_PAGE, u"Web page\n", DetailWebPage, 1},
    {PIMPR_PAGER_NUMBER, u"Pager\n", DetailPlain, -1},
    {PIMPR_BUSINESS_ADDRESS, u"Work address\n", DetailPlain, -1},
    {PIMPR_JOB_TITLE, u"Job title\n", DetailPlain, -1},
    {PIMPR_DEPARTMENT, u"Department\n", DetailPlain, -1},
    {PIMPR_OFFICE_LOCATION, u"Office location\n", DetailPlain, -1},
    {PIMPR_HOME_ADDRESS, u"Home address\n", DetailPlain, -1},
    {PIMPR_OTHER_ADDRESS, u"Other address\n", DetailPlain, -1},
    {PIMPR_BUSINESS_FAX_NUMBER, u"Work fax\n", DetailPlain, -1},
    {PIMPR_HOME_FAX_NUMBER, u"Home fax\n", DetailPlain, -1},
    {PIMPR_DEPARTMENT, u"Categories\n", DetailPlain, -1},
    {PIMPR_ASSISTANT_NAME, u"Assistant\n", DetailPlain, -1},
    {PIMPR_MANAGER, u"Manager's name\n", DetailPlain, -1},
    {PIMPR_CUSTOMERID, u"Customer ID\n", DetailPlain, -1},
    {PIMPR_GOVERNMENTID, u"Government ID\n", DetailPlain, -1},
    {PIMPR_ACCOUNT_NAME, u"Account\n", DetailPlain, -1},
    {PIMPR_BIRTHDAY, u"Birthday\n", DetailPlain, -1},
    {PIMPR_ANNIVERSARY, u"Anniversary\n", DetailPlain, -1},
    {PIMPR_SPOUSE, u"Spouse\n", DetailPlain, -1},
    {PIMPR_CHILDREN, u"Children\n", DetailPlain, -1},
};
