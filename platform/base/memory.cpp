// The device's heaps. Each heap keeps the set of blocks it handed out, which is what lets a wrong free be
// refused instead of corrupting memory.
#include "platform/base/memory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// The phone is a 32-bit device: no single block can be larger than this.
constexpr std::size_t kLargestBlock = 0x7FFFFFFF;

// Maps the address of each outstanding block to the size the caller asked for. A pointer is looked
// up here before its memory is touched, so a foreign pointer is refused without being
// dereferenced. The mutex guards the map.
class Heap {
public:
    // Blocks not yet freed go with the heap, so pointers into it are dead afterwards.
    ~Heap() {
        for (auto& [block, size] : blocks_) std::free(block);
    }

    void* Allocate(std::size_t bytes, bool zero) {
        if (bytes > kLargestBlock) return nullptr;
        // malloc(0) may return null, which would look like a failure, so an empty request gets one
        // byte. The recorded size is still 0, and that is what Size reports.
        void* block = zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
        if (block == nullptr) return nullptr;
        std::lock_guard lock(mutex_);
        blocks_[block] = bytes;
        return block;
    }

    // Null when the block is not ours or the new size cannot be had (the old block then stays as it was).
    void* Reallocate(void* block, std::size_t bytes, bool zero, bool& owned) {
        // The lock is held across realloc. Once realloc lets go of the old address, another
        // thread's Allocate may receive it, but it cannot record it until the old entry is erased
        // below.
        std::lock_guard lock(mutex_);
        auto found = blocks_.find(block);
        // Lets HeapReAlloc tell a foreign block from a lack of memory when both return null.
        owned = found != blocks_.end();
        if (!owned || bytes > kLargestBlock) return nullptr;
        std::size_t old = found->second;
        void* grown = std::realloc(block, bytes ? bytes : 1);
        // A failed realloc leaves the old block valid, so its map entry must still be in place
        // here.
        if (grown == nullptr) return nullptr;
        blocks_.erase(found);
        // Growing from 16 to 4096 bytes clears bytes 16 to 4095. Shrinking clears nothing.
        if (zero && bytes > old) std::memset(static_cast<char*>(grown) + old, 0, bytes - old);
        blocks_[grown] = bytes;
        return grown;
    }

    bool Free(void* block) {
        std::lock_guard lock(mutex_);
        auto found = blocks_.find(block);
        if (found == blocks_.end()) return false;
        blocks_.erase(found);
        std::free(block);
        return true;
    }

    bool Size(const void* block, std::size_t& size) {
        std::lock_guard lock(mutex_);
        // The const_cast only serves to form the map key; the block is not written.
        auto found = blocks_.find(const_cast<void*>(block));
        if (found == blocks_.end()) return false;
        size = found->second;
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_map<void*, std::size_t> blocks_;
};

// Heap handles live in a range of their own so that they never pass for kernel object handles.
constexpr std::uintptr_t kFirstHeapHandle = 0x40000000;
constexpr std::uintptr_t kProcessHeapHandle = kFirstHeapHandle;
constexpr std::uintptr_t kLocalHeapHandle = kFirstHeapHandle + 4;

// Maps handles to heaps. The process and local heaps exist from construction, so numbering for
// created heaps starts at kFirstHeapHandle + 8.
struct Heaps {
    std::mutex mutex;
    std::map<std::uintptr_t, std::shared_ptr<Heap>> byHandle;
    std::uintptr_t next = kFirstHeapHandle + 8;

    Heaps() {
        byHandle[kProcessHeapHandle] = std::make_shared<Heap>();
        byHandle[kLocalHeapHandle] = std::make_shared<Heap>();
    }
};

Heaps& AllHeaps() {
    static Heaps* heaps = new Heaps;  // outlives every static destructor that may still free blocks
    return *heaps;
}

// The returned pointer shares ownership, so a heap destroyed by another thread lives until the
// call using it ends. The last error is left for the caller to set.
std::shared_ptr<Heap> Find(HANDLE handle) {
    Heaps& heaps = AllHeaps();
    std::lock_guard lock(heaps.mutex);
    auto found = heaps.byHandle.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == heaps.byHandle.end()) return nullptr;
    return found->second;
}

HANDLE AsHandle(std::uintptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace

HANDLE GetProcessHeap() {
    return AsHandle(kProcessHeapHandle);
}

// The options and sizes are ignored, so a created heap has no limit of its own. Handles advance by
// 4 and are not reissued after HeapDestroy.
HANDLE HeapCreate(DWORD, std::size_t, std::size_t) {
    Heaps& heaps = AllHeaps();
    std::lock_guard lock(heaps.mutex);
    std::uintptr_t handle = heaps.next;
    heaps.next += 4;
    heaps.byHandle[handle] = std::make_shared<Heap>();
    return AsHandle(handle);
}

BOOL HeapDestroy(HANDLE heap) {
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(heap);
    Heaps& heaps = AllHeaps();
    std::lock_guard lock(heaps.mutex);
    // The two built-in heaps are tested before erase runs, so they stay in the table. The Local
    // functions depend on this, as they use the result of Find without a null check.
    if (value == kProcessHeapHandle || value == kLocalHeapHandle || heaps.byHandle.erase(value) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

void* HeapAlloc(HANDLE heap, DWORD flags, std::size_t bytes) {
    auto found = Find(heap);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* block = found->Allocate(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
    if (block == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

void* HeapReAlloc(HANDLE heap, DWORD flags, void* block, std::size_t bytes) {
    auto found = Find(heap);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool owned = false;
    void* grown = found->Reallocate(block, bytes, (flags & HEAP_ZERO_MEMORY) != 0, owned);
    if (grown == nullptr) SetLastError(owned ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return grown;
}

BOOL HeapFree(HANDLE heap, DWORD, void* block) {
    auto found = Find(heap);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The heap is checked first, so freeing null through an unknown heap handle still fails.
    if (block == nullptr) return TRUE;
    if (!found->Free(block)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

std::size_t HeapSize(HANDLE heap, DWORD, const void* block) {
    auto found = Find(heap);
    std::size_t size = 0;
    if (!found || !found->Size(block, size)) {
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return static_cast<std::size_t>(-1);
    }
    return size;
}

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    // Only LMEM_ZEROINIT (0x40) is translated, to HEAP_ZERO_MEMORY (0x8); other flags have no
    // effect.
    return HeapAlloc(AsHandle(kLocalHeapHandle), (flags & LMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0, bytes);
}

HLOCAL LocalFree(HLOCAL block) {
    if (block == nullptr) return nullptr;
    if (!Find(AsHandle(kLocalHeapHandle))->Free(block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return block;
    }
    return nullptr;
}

std::size_t LocalSize(HLOCAL block) {
    std::size_t size = 0;
    if (!Find(AsHandle(kLocalHeapHandle))->Size(block, size)) {
        SetLastError(ERROR_INVALID_HANDLE);
        // A block allocated with zero bytes also yields 0, but without setting an error.
        return 0;
    }
    return size;
}
