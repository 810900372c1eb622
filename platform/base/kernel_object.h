// The table of kernel objects (files, threads, events, find handles) behind every HANDLE.
//
// Internal to the device runtime. A HANDLE is an opaque number issued by this table, never the object's
// address, so a stale, closed or foreign handle is recognised and refused (ERROR_INVALID_HANDLE) instead of
// being dereferenced. An object lives as long as a handle or a running user (a thread) holds it.
#pragma once

#include <memory>

#include "platform/base/types.h"

struct KernelObject {
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;

    // Waitable objects (threads, events) answer these; others are not waitable.
    virtual bool Waitable() const { return false; }
    // Blocks until signalled or `milliseconds` (INFINITE = 0xFFFFFFFF) of real time pass; true when
    // signalled. Auto-reset objects are consumed by a successful wait.
    virtual bool Wait(DWORD milliseconds);
};

// Registers an object and returns its new handle (never null, never INVALID_HANDLE_VALUE).
HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null (and ERROR_INVALID_HANDLE) for a handle that is not open.
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle);
// The object, cast to the kind asked for; null (ERROR_INVALID_HANDLE) when the handle is of another kind.
template <typename T>
std::shared_ptr<T> LookupKernelObjectAs(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(LookupKernelObject(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Closes any kernel object handle. FALSE with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);
