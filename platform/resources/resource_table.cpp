// The table of registered resources and the platform's calls that find and read them.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/wide.h"
#include "platform/resources/resources.h"

namespace {

// The program's instance handle: a number that stands for the program image, never dereferenced.
const HINSTANCE kProgramInstance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x00010000));

// A type or name: a number, or a text kept in upper case so that look-ups ignore case.
struct Key {
    WORD number = 0;
    std::u16string text;
    bool operator==(const Key&) const = default;
};

Key KeyOf(LPCWSTR name) {
    Key key;
    if (IS_INTRESOURCE(name)) {
        key.number = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        return key;
    }
    const std::size_t length = WideLengthBounded(name, 256);
    std::u16string text(name, length);
    if (text.size() > 1 && text[0] == u'#' &&
        std::all_of(text.begin() + 1, text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }) &&
        text.size() <= 6) {
        const unsigned long value = std::stoul(ToUtf8(text.substr(1)));
        if (value <= 0xFFFF) {
            key.number = static_cast<WORD>(value);
            return key;
        }
    }
    for (char16_t& c : text) c = WideToUpper(c);
    key.text = std::move(text);
    return key;
}

// A resource's bytes in storage of their own, so that the program may read them as the records (and
// texts) they hold, as it does on the device.
class Bytes {
public:
    Bytes(const void* bytes, std::size_t size) : size_(size), storage_(::operator new(size > 0 ? size : 1)) {
        if (size > 0) std::memcpy(storage_.get(), bytes, size);
    }
    void* Data() const { return storage_.get(); }
    std::size_t Size() const { return size_; }

private:
    struct Release {
        void operator()(void* p) const { ::operator delete(p); }
    };
    std::size_t size_;
    std::unique_ptr<void, Release> storage_;
};

struct Entry {
    HMODULE module;
    Key type;
    Key name;
    std::shared_ptr<Bytes> bytes;
};

struct Table {
    std::mutex lock;
    std::deque<Entry> entries;  // never shrinks, so an entry's address is its handle for good
    std::vector<std::shared_ptr<Bytes>>
        replaced;  // bytes handed out before a resource was replaced stay valid
};

Table& TheTable() {
    static Table table;
    return table;
}

HMODULE Normal(HMODULE module) {
    return module ? module : kProgramInstance;
}

Entry* EntryOf(HRSRC resource) {
    Table& table = TheTable();
    for (Entry& entry : table.entries) {
        if (reinterpret_cast<HRSRC>(&entry) == resource) return &entry;
    }
    return nullptr;
}

}  // namespace

void RegisterResource(HINSTANCE module, LPCWSTR type, LPCWSTR name, const void* bytes, std::size_t size) {
    if (!type || !name || (size > 0 && !bytes)) return;
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    Entry entry{Normal(module), KeyOf(type), KeyOf(name), std::make_shared<Bytes>(bytes, size)};
    for (Entry& existing : table.entries) {
        if (existing.module == entry.module && existing.type == entry.type && existing.name == entry.name) {
            table.replaced.push_back(std::exchange(existing.bytes, entry.bytes));
            return;
        }
    }
    table.entries.push_back(std::move(entry));
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    return moduleName ? nullptr : kProgramInstance;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Key typeKey = KeyOf(type);
    const Key nameKey = KeyOf(name);
    module = Normal(module);
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    for (Entry& entry : table.entries) {
        if (entry.module == module && entry.type == typeKey && entry.name == nameKey) {
            return reinterpret_cast<HRSRC>(&entry);
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    Entry* entry = EntryOf(resource);
    if (!entry || entry->module != Normal(module)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return entry->bytes->Data();
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    Entry* entry = EntryOf(resource);
    return entry && entry->module == Normal(module) ? static_cast<DWORD>(entry->bytes->Size()) : 0;
}

LPVOID LockResource(HGLOBAL loaded) {
    return loaded;
}
