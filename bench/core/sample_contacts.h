// A fixed-seed address book for the benchmarks: English and Japanese names, companies, e-mail
// addresses and categories, appended to the tables the way the loader appends them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Clears the tables and appends `count` generated contacts (the same ones for the same seed).
void FillSampleContacts(UINT count, std::uint32_t seed);
