// The device folder: where the device keeps everything (registry.reg, contacts.db, events.jsonl and its
// file system files/), and the mapping of device paths onto files/.
//
// Device paths use backslashes (forward slashes are accepted), are rooted at "\" (a path without a leading
// backslash is taken from the root too) and are looked up case-insensitively per component. A path with a
// ".." component, an empty name, a NUL or any symbolic link on the way is refused, so no device path ever
// reaches outside files/.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

// Names the device folder (creates it and files/ when missing). A relative path is taken from the
// working folder, so the device stays where it was named when the program changes folder.
void SetDeviceFolder(const std::string& hostPath);

// What a program means to do with the device folder it starts on.
enum class DeviceFolderUse {
    Run,   // run the device or change its store: the folder is made when missing and must be writable
    Read,  // only read it: the folder must already hold a device, and nothing is created
};
// Names the device folder (empty: the default one) and checks that it can serve `use`. On failure answers
// false with `problem` saying which folder and why ("device folder /x: not a folder"); the folder stays
// named, but nothing is created in it. A folder holds a device when it has contacts.db, registry.reg or
// files/; files/ must be a folder of its own, never a link. From then on a write past the host's file-size
// limit (ulimit -f) fails with an error the program reports, instead of killing it with SIGXFSZ.
bool OpenDeviceFolder(const std::string& hostPath, DeviceFolderUse use, std::string& problem);
// The device folder: set, or $XDG_DATA_HOME/jvk/device, or $HOME/.local/share/jvk/device.
const std::string& DeviceFolder();
// A file of the device folder itself, e.g. DeviceFolderFile("registry.reg").
std::string DeviceFolderFile(std::string_view name);
// The host folder that holds the device's file system (DeviceFolder()/files).
std::string DeviceFilesRoot();

// The host path of a device path. Each component is matched case-insensitively (ASCII) against what exists;
// a missing component ends the walk: it is spelled as given when it is the last one and mayCreateLast is
// true, otherwise the path is not found (nullopt). Refused paths give nullopt as well.
std::optional<std::string> HostPathOf(std::u16string_view devicePath, bool mayCreateLast);
// Why the last HostPathOf failed on this thread: ERROR_INVALID_NAME (refused), ERROR_PATH_NOT_FOUND or
// ERROR_FILE_NOT_FOUND (missing component).
DWORD HostPathError();
// The device path of a host path inside files/ ("\" for files/ itself); nullopt outside it.
std::optional<std::u16string> DevicePathOf(const std::string& hostPath);

// The program image: u"\\Program Files\\Jvk\\Jvk.exe" unless a program names another.
void SetProgramImagePath(std::u16string_view devicePath);
std::u16string ProgramImagePath();
// The library loader names the device paths of the modules it loaded; a module it does not know (and the
// null module) is the program image.
using ModuleNameResolver = std::optional<std::u16string> (*)(HMODULE module);
void SetModuleNameResolver(ModuleNameResolver resolver);
// Copies the module's device path; when short, cuts to capacity - 1, returns capacity and sets
// ERROR_INSUFFICIENT_BUFFER. Otherwise returns the length without the terminator.
DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD capacity);
