// File handles: CreateFileW and the functions over an open file.
#include "platform/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

#include "platform/base/host.h"
#include "platform/base/open_files.h"

namespace {

// The state behind one file handle. The identity names the host file in the table of open files,
// where share modes are compared. The access is what the caller asked for, which can be less than
// the descriptor allows.
class FileObject final : public KernelObject {
public:
    FileObject(UniqueFd fd, FileIdentity identity, DWORD access)
        : fd_(std::move(fd)), identity_(identity), access_(access) {}
    // The body runs before fd_ is closed, so the inode cannot be reused for another file while it
    // is still registered. It also runs for an open that RegisterOpen refused.
    ~FileObject() override { UnregisterOpen(identity_, this); }

    int Fd() const { return fd_.Get(); }
    bool CanRead() const { return access_ & GENERIC_READ; }
    bool CanWrite() const { return access_ & GENERIC_WRITE; }
    // Serialises the calls on one handle, as a file position is shared by them.
    std::mutex& Mutex() { return mutex_; }

private:
    UniqueFd fd_;
    FileIdentity identity_;
    DWORD access_;
    std::mutex mutex_;
};

// The returned pointer keeps the file open for the length of a call, even if another thread closes
// the handle meanwhile. Callers return at once on null and set no error themselves.
std::shared_ptr<FileObject> FileOf(HANDLE handle) {
    return LookupKernelObjectAs<FileObject>(handle);
}

BOOL FailWith(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Tells ResolveDevicePath whether the last name may be missing. The two dispositions left out need
// an existing file.
bool Creates(DWORD disposition) {
    return disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD, HANDLE) {
    // The dispositions are the consecutive values 1 to 5, so this range check covers them all.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path;
    if (!ResolveDevicePath(fileName, Creates(disposition), path)) return INVALID_HANDLE_VALUE;

    bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;  // a pipe put in a file's place must not block the open
    // CREATE_ALWAYS empties the file even when only reading was asked for, and ftruncate needs a
    // writable descriptor. Such an open uses O_RDWR, while CanWrite() still refuses WriteFile on
    // the handle.
    bool writes = (access & GENERIC_WRITE) || truncate;
    if (writes) {
        flags |= (access & GENERIC_READ) || !(access & GENERIC_WRITE) ? O_RDWR : O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    // O_TRUNC is not used, because it would empty the file before the share check.
    if (disposition == CREATE_NEW) flags |= O_CREAT | O_EXCL;
    if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) flags |= O_CREAT;

    FileIdentity before{};
    // Must be asked before the open, since afterwards a file just created by O_CREAT looks like
    // one that was there.
    bool existed = IdentityOf(path, before);
    UniqueFd fd(::open(path.c_str(), flags, 0644));
    if (!fd.Valid()) {
        int error = errno;
        // When the file may be created, ENOENT can only mean that its folder is missing. Otherwise
        // it is the file itself that was not found.
        SetLastError(error == ENOENT && disposition != OPEN_EXISTING && disposition != TRUNCATE_EXISTING
                         ? ERROR_PATH_NOT_FOUND
                         : ErrorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // Checks the descriptor and not the path, so it is the opened file that is judged.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);  // a folder or a device node is not a file
        return INVALID_HANDLE_VALUE;
    }
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    // Taken from the descriptor, as `before` is empty for a file that this call created.
    FileIdentity identity{info.st_dev, info.st_ino};
    // The object now owns the descriptor, so each early return below closes the file and
    // unregisters it.
    auto file = std::make_shared<FileObject>(std::move(fd), identity, access);
    // The share check comes before any truncation, so a refused open changes nothing.
    if (!RegisterOpen(identity, access, shareMode, file.get())) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    if (truncate && info.st_size != 0 && ::ftruncate(file->Fd(), 0) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = InsertKernelObject(file);
    // A successful open also sets the last error: callers learn from ERROR_ALREADY_EXISTS that the
    // file was there before.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return handle;
}

// Reads until the buffer is full or the file ends. The count is zeroed first, so it is also valid
// when the handle is refused.
BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void*) {
    if (bytesRead != nullptr) *bytesRead = 0;
    auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!file->CanRead()) return FailWith(ERROR_ACCESS_DENIED);
    if (buffer == nullptr && bytesToRead != 0) return FailWith(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(file->Mutex());
    DWORD total = 0;
    while (total < bytesToRead) {
        // The host may return less than asked: if 4 of 10 bytes come first, the next turn asks for
        // 6 at offset 4.
        ssize_t got = ::read(file->Fd(), static_cast<char*>(buffer) + total, bytesToRead - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            // The bytes read before the error are reported, as the file position has moved past
            // them.
            if (bytesRead != nullptr) *bytesRead = total;
            return FailWith(ErrorFromErrno(errno));
        }
        if (got == 0) break;
        total += static_cast<DWORD>(got);
    }
    if (bytesRead != nullptr) *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void*) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!file->CanWrite()) return FailWith(ERROR_ACCESS_DENIED);
    if (buffer == nullptr && bytesToWrite != 0) return FailWith(ERROR_INVALID_PARAMETER);
    // Held over the whole loop, so that two calls on one handle cannot mix their pieces.
    std::lock_guard lock(file->Mutex());
    DWORD total = 0;
    while (total < bytesToWrite) {
        ssize_t put = ::write(file->Fd(), static_cast<const char*>(buffer) + total, bytesToWrite - total);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (bytesWritten != nullptr) *bytesWritten = total;
            return FailWith(ErrorFromErrno(errno));
        }
        total += static_cast<DWORD>(put);
    }
    if (bytesWritten != nullptr) *bytesWritten = total;
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
    auto file = FileOf(handle);
    struct stat info;
    if (!file) return INVALID_FILE_SIZE;
    if (::fstat(file->Fd(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(info.st_size);
    // A size of 5 GiB, 0x140000000, gives 1 here and returns 0x40000000.
    if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);  // a size whose low part is 0xFFFFFFFF is told apart by the last error
    return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    auto file = FileOf(handle);
    if (!file) return INVALID_SET_FILE_POINTER;
    // Without a high part, the distance is a signed 32-bit number and is sign-extended.
    std::int64_t move = distance;
    if (distanceHigh != nullptr) {
        // With a high part, the two halves form one signed 64-bit number and the low half carries
        // no sign. High -1 with low -20 is -20, but high 0 with low -1 is 4294967295.
        move =
            static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                      static_cast<DWORD>(distance));
    }
    int whence = moveMethod == FILE_BEGIN     ? SEEK_SET
                 : moveMethod == FILE_CURRENT ? SEEK_CUR
                 : moveMethod == FILE_END     ? SEEK_END
                                              : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    std::lock_guard lock(file->Mutex());
    off_t base = 0;
    // Seeking by 0 reads the position without changing it.
    if (whence == SEEK_CUR) base = ::lseek(file->Fd(), 0, SEEK_CUR);
    if (whence == SEEK_END) {
        struct stat info;
        base = ::fstat(file->Fd(), &info) == 0 ? info.st_size : -1;
    }
    // From position 10, a move of -20 is refused here and the position stays at 10.
    if (base < 0 || (move < 0 && base < -move)) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Compares by subtraction, because base + move could itself overflow.
    if (move > 0 && base > INT64_MAX - move) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t target = base + move;
    // A target past the end is allowed; the file grows only when something is written there or
    // SetEndOfFile is called.
    if (::lseek(file->Fd(), target, SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
    // A valid low part can equal INVALID_SET_FILE_POINTER, and the cleared error tells the two
    // apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

BOOL SetEndOfFile(HANDLE handle) {
    auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!file->CanWrite()) return FailWith(ERROR_ACCESS_DENIED);
    std::lock_guard lock(file->Mutex());
    off_t at = ::lseek(file->Fd(), 0, SEEK_CUR);
    // Cuts the file at the current position, or extends it with zeros when the position lies past
    // the end.
    if (at < 0 || ::ftruncate(file->Fd(), at) != 0) return FailWith(ErrorFromErrno(errno));
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
    auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!file->CanWrite()) return FailWith(ERROR_ACCESS_DENIED);
    // No lock is taken, since fsync neither uses nor moves the file position.
    if (::fsync(file->Fd()) != 0) return FailWith(ErrorFromErrno(errno));
    return TRUE;
}
