// Atomic, locked saves of registry.reg. The order (lock, re-read, temporary file, fsync, rename, fsync of
// the folder, unlock) is what makes a crash at any moment leave either the old or the new file, and what
// keeps two processes from losing each other's keys.
#include "platform/base/registry_disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/host.h"

namespace {

// Far beyond any real registry; a larger file is refused rather than read into memory.
constexpr std::size_t kLargestRegistryFile = 64 << 20;

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `contents` to a new file that did not exist before; false when it could not be written whole.
bool WriteNewFile(const std::string& path, const std::string& contents, bool exclusive, std::string& error) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (exclusive ? O_EXCL : O_TRUNC);
    UniqueFd fd(::open(path.c_str(), flags, 0644));
    if (!fd.Valid()) {
        error = ErrnoText(errno);
        return false;
    }
    if (!WriteAll(fd.Get(), contents) || ::fsync(fd.Get()) != 0) {
        error = ErrnoText(errno);
        fd.Reset();
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// Keeps the damaged file as path.damaged, or .damaged.1, .2 ... when earlier copies exist.
bool KeepDamagedCopy(const std::string& path, const std::string& contents, std::string& copy,
                     std::string& error) {
    for (int n = 0; n < 1000; ++n) {
        copy = path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        if (WriteNewFile(copy, contents, true, error)) return true;
        if (errno != EEXIST) return false;
    }
    error = "too many earlier copies";
    return false;
}

}  // namespace

RegistryStamp StampOfRegistryFile(const std::string& path) {
    struct stat info;
    RegistryStamp stamp;
    if (::lstat(path.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<unsigned long long>(info.st_size);
    stamp.modified = static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull +
                     static_cast<unsigned long long>(info.st_mtim.tv_nsec);
    stamp.changed = static_cast<unsigned long long>(info.st_ctim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(info.st_ctim.tv_nsec);
    return stamp;
}

RegistryRead ReadRegistryFile(const std::string& path) {
    RegistryRead read;
    read.stamp = StampOfRegistryFile(path);
    std::string contents;
    if (!ReadWholeFile(path, contents, kLargestRegistryFile)) {
        if (errno == ENOENT) {
            read.readable = true;
            read.stamp = {};
        } else {
            read.error = ErrnoText(errno);
        }
        return read;
    }
    read.readable = true;
    read.parse = ParseRegistryText(contents);
    if (!read.parse.badLines.empty()) read.raw = std::move(contents);
    return read;
}

RegistrySave SaveRegistryFile(const std::string& path, const std::function<void(RegistryStore&)>& change) {
    RegistrySave save;
    UniqueFd lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!lock.Valid()) {
        save.error = "cannot create its lock file: " + ErrnoText(errno);
        return save;
    }
    while (::flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            save.error = "cannot lock it: " + ErrnoText(errno);
            return save;
        }
    }
    save.before = ReadRegistryFile(path);
    if (!save.before.readable) {
        save.error = "cannot read it: " + save.before.error;
        return save;
    }
    if (!save.before.parse.badLines.empty()) {
        if (!KeepDamagedCopy(path, save.before.raw, save.damagedCopy, save.error)) {
            save.error = "cannot keep a copy of the damaged file: " + save.error;
            return save;
        }
    }
    save.written = save.before.parse.store;
    change(save.written);
    std::string temporary = path + ".tmp";
    if (!WriteNewFile(temporary, FormatRegistryText(save.written), false, save.error)) {
        save.error = "cannot write " + temporary + ": " + save.error;
        return save;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        save.error = "cannot replace it: " + ErrnoText(errno);
        ::unlink(temporary.c_str());
        return save;
    }
    UniqueFd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid()) ::fsync(folder.Get());  // the rename itself is durable only once the folder is
    save.stamp = StampOfRegistryFile(path);
    save.saved = true;
    return save;
}
