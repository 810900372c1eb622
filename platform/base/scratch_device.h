// A fresh device in a temporary folder, for tests: made on construction (and made the current device),
// removed with everything in it on destruction. Links inside it are removed, never followed.
#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "platform/base/device_folder.h"

class ScratchDevice {
public:
    ScratchDevice() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] != 0 ? base : "/tmp") + "/jvk-device-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
        SetDeviceFolder(folder_);
    }
    ScratchDevice(const ScratchDevice&) = delete;
    ScratchDevice& operator=(const ScratchDevice&) = delete;
    ~ScratchDevice() {
        if (folder_.empty()) return;
        ::nftw(
            folder_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }

    const std::string& Folder() const { return folder_; }
    // The host path of a file of the device's file system, spelt as given ("Program Files/Jvk/a.txt").
    std::string Files(const std::string& relative = "") const {
        return folder_ + "/files" + (relative.empty() ? "" : "/" + relative);
    }

private:
    std::string folder_;
};
