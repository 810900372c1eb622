// registry.reg on disk: reading it, telling whether it changed, and saving it atomically under a lock.
// Internal to the registry.
#pragma once

#include <functional>
#include <string>

#include "platform/base/registry_file.h"

// What identifies one version of the file; a save or an edit by anyone gives a different stamp.
struct RegistryStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0, modified = 0, changed = 0;
    bool operator==(const RegistryStamp&) const = default;
};
RegistryStamp StampOfRegistryFile(const std::string& path);

struct RegistryRead {
    bool readable =
        false;  // false when the file exists but cannot be read (the caller must not save over it)
    RegistryParse parse;
    RegistryStamp stamp;
    std::string error;
    std::string raw;  // the file's bytes, kept only when it was damaged
};
// A missing file reads as an empty, readable registry.
RegistryRead ReadRegistryFile(const std::string& path);

struct RegistrySave {
    bool saved = false;
    RegistryRead before;    // the file as found under the lock
    RegistryStore written;  // what the file now holds (when saved)
    RegistryStamp stamp;
    std::string error;        // why it was not saved
    std::string damagedCopy;  // the copy kept of a damaged file, if one was made
};
// Locks the file (flock on path.lock), re-reads it, keeps a copy of it when it was damaged, lets `change`
// edit what it holds, writes a temporary file, syncs it, renames it over `path` and syncs the folder. Any
// failure leaves the existing file as it was.
RegistrySave SaveRegistryFile(const std::string& path, const std::function<void(RegistryStore&)>& change);
