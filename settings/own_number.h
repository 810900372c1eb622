// The phone's own number, from the device's cellular telephony line.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// The number of the cellular line's address `address` (1-based) into `number` of `capacity` characters,
// cut to capacity - 1. S_OK on success; a failure result otherwise, and nothing is ever shown.
HRESULT GetOwnNumber(WCHAR* number, std::size_t capacity, DWORD address);
