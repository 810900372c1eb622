// The table of files open in this process and the error mapping shared by the file functions.
#include "platform/base/open_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/base/device_folder.h"
#include "platform/base/files.h"
#include "platform/base/wide.h"

namespace {

// One record per successful open. The owner pointer is only compared, to find the record to
// remove, and is never dereferenced here.
struct Open {
    const void* owner;
    DWORD access;
    DWORD share;
};

// Keyed by device and inode, so different paths to one file meet under the same key. A multimap is
// needed because compatible opens of a file coexist.
struct Table {
    std::mutex mutex;
    std::multimap<std::pair<dev_t, ino_t>, Open> opens;
};

Table& Opens() {
    static Table* table = new Table;
    return *table;
}

// Sharing must hold both ways: each side's access has to be allowed by the other's share mode. If
// a file is open for reading with FILE_SHARE_READ, a second open for writing is refused, whatever
// it shares itself.
bool Compatible(DWORD access, DWORD share, const Open& other) {
    bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
    bool otherReads = other.access & GENERIC_READ, otherWrites = other.access & GENERIC_WRITE;
    if (reads && !(other.share & FILE_SHARE_READ)) return false;
    if (writes && !(other.share & FILE_SHARE_WRITE)) return false;
    if (otherReads && !(share & FILE_SHARE_READ)) return false;
    if (otherWrites && !(share & FILE_SHARE_WRITE)) return false;
    return true;
}

}  // namespace

bool RegisterOpen(const FileIdentity& file, DWORD access, DWORD share, const void* owner) {
    Table& table = Opens();
    // The check and the insertion share one lock; otherwise two conflicting opens could both pass
    // before either was recorded.
    std::lock_guard lock(table.mutex);
    auto key = std::make_pair(file.device, file.inode);
    auto [first, last] = table.opens.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (!Compatible(access, share, it->second)) return false;
    }
    table.opens.emplace(key, Open{owner, access, share});
    return true;
}

void UnregisterOpen(const FileIdentity& file, const void* owner) {
    Table& table = Opens();
    std::lock_guard lock(table.mutex);
    auto [first, last] = table.opens.equal_range(std::make_pair(file.device, file.inode));
    for (auto it = first; it != last; ++it) {
        if (it->second.owner == owner) {
            // Only one record goes per call, so an owner registered twice must unregister twice.
            // Returning at once also avoids stepping an erased iterator.
            table.opens.erase(it);
            return;
        }
    }
}

bool IsOpenInProcess(const FileIdentity& file) {
    Table& table = Opens();
    std::lock_guard lock(table.mutex);
    return table.opens.count(std::make_pair(file.device, file.inode)) != 0;
}

bool IdentityOf(const std::string& hostPath, FileIdentity& identity) {
    struct stat info;
    // lstat identifies a link as itself, not as the file it points to. On failure errno is left
    // for the caller.
    if (::lstat(hostPath.c_str(), &info) != 0) return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EEXIST: return ERROR_FILE_EXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EBUSY: return ERROR_ACCESS_DENIED;
        case ELOOP:
        case ENAMETOOLONG: return ERROR_INVALID_NAME;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        // Codes not listed are reported as access denied, so a failure never maps to success.
        default: return ERROR_ACCESS_DENIED;
    }
}

bool ResolveDevicePath(LPCWSTR devicePath, bool mayCreateLast, std::string& hostPath) {
    if (devicePath == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto path = HostPathOf(std::u16string_view(devicePath), mayCreateLast);
    if (!path) {
        SetLastError(HostPathError());
        return false;
    }
    // Written only on success; after a failure the caller's string is unchanged.
    hostPath = std::move(*path);
    return true;
}
