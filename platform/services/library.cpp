// Libraries of the device: built-in ones, and shared objects opened from the device's file system.
#include "platform/services/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/device_folder.h"
#include "platform/base/wide.h"
#include "platform/services/builtin_libraries.h"

using namespace services;

namespace {

// A library name or path as long as the device allows (MAX_PATH, terminator included).
constexpr std::size_t kLongestName = 259;
// Counted in UTF-16 units, before the conversion to UTF-8.
constexpr std::size_t kLongestExportName = 1024;
// As many as a 16-bit ordinal can tell apart. It also bounds the walk through a table that lacks
// its closing null name.
constexpr std::size_t kMostOrdinals = 65536;
constexpr std::u16string_view kSystemFolder = u"\\Windows\\";

// Either `builtin` or `shared` is set, not both: the lookup of exports chooses by `builtin`, and
// only `shared` is ever closed.
struct Module {
    std::string identity;  // the built-in name, or the host file's real path
    const BuiltinLibrary* builtin = nullptr;
    void* shared = nullptr;
    int references = 0;
};

// The mutex guards both the map and `next`. A pointer from Find is good only while it is held,
// since FreeLibrary may erase the entry.
struct Modules {
    std::mutex mutex;
    std::map<std::uintptr_t, Module> byHandle;
    // Handles are never given out twice, so a freed module's handle stays refused.
    std::uintptr_t next = 0x10000000;

