// The three pages of the options sheet: each shows its Settings fields when it is made, copies its
// controls back into them on OK and changes nothing on Cancel.
#pragma once

#include "platform/base/types.h"

INT_PTR ContactPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR MailPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CountryPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
