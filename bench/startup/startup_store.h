// The address book the start-up benchmarks read: 4100 contacts, optionally with 640 x 480 camera photos,
// written straight into a device's contacts.db. The loader benchmark fills its stores the same way.
#pragma once

#include <string>

inline constexpr int kStartupContacts = 4100;
inline constexpr int kStartupPhotos = 1640;

// Writes `contacts` contacts, `photos` of them with a photo, into the store file at `path`; false on any
// failure of the store.
bool FillStartupStore(const std::string& path, int contacts, int photos);
