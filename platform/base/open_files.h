// The files this process holds open, with their access and share modes: what lets CreateFileW refuse an
// open that an earlier handle does not share, and DeleteFileW and MoveFileW refuse to touch an open file.
// Internal to the file functions.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/base/types.h"

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

// Registers an open with `access` and `share`; false (nothing registered) when it conflicts with an open
// already registered for the same file.
bool RegisterOpen(const FileIdentity& file, DWORD access, DWORD share, const void* owner);
void UnregisterOpen(const FileIdentity& file, const void* owner);
bool IsOpenInProcess(const FileIdentity& file);
// The identity of a host path, without following a final link; false when it does not exist.
bool IdentityOf(const std::string& hostPath, FileIdentity& identity);

// The device's error code for a host errno.
DWORD ErrorFromErrno(int error);
// The host path of a device path for the file functions; sets the last error when refused or missing.
bool ResolveDevicePath(LPCWSTR devicePath, bool mayCreateLast, std::string& hostPath);
