// LoadStringW over the string tables: resource (id / 16 + 1) of type RT_STRING holds strings id & ~15
// to id | 15, each a 16-bit length followed by that many UTF-16 units.
#include <algorithm>
#include <cstring>

#include "platform/base/wide.h"
#include "platform/resources/resources.h"

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) {
    if (!buffer || capacity < 0 || id > 0xFFFF) return 0;
    const auto block = static_cast<WORD>(id / 16 + 1);
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(block), RT_STRING);
    if (!found) return 0;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
    const std::size_t size = SizeofResource(instance, found);
    if (!bytes) return 0;
    std::size_t at = 0;
    for (UINT index = 0; index < 16; ++index) {
        if (at + 2 > size) return 0;  // a table cut short holds no more strings
        const std::size_t length = bytes[at] | (bytes[at + 1] << 8);
        at += 2;
        if (at + length * 2 > size) return 0;
        if (index == id % 16) {
            if (length == 0) return 0;
            if (capacity == 0) {
                const void* text = bytes + at;
                std::memcpy(buffer, &text, sizeof(text));  // the caller passed a pointer's room
                return static_cast<int>(length);
            }
            const std::size_t copied = std::min<std::size_t>(length, static_cast<std::size_t>(capacity) - 1);
            std::memcpy(buffer, bytes + at, copied * 2);
            buffer[copied] = 0;
            return static_cast<int>(copied);
        }
        at += length * 2;
    }
    return 0;
}
