// Thumbnails of picture files for the picture picker, decoded through the imaging service and kept as
// bitmaps until the folder changes.
#pragma once

#include <map>
#include <string>

#include "platform/base/types.h"

namespace shell {

class ThumbnailCache {
public:
    explicit ThumbnailCache(int box) : box_(box) {}
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // The picture scaled into the box (its aspect kept) on white, or null when the file does not decode.
    HBITMAP Get(const std::u16string& path, SIZE* size);
    void Clear();

private:
    struct Entry {
        HBITMAP bitmap = nullptr;
        SIZE size{};
    };
    int box_;
    std::map<std::u16string, Entry> entries_;
};

}  // namespace shell
