// The handle table. Handles are numbers issued once and never reused, so a stale handle cannot name a
// newer object.
#include "platform/base/kernel_object.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    std::uintptr_t next = 0x1000;
};

Table& Objects() {
    static Table* table = new Table;  // detached threads may still close handles while statics go away
    return *table;
}

}  // namespace

bool KernelObject::Wait(DWORD) {
    return false;
}

HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object) {
    Table& table = Objects();
    std::lock_guard lock(table.mutex);
    std::uintptr_t handle = table.next;
    table.next += 4;
    table.objects.emplace(handle, std::move(object));
    return reinterpret_cast<HANDLE>(handle);
}

std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle) {
    Table& table = Objects();
    std::lock_guard lock(table.mutex);
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second;
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> object;  // released outside the lock: its destructor may close files
    {
        Table& table = Objects();
        std::lock_guard lock(table.mutex);
        auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(found->second);
        table.objects.erase(found);
    }
    return TRUE;
}