    // Call with the mutex held.
    Module* Find(HMODULE handle) {
        auto found = byHandle.find(reinterpret_cast<std::uintptr_t>(handle));
        return found == byHandle.end() ? nullptr : &found->second;
    }
    // A hit also takes a reference, so the caller must hand the handle out; each one needs its own
    // FreeLibrary.
    HMODULE Loaded(const std::string& identity) {
        for (auto& [handle, module] : byHandle) {
            if (module.identity == identity) {
                ++module.references;
                return reinterpret_cast<HMODULE>(handle);
            }
        }
        return nullptr;
    }
    // Sets the count to 1 whatever the caller passed. Callers look with Loaded under the same lock
    // first, or one library would get two entries. Handles are plain numbers (0x10000000, then
    // 0x10010000), not addresses to read from.
    HMODULE Insert(Module module) {
        const std::uintptr_t handle = next;
        next += 0x10000;
        module.references = 1;
        byHandle.emplace(handle, std::move(module));
        return reinterpret_cast<HMODULE>(handle);
    }
};

Modules& AllModules() {
    static Modules modules;
    return modules;
}

// The device's naming rule: a name without an extension gets ".dll"; a final full stop means "no
// extension" and is dropped.
std::u16string WithExtension(std::u16string name) {
    // Without a backslash, npos + 1 wraps to 0 and the whole name is searched. With one, a full
    // stop in a folder does not count: "\my.app\tool" becomes "\my.app\tool.dll".
    const std::size_t fileStart = name.find_last_of(u'\\') + 1;
    if (!name.empty() && name.back() == u'.') {
        name.pop_back();
    } else if (name.find(u'.', fileStart) == std::u16string::npos) {
        name += u".dll";
    }
    return name;
}

std::u16string ProgramFolder() {
    WCHAR image[kLongestName + 1];
    const DWORD length = GetModuleFileNameW(nullptr, image, std::size(image));
    // A length of 0 is a failure and one that fills the buffer a cut-off path; both leave `path`
    // empty and lead to the fixed folder below.
    std::u16string path(image, length < std::size(image) ? length : 0);
    const std::size_t slash = path.find_last_of(u'\\');
    if (slash == std::u16string::npos) return u"\\Program Files\\Jvk\\";
    return path.substr(0, slash + 1);
}

// The real host path of the first candidate that is a file in the device's file system.
std::optional<std::string> FindLibraryFile(const std::u16string& name) {
    // A name starting with a backslash is tried only as it stands. Any other is looked for beside
    // the program first, then in the system folder, so the program's own copy wins.
    std::vector<std::u16string> candidates;
    if (name.front() == u'\\') {
        candidates.push_back(name);
    } else {
        candidates.push_back(ProgramFolder() + name);
        candidates.push_back(std::u16string(kSystemFolder) + name);
    }
    for (const std::u16string& candidate : candidates) {
        auto host = HostPathOf(candidate, false);
        struct stat status {};
        if (!host || ::stat(host->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        // Links and different spellings of a path resolve to one real path, which serves as the
        // module's identity. Otherwise one file could be loaded under two handles.
        char real[PATH_MAX];
        if (::realpath(host->c_str(), real) == nullptr) continue;
        return std::string(real);
    }
    return std::nullopt;
}

HMODULE LoadBuiltin(const BuiltinLibrary* builtin) {
    Modules& modules = AllModules();
    // The identity is the table's name, not the caller's spelling, so every request for this
    // library shares one module.
    const std::string identity = ToUtf8(builtin->name);
    std::lock_guard lock(modules.mutex);
    if (HMODULE loaded = modules.Loaded(identity)) return loaded;
    return modules.Insert(Module{identity, builtin, nullptr, 0});
}

HMODULE LoadShared(const std::string& path) {
    Modules& modules = AllModules();
    {
        std::lock_guard lock(modules.mutex);
        if (HMODULE loaded = modules.Loaded(path)) return loaded;
    }
    // Outside the lock: the library's initialisers may load libraries themselves.
    void* shared = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Any failure to open gives this error, including a dependency that cannot be resolved.
    if (shared == nullptr) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    std::lock_guard lock(modules.mutex);
    // The lock was released during dlopen, so the path may have been entered meanwhile. dlopen
    // counts its opens, so closing here undoes only this thread's.
    if (HMODULE loaded = modules.Loaded(path)) {
        ::dlclose(shared);  // another thread was quicker; its module holds the same object
        return loaded;
    }
    return modules.Insert(Module{path, nullptr, shared, 0});
}

// A null `name` selects the search by ordinal. Entries without a name can be found only that way,
// and the first match wins.
FARPROC BuiltinExportOf(const BuiltinLibrary& library, const char* name, WORD ordinal) {
    for (const BuiltinExport& entry : library.exports) {
        if (name != nullptr ? (entry.name != nullptr && std::string_view(entry.name) == name)
                            : entry.ordinal == ordinal) {
            return entry.function;
        }
    }
    return nullptr;
}

FARPROC SharedExportOf(void* shared, const char* name, WORD ordinal) {
    // dlsym knows only names, so an ordinal is first turned into one through the table the library
    // exports. A library without that table has no exports by ordinal.
    if (name == nullptr) {
        const auto* table = static_cast<const LibraryOrdinal*>(::dlsym(shared, kLibraryOrdinalTableSymbol));
        for (std::size_t i = 0; table != nullptr && i < kMostOrdinals && table[i].name != nullptr; ++i) {
            if (table[i].ordinal == ordinal) {
                name = table[i].name;
                break;
            }
        }
        if (name == nullptr) return nullptr;
    }
    return reinterpret_cast<FARPROC>(::dlsym(shared, name));
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name) {
    // Measuring up to one unit past the limit tells a name of 259 units, which is accepted, from a
    // longer one, which is refused.
    const std::size_t length = name != nullptr ? WideLengthBounded(name, kLongestName + 1) : 0;
    if (length == 0 || length > kLongestName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string path(name, length);
    for (char16_t& c : path) {
        if (c == u'/') c = u'\\';
    }
    path = WithExtension(std::move(path));
    const std::u16string_view fileName = std::u16string_view(path).substr(path.find_last_of(u'\\') + 1);
    // Only names such as "." or "\dir\." end up empty, their full stop having been dropped;
    // "\dir\" has become "\dir\.dll". FindLibraryFile relies on this check when it reads the first
    // character.
    if (fileName.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Only the last part of the path is compared, so a built-in library wins over a file of that
    // name in any folder.
    if (const BuiltinLibrary* builtin = FindBuiltinLibrary(fileName)) return LoadBuiltin(builtin);
    auto file = FindLibraryFile(path);
    if (!file) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return LoadShared(*file);
}

FARPROC GetProcAddressW(HMODULE handle, LPCWSTR name) {
    // A "name" below 0x10000 is an ordinal.
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    const bool byOrdinal = value < 0x10000;
    std::string exportName;
    if (!byOrdinal) {
        const std::size_t length = WideLengthBounded(name, kLongestExportName + 1);
        if (length == 0 || length > kLongestExportName) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        exportName = ToUtf8(std::u16string_view(name, length));
    }
    // Points into `exportName`, which is declared outside the block above so that it lives until
    // the lookup is done.
    const char* wanted = byOrdinal ? nullptr : exportName.c_str();
    const WORD ordinal = static_cast<WORD>(byOrdinal ? value : 0);

    Modules& modules = AllModules();
    // Held through the lookup: FreeLibrary erases an entry under this lock before closing its
    // object, so a module found here is still open.
    std::lock_guard lock(modules.mutex);
    const Module* module = modules.Find(handle);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    FARPROC function = nullptr;
    // A null name arrives as ordinal 0 and is refused here; otherwise it could match a built-in
    // entry whose ordinal is 0.
    if (!byOrdinal || ordinal != 0) {
        function = module->builtin != nullptr ? BuiltinExportOf(*module->builtin, wanted, ordinal)
                                              : SharedExportOf(module->shared, wanted, ordinal);
    }
    if (function == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
    return function;
}

BOOL FreeLibrary(HMODULE handle) {
    void* shared = nullptr;
    {
        Modules& modules = AllModules();
        std::lock_guard lock(modules.mutex);
        Module* module = modules.Find(handle);
        if (module == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The handle stays valid until there have been as many frees as successful loads.
        if (--module->references > 0) return TRUE;
        // Copied out before the erase, which destroys the module. It is null for a built-in
        // library, which then has nothing to close.
        shared = module->shared;
        modules.byHandle.erase(reinterpret_cast<std::uintptr_t>(handle));
    }
    // Outside the lock: the library's finalisers may free libraries themselves.
    if (shared != nullptr) ::dlclose(shared);
    return TRUE;
}
