// Operations on files and folders by name: delete, folders, attributes, move and copy.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/device_path.h"
#include "platform/base/files.h"
#include "platform/base/host.h"
#include "platform/base/open_files.h"

namespace {

// Returns FALSE so that a caller can set the error and leave in one statement.
BOOL FailWith(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Must directly follow the failed call, before anything else can change errno.
BOOL FailWithErrno() {
    return FailWith(ErrorFromErrno(errno));
}

// A null path counts as the root, as an empty path has no components. A refused path is not the
// root.
bool IsRoot(LPCWSTR path) {
    auto components = SplitDevicePath(path ? std::u16string_view(path) : u"", false);
    return components && components->empty();
}

// The host path of a name that is about to be created: the existing folder, then the name as spelt.
bool ResolveNewName(LPCWSTR devicePath, std::string& hostPath) {
    if (!ResolveDevicePath(devicePath, true, hostPath)) return false;
    // The root resolves well but has no last name that could be created.
    if (IsRoot(devicePath)) return FailWith(ERROR_ACCESS_DENIED);
    return true;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR fileName) {
    std::string path;
    if (!ResolveDevicePath(fileName, false, path)) return FALSE;
    struct stat info;
    // lstat looks at the entry itself, so a symbolic link is not followed to its target.
    if (::lstat(path.c_str(), &info) != 0) return FailWithErrno();
    if (S_ISDIR(info.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    // The host would let an open file be unlinked, so the device's rule is enforced here. Device
    // and inode are compared, not names, so another spelling of the path makes no difference.
    if (IsOpenInProcess({info.st_dev, info.st_ino})) return FailWith(ERROR_SHARING_VIOLATION);
    if (::unlink(path.c_str()) != 0) return FailWithErrno();
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, void*) {
    std::string path;
    if (!ResolveNewName(pathName, path)) return FALSE;
    if (::mkdir(path.c_str(), 0755) != 0) {
        // For a folder the answer is ERROR_ALREADY_EXISTS, whereas CreateFileW reports an existing
        // file as ERROR_FILE_EXISTS.
        return FailWith(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno));
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
    std::string path;
    if (!ResolveDevicePath(pathName, false, path)) return FALSE;
    // The root maps to a real host folder, which rmdir would remove if it were empty.
    if (IsRoot(pathName)) return FailWith(ERROR_ACCESS_DENIED);
    if (::rmdir(path.c_str()) != 0) {
        return FailWith(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(errno));
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    std::string path;
    if (!ResolveDevicePath(fileName, false, path)) return INVALID_FILE_ATTRIBUTES;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    // Only the owner's write bit counts: mode 0644 is NORMAL, 0444 is READONLY.
    return (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// Both names are resolved first, then the source is checked for open handles and the target for
// existence, so each refusal comes before the host is changed.
BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName) {
    std::string from, to;
    if (!ResolveDevicePath(existingName, false, from)) return FALSE;
    if (IsRoot(existingName)) return FailWith(ERROR_ACCESS_DENIED);
    if (!ResolveNewName(newName, to)) return FALSE;
    FileIdentity source{}, target{};
    if (!IdentityOf(from, source)) return FailWithErrno();
    if (IsOpenInProcess(source)) return FailWith(ERROR_SHARING_VIOLATION);
    if (IdentityOf(to, target)) {
        if (!(target == source)) return FailWith(ERROR_ALREADY_EXISTS);
        // The same file under another case: rename it to the spelling asked for.
        auto components = SplitDevicePath(newName, false);
        // Resolving found the existing spelling, so the last name is put back as given:
        // ".../Docs/Note.TXT" with "\Docs\note.txt" becomes ".../Docs/note.txt". back() is valid
        // because ResolveNewName has refused the root.
        to = to.substr(0, to.rfind('/') + 1) + components->back();
        // Without this, a move onto the very same spelling would fail below, as the target exists.
        if (to == from) return TRUE;
    }
    // RENAME_NOREPLACE refuses a target that has appeared since the check above.
    int moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // Plain rename() replaces its target, so its absence is checked again first.
    if (moved != 0 && errno == EINVAL && !IdentityOf(to, target)) {
        moved = ::rename(from.c_str(), to.c_str());  // a file system without no-replace renames
    }
    if (moved != 0) return FailWith(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno));
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists) {
    std::string from, to;
    if (!ResolveDevicePath(existingName, false, from)) return FALSE;
    if (!ResolveNewName(newName, to)) return FALSE;
    // O_NONBLOCK makes the open of a pipe return at once, and the type check below then refuses
    // it.
    UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!in.Valid()) return FailWithErrno();
    struct stat info;
    if (::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    FileIdentity source{info.st_dev, info.st_ino}, target{};
    bool targetExists = IdentityOf(to, target);
    // This covers a target that is already there; O_EXCL below covers one created between this
    // check and the open.
    if (targetExists && failIfExists) return FailWith(ERROR_FILE_EXISTS);
    if (targetExists && (target == source || IsOpenInProcess(target))) {
        return FailWith(ERROR_SHARING_VIOLATION);  // never truncate a file that is being read or written
    }
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | (failIfExists ? O_EXCL : 0);
    // A new file takes the source's permission bits, less the umask. An existing target keeps its
    // own.
    UniqueFd out(::open(to.c_str(), flags, info.st_mode & 0777));
    if (!out.Valid()) return FailWith(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FailWithErrno();
        if (got == 0) break;
        if (!WriteAll(out.Get(), std::string_view(buffer, static_cast<std::size_t>(got)))) {
            // The error is taken before unlink(), which may overwrite errno.
            DWORD error = ErrorFromErrno(errno);
            ::unlink(to.c_str());  // a partial copy is worse than none
            return FailWith(error);
        }
    }
    return TRUE;
}
