// Small helpers over the host system shared by the device runtime.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Owns a POSIX file descriptor; closes it once.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Writes all of `data`, retrying on EINTR and short writes; false on error (errno set).
bool WriteAll(int fd, std::string_view data);
// Reads a whole regular file of at most `limit` bytes; false when it cannot be opened or read (errno set;
// EFBIG when larger than the limit, EINVAL when not a regular file). Never follows a final link and never
// blocks on a pipe or device put in the file's place.
bool ReadWholeFile(const std::string& path, std::string& contents, std::size_t limit = SIZE_MAX);
// Opens a host file to be written from its start (created 0644 or cut to nothing). Never blocks on a pipe
// or device put in its place and takes nothing but a regular file: invalid (errno EINVAL) otherwise.
UniqueFd OpenOutputFile(const std::string& path);
// Writes `contents` as the whole of such a file; false with errno set when it cannot.
bool WriteOutputFile(const std::string& path, std::string_view contents);
// Creates a folder and its missing parents (mode 0755); true when it exists afterwards.
bool MakeFolders(const std::string& path);
// A description of errno for messages on standard error.
std::string ErrnoText(int error);
