// The device's heaps: the process heap and the local allocator.
//
// Every block remembers the heap it came from, so freeing a block to the wrong heap, freeing it twice or
// handing in a pointer that never came from here is a checked error (FALSE or the pointer back), not a crash.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

inline constexpr DWORD HEAP_ZERO_MEMORY = 0x8;
inline constexpr UINT LMEM_FIXED = 0x0;
inline constexpr UINT LMEM_ZEROINIT = 0x40;
inline constexpr UINT LPTR = 0x40;

HANDLE GetProcessHeap();
// A private heap, for code that wants blocks it can tell apart from the process heap's.
HANDLE HeapCreate(DWORD options, std::size_t initialSize, std::size_t maximumSize);
BOOL HeapDestroy(HANDLE heap);

// Null on failure (unknown heap, size too large) with ERROR_NOT_ENOUGH_MEMORY or ERROR_INVALID_HANDLE.
void* HeapAlloc(HANDLE heap, DWORD flags, std::size_t bytes);
// Keeps the contents up to the smaller size; with HEAP_ZERO_MEMORY the grown part is zero. Null on failure,
// in which case the old block stays valid.
void* HeapReAlloc(HANDLE heap, DWORD flags, void* block, std::size_t bytes);
// FALSE with ERROR_INVALID_PARAMETER for a block this heap did not hand out (or already took back).
// Freeing null succeeds.
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);
// (size_t)-1 for a block this heap does not own.
std::size_t HeapSize(HANDLE heap, DWORD flags, const void* block);

HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
// Null on success; the block itself when it was not a local block (ERROR_INVALID_HANDLE).
HLOCAL LocalFree(HLOCAL block);
// 0 for a block that is not a local block.
std::size_t LocalSize(HLOCAL block);
