// The device folder and the mapping of device paths onto its files/ folder.
#include "platform/base/device_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "platform/base/device_path.h"
#include "platform/base/host.h"
#include "platform/base/wide.h"

namespace {

// Process-wide settings, read and written under `mutex`. An empty `folder` means none has been
// named yet, and DeviceFolder then fills in the default.
struct FolderState {
    std::mutex mutex;
    std::string folder;
    std::u16string image = u"\\Program Files\\Jvk\\Jvk.exe";
    ModuleNameResolver resolver = nullptr;
};

// Created on first use and never deleted, so it stays usable while other static objects are
// destroyed at exit.
FolderState& State() {
    static FolderState* state = new FolderState;
    return *state;
}

// Kept per thread, so a lookup on another thread cannot change the reason between HostPathOf and
// HostPathError.
thread_local DWORD lastPathError = ERROR_SUCCESS;

// XDG_DATA_HOME counts only when it is an absolute path; a relative or empty value falls through
// to HOME. With HOME unset or empty the result starts at the current folder.
std::string DefaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return std::string(data) + "/jvk/device";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != 0 ? home : ".") + "/.local/share/jvk/device";
}

// Stops at one character so that "/" stays the root: "/a//" becomes "/a", "//" becomes "/".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Taken from the working folder once, at start, so later changes of folder do not move the device.
std::string Absolute(const std::string& path) {
    // An empty path stays empty, which DeviceFolder takes as not named.
    if (path.empty() || path[0] == '/') return WithoutTrailingSlashes(path);
    char working[4096];
    if (::getcwd(working, sizeof working) == nullptr) return WithoutTrailingSlashes(path);
    std::string absolute = working;
    // The working folder may be "/", which already ends in a slash. From "/home/u", "dev/" becomes
    // "/home/u/dev".
    if (absolute.back() != '/') absolute += '/';
    return WithoutTrailingSlashes(absolute + path);
}

// Looks at the entry itself without following a link, so a dangling link still counts as present
// and can be refused by FilesProblem.
bool Entry(const std::string& path, struct stat& info) {
    return ::lstat(path.c_str(), &info) == 0;
}

// files/ must be the folder itself: a link would take every device path elsewhere on the host.
std::string FilesProblem(const std::string& files, bool mayCreate) {
    struct stat info;
    if (!Entry(files, info)) {
        // A device opened for reading may have no files/ yet, as long as contacts.db or
        // registry.reg is there.
        if (!mayCreate) return "";
        if (::mkdir(files.c_str(), 0755) == 0) return "";
        return "files/ cannot be made: " + ErrnoText(errno);
    }
    if (S_ISLNK(info.st_mode)) return "files/ is a symbolic link";
    if (!S_ISDIR(info.st_mode)) return "files/ is not a folder";
    return "";
}

// Answers an empty string when the folder can be used, otherwise the reason. The order matters:
// the folder must exist before it is tested for writing, and files/ is made inside it last. stat
// follows links, so the device folder itself may be a link, unlike files/.
std::string RunProblem(const std::string& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT) return ErrnoText(errno);
        if (!MakeFolders(folder)) return "cannot be made: " + ErrnoText(errno);
    } else if (!S_ISDIR(info.st_mode)) {
        return "not a folder";
    }
    if (::access(folder.c_str(), W_OK) != 0) return "cannot be written: " + ErrnoText(errno);
    return FilesProblem(folder + "/files", true);
}

// Creates nothing. Any one of the three entries is enough to count as a device, whatever its type;
// the type of files/ is checked afterwards.
std::string ReadProblem(const std::string& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) {
        return errno == ENOENT ? "holds no device (there is no such folder)" : ErrnoText(errno);
    }
    if (!S_ISDIR(info.st_mode)) return "not a folder";
    const bool holdsDevice = Entry(folder + "/contacts.db", info) || Entry(folder + "/registry.reg", info) ||
                             Entry(folder + "/files", info);
    if (!holdsDevice) return "holds no device";
    return FilesProblem(folder + "/files", false);
}

// The entry of `folder` whose name equals `name` case-insensitively; the exact spelling wins.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name) {
    // Trying the exact name first settles the case where a case-sensitive host holds both "a" and
    // "A". Without an exact match, the first folded match in directory order is taken.
    struct stat info;
    if (::lstat((folder + "/" + name).c_str(), &info) == 0) return name;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(directory)) {
        if (SameNameNoCase(entry->d_name, name)) {
            // Copies the name, since the entry is no longer valid once the directory is closed.
            found = entry->d_name;
            break;
        }
    }
    ::closedir(directory);
    return found;
}

// Lets each refusal in HostPathOf record its reason and return in one statement.
std::optional<std::string> Fail(DWORD error) {
    lastPathError = error;
    return std::nullopt;
}

}  // namespace

void SetDeviceFolder(const std::string& hostPath) {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    state.folder = Absolute(hostPath);
    MakeFolders(state.folder + "/files");
}

