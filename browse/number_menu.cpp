// The direct-dial menu.
#include "browse/number_menu.h"

void ShowNumberMenu(bool) {}

bool HasCountryNames() {
    return false;
}
