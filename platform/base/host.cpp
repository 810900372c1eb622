// Helpers over the host system.
#include "platform/base/host.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            // A signal arrived before anything was written, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        // After a short write only the rest remains: if 4 of 10 bytes were taken, the next call
        // offers 6.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& contents, std::size_t limit) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.Valid()) return false;
    struct stat info;
    // The open descriptor is examined, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd.Get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        errno = EFBIG;
        return false;
    }
    // Until here a failure leaves the caller's string alone; a later one can leave it holding part
    // of the file.
    contents.clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        if (contents.size() + static_cast<std::size_t>(got) > limit) {  // it grew while being read
            errno = EFBIG;
            return false;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
}

UniqueFd OpenOutputFile(const std::string& path) {
    // Without O_TRUNC until it is known to be a file: a pipe or device is left as it is.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
    if (!fd.Valid()) {
        if (errno == ENXIO) errno = EINVAL;  // a pipe nobody reads
        return fd;
    }
    struct stat info;
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        fd.Reset();
        errno = EINVAL;
        return fd;
    }
    if (::ftruncate(fd.Get(), 0) != 0) {
        // Reset closes the descriptor, which may change errno, so the cause is saved and put back.
        const int error = errno;
        fd.Reset();
        errno = error;
    }
    return fd;
}

bool WriteOutputFile(const std::string& path, std::string_view contents) {
    UniqueFd fd = OpenOutputFile(path);
    if (!fd.Valid() || !WriteAll(fd.Get(), contents)) return false;
    // Release gives up ownership so the destructor does not close again. The result matters
    // because some file systems report a failed write only at close.
    if (::close(fd.Release()) != 0) return false;
    return true;
}

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    // Starting at 1 skips a leading slash. For "/a/b" the prefixes are "/a" and then, once find
    // returns npos, the whole path.
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        std::string prefix = path.substr(0, at);
        // EEXIST is accepted even if the existing entry is not a folder; the final stat settles
        // that for the full path.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}
