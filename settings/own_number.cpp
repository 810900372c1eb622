// The phone's own number.
#include "settings/own_number.h"

HRESULT GetOwnNumber(WCHAR* number, std::size_t capacity, DWORD) {
    if (number != nullptr && capacity > 0) number[0] = 0;
    return E_FAIL;
}
