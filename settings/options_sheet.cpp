// The options property sheet.
#include "settings/options_sheet.h"

void ShowOptionsSheet() {}