bool OpenDeviceFolder(const std::string& hostPath, DeviceFolderUse use, std::string& problem) {
    // Past the host's file-size limit a write then fails, and the program says so, instead of dying.
    std::signal(SIGXFSZ, SIG_IGN);
    // The path is copied out under the lock, and the disk checks below then run without holding
    // it.
    std::string folder;
    {
        FolderState& state = State();
        std::lock_guard lock(state.mutex);
        state.folder = Absolute(hostPath.empty() ? DefaultFolder() : hostPath);
        folder = state.folder;
    }
    const std::string why = use == DeviceFolderUse::Run ? RunProblem(folder) : ReadProblem(folder);
    if (why.empty()) return true;
    problem = "device folder " + folder + ": " + why;
    return false;
}

const std::string& DeviceFolder() {
    FolderState& state = State();
    // The mutex is not recursive, so code that already holds it must not call this or anything
    // built on it, such as DeviceFilesRoot or HostPathOf.
    std::lock_guard lock(state.mutex);
    if (state.folder.empty()) {
        state.folder = DefaultFolder();
        MakeFolders(state.folder + "/files");
    }
    return state.folder;
}

std::string DeviceFolderFile(std::string_view name) {
    return DeviceFolder() + "/" + std::string(name);
}

std::string DeviceFilesRoot() {
    return DeviceFolderFile("files");
}

// Walks down from files/ one component at a time, replacing each name by its spelling on disk.
// With "Program Files/Jvk" on the host, "\program files\jvk\New.TXT" becomes "Program
// Files/Jvk/New.TXT" if the last name may be created. The path "\" has no components and gives
// files/ itself.
std::optional<std::string> HostPathOf(std::u16string_view devicePath, bool mayCreateLast) {
    auto components = SplitDevicePath(devicePath, false);
    if (!components) return Fail(ERROR_INVALID_NAME);
    std::string path = DeviceFilesRoot();
    struct stat root;
    if (::lstat(path.c_str(), &root) != 0) return Fail(ERROR_PATH_NOT_FOUND);
    if (!S_ISDIR(root.st_mode)) return Fail(ERROR_INVALID_NAME);  // files/ itself a link: every path escapes
    for (std::size_t i = 0; i < components->size(); ++i) {
        bool last = i + 1 == components->size();
        auto entry = FindEntry(path, (*components)[i]);
        if (!entry) {
            // Only the last name may be missing. A missing folder further up is an error even when
            // creation is allowed.
            if (last && mayCreateLast) {
                lastPathError = ERROR_SUCCESS;
                return path + "/" + (*components)[i];
            }
            return Fail(last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        }
        path += "/" + *entry;
        struct stat info;
        // The entry can vanish between the lookup and this call, and then counts as missing.
        if (::lstat(path.c_str(), &info) != 0)
            return Fail(last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        if (S_ISLNK(info.st_mode)) return Fail(ERROR_INVALID_NAME);  // a link could lead outside files/
        // A file in the middle of a path cannot hold the next component.
        if (!last && !S_ISDIR(info.st_mode)) return Fail(ERROR_PATH_NOT_FOUND);
    }
    lastPathError = ERROR_SUCCESS;
    return path;
}

DWORD HostPathError() {
    return lastPathError;
}

// Works on the text alone, so the host path need not exist. With files/ at "/d/files",
// "/d/files/a/b" leaves "/a/b" and becomes "\a\b".
std::optional<std::u16string> DevicePathOf(const std::string& hostPath) {
    std::string root = DeviceFilesRoot();
    std::string path = WithoutTrailingSlashes(hostPath);
    if (path == root) return std::u16string(u"\\");
    // The character after the root must be a slash; a bare prefix test would also accept
    // "/d/filesx/y".
    if (path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/') {
        return std::nullopt;
    }
    std::string rest = path.substr(root.size());
    std::u16string device = FromUtf8(rest);
    if (ToUtf8(device) != rest) return std::nullopt;  // a host name that is not UTF-8 has no device spelling
    for (char16_t& c : device) {
        if (c == u'/') c = u'\\';
    }
    if (!SplitDevicePath(device, false)) return std::nullopt;  // "..", empty names, names the device refuses
    return device;
}

void SetProgramImagePath(std::u16string_view devicePath) {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    state.image = devicePath;
}

std::u16string ProgramImagePath() {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    return state.image;
}

void SetModuleNameResolver(ModuleNameResolver resolver) {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    state.resolver = resolver;
}

DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD capacity) {
    std::u16string name;
    // Both settings are copied under the lock and the resolver is called after it is released, so
    // a resolver may itself ask for ProgramImagePath without deadlock.
    ModuleNameResolver resolver;
    {
        FolderState& state = State();
        std::lock_guard lock(state.mutex);
        name = state.image;
        resolver = state.resolver;
    }
    if (module != nullptr && resolver != nullptr) {
        // A module the resolver does not know keeps the program image as its name.
        if (auto resolved = resolver(module)) name = *resolved;
    }
    if (buffer == nullptr || capacity == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A name that does not fit is reported by returning the capacity: with 7 units the buffer gets
    // "\Progr" and a terminator, and the answer is 7.
    if (!WideCopy(buffer, capacity, name)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return capacity;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(name.size());
}
