// Folder listings: FindFirstFileW, FindNextFileW and FindClose.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/device_folder.h"
#include "platform/base/device_path.h"
#include "platform/base/files.h"
#include "platform/base/wide.h"

namespace {

// Holds a folder listing taken in full when the search began, so files added or removed later do
// not change what the search returns. The vector is never altered after construction; only next_
// moves.
class FindObject final : public KernelObject {
public:
    explicit FindObject(std::vector<WIN32_FIND_DATAW> entries) : entries_(std::move(entries)) {}
    // The entry after the one last handed out; false after the last.
    bool Next(WIN32_FIND_DATAW& data) {
        // Reading the entry and advancing next_ happen under one lock, so two threads sharing a
        // handle get different entries.
        std::lock_guard lock(mutex_);
        if (next_ >= entries_.size()) return false;
        data = entries_[next_++];
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<WIN32_FIND_DATAW> entries_;
    std::size_t next_ = 0;
};

// 100-nanosecond intervals since 1 January 1601, as the device counts file times.
FILETIME FileTimeOf(const timespec& time) {
    // One second past the 1970 epoch becomes (1 + 11644473600) * 10000000 = 116444736010000000
    // ticks. The nanoseconds are divided by 100, dropping any remainder.
    constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600ull;
    std::uint64_t ticks = 0;
    // Times before 1970 stay at zero ticks; casting a negative tv_sec to unsigned would give a
    // huge value.
    if (time.tv_sec >= 0) {
        ticks = (static_cast<std::uint64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000ull +
                static_cast<std::uint64_t>(time.tv_nsec) / 100;
    }
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Fills `data` for a listed entry; false for entries the device does not show (links, odd names).
bool Describe(const std::string& folder, const char* name, WIN32_FIND_DATAW& data) {
    std::string_view hostName(name);
    if (hostName == "." || hostName == "..") return false;
    std::u16string deviceName = FromUtf8(hostName);
    // A name that changes on the way to UTF-16 and back is dropped, because the caller could not
    // reach the file by the name it would receive.
    if (ToUtf8(deviceName) != hostName || !SplitDevicePath(deviceName, false)) return false;
    // cFileName needs room for the terminator, so the longest name listed has MAX_PATH - 1 units.
    if (deviceName.size() >= MAX_PATH) return false;
    struct stat info;
    // lstat looks at a link itself rather than its target, which lets the type test below drop
    // links.
    if (::lstat((folder + "/" + std::string(hostName)).c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return false;
    data = {};
    if (S_ISDIR(info.st_mode)) {
        data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        data.dwFileAttributes = (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
        // The size is split into two 32-bit halves: 5368709120 bytes (0x140000000) gives high 1
        // and low 0x40000000.
        auto size = static_cast<std::uint64_t>(info.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
    }
    data.ftCreationTime = FileTimeOf(info.st_ctim);
    data.ftLastAccessTime = FileTimeOf(info.st_atim);
    data.ftLastWriteTime = FileTimeOf(info.st_mtim);
    WideCopy(data.cFileName, MAX_PATH, deviceName);
    return true;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string_view full(pattern);
    auto components = SplitDevicePath(full, true);
    if (!components || components->empty()) {
        SetLastError(components ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // Splits at the last separator of either kind: "\Docs\*.txt" gives the folder "\Docs". Without
    // a separator the folder part is empty.
    std::size_t cut = full.find_last_of(u"\\/");
    std::u16string_view folderPart = cut == std::u16string_view::npos ? u"" : full.substr(0, cut);
    auto folder = HostPathOf(folderPart, false);
    if (!folder) {
        SetLastError(HostPathError() == ERROR_INVALID_NAME ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* directory = ::opendir(folder->c_str());
    if (directory == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string& wanted = components->back();
    std::vector<WIN32_FIND_DATAW> entries;
    while (dirent* entry = ::readdir(directory)) {
        WIN32_FIND_DATAW found;
        // The name is matched first, so lstat runs only for entries that fit the pattern.
        if (MatchesPattern(entry->d_name, wanted) && Describe(*folder, entry->d_name, found)) {
            entries.push_back(found);
        }
    }
    ::closedir(directory);
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir promises no order, so sorting makes the listing repeatable.
    std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
        return WideCompare(a.cFileName, b.cFileName) < 0;
    });
    auto find = std::make_shared<FindObject>(std::move(entries));
    // The list is not empty here, so this succeeds and uses up the first entry. With three
    // entries, FindNextFileW then succeeds twice and fails on the third call.
    find->Next(*data);
    SetLastError(ERROR_SUCCESS);
    return InsertKernelObject(find);
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data) {
    auto find = LookupKernelObjectAs<FindObject>(handle);
    // The lookup has already set ERROR_INVALID_HANDLE.
    if (!find) return FALSE;
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!find->Next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // Checking the kind first keeps a handle to another sort of object from being closed here.
    if (!LookupKernelObjectAs<FindObject>(handle)) return FALSE;
    return CloseHandle(handle);
}
