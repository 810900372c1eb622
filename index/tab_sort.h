// Sorting the tab lists by `ContactOrder`.
#pragma once

#include "platform/base/types.h"

void SortTab(UINT tab);
// Every list in use: tabs 0..11 with letter-group tabs, 0..32 with category tabs.
void SortAllTabs();
