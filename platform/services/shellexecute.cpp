// The shell's program launcher: device program path -> host argument vector -> a child process.
#include "platform/services/shellexecute.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/device_folder.h"
#include "platform/base/events.h"
#include "platform/base/wide.h"
#include "platform/services/command_line.h"
#include "platform/services/host_process.h"
#include "platform/services/program_map.h"

using namespace services;

namespace {

// The two ways a caller learns of one failure: the last error and the hInstApp value, kept
// together so that they match.
struct Failure {
    DWORD error;
    INT_PTR hInstApp;
};

// Maps the errno of a failed start to the shell's codes. Anything not listed, such as EACCES for a
// file without execute permission, reads as access denied.
Failure FailureOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return {ERROR_FILE_NOT_FOUND, SE_ERR_FNF};
        case ENOEXEC: return {ERROR_BAD_FORMAT, static_cast<INT_PTR>(ERROR_BAD_FORMAT)};
        case ENOMEM:
        case EAGAIN: return {ERROR_NOT_ENOUGH_MEMORY, SE_ERR_OOM};
        default: return {ERROR_ACCESS_DENIED, SE_ERR_ACCESSDENIED};
    }
}

BOOL Fail(SHELLEXECUTEINFO* info, Failure failure) {
    info->hInstApp = reinterpret_cast<HINSTANCE>(failure.hInstApp);
    SetLastError(failure.error);
    return FALSE;
}

// A terminated text of at most kShellExecuteMaxText characters; null reads as empty.
std::optional<std::u16string_view> BoundedText(LPCWSTR text) {
    if (text == nullptr) return std::u16string_view{};
    // The scan stops one past the limit, so 32767 characters pass, while 32768 or more give a
    // larger length and are refused without reading on.
    const std::size_t length = WideLengthBounded(text, kShellExecuteMaxText + 1);
    if (length > kShellExecuteMaxText) return std::nullopt;
    return std::u16string_view(text, length);
}

bool IsOpenVerb(std::u16string_view verb) {
    return verb.empty() || WideEqualNoCase(verb, u"open");
}

// stat follows symbolic links, so a link to a regular file counts. Execute permission is not
// looked at here; the start itself reports it.
bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// What to start: the host program first, then its arguments, and how that program is to be looked
// up.
struct Launch {
    std::vector<std::u16string> arguments;
    ProgramLookup lookup = ProgramLookup::ExactPath;
};

// A mapped host program first, then a program file in the device's file system.
std::optional<Launch> Resolve(std::u16string_view program) {
    // A mapping wins over a file at the same device path. It uses SearchPath, while a device file
    // is started by the exact path found for it.
    if (auto mapped = MappedProgram(program)) return Launch{std::move(*mapped), ProgramLookup::SearchPath};
    if (program.empty()) return std::nullopt;
    auto host = HostPathOf(program, false);
    if (!host || !IsRegularFile(*host)) return std::nullopt;
    return Launch{{FromUtf8(*host)}, ProgramLookup::ExactPath};
}

void LogLaunch(std::u16string_view program, std::u16string_view parameters,
               const std::vector<std::u16string>& arguments, bool started) {
    Event("launch")
        .Add("program", program)
        .Add("parameters", parameters)
        .Add("argv", arguments)
        .Add("started", started)
        .Write();
}

}  // namespace

// Goes from checking the record to resolving the program, splitting the parameters, starting and
// logging. A record refused for its size or its texts is not logged; after that point each outcome
// writes one event.
BOOL ShellExecuteExW(SHELLEXECUTEINFO* info) {
    if (info == nullptr || info->cbSize != kSHELLEXECUTEINFOSize) {
        // hInstApp is left alone here, since a record of the wrong size cannot be relied on to
        // have that field.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hProcess = nullptr;
    const auto program = BoundedText(info->lpFile);
    const auto parameters = BoundedText(info->lpParameters);
    const auto verb = BoundedText(info->lpVerb);
    const auto directory = BoundedText(info->lpDirectory);
    // lpFile is tested by itself because BoundedText reads null as empty, which is fine for the
    // other three.
    if (info->lpFile == nullptr || !program || !parameters || !verb || !directory) {
        return Fail(info, {ERROR_INVALID_PARAMETER, SE_ERR_FNF});
    }

    std::optional<Launch> launch;
    // This starting value also means that no check has failed yet: a bad verb or folder replaces
    // it, and the program is then not resolved. Neither of those checks may report
    // ERROR_FILE_NOT_FOUND, or the launch would go ahead.
    Failure failure{ERROR_FILE_NOT_FOUND, SE_ERR_FNF};
    std::string workingFolder;
    if (!IsOpenVerb(*verb)) {
        failure = {ERROR_NOT_SUPPORTED, SE_ERR_NOASSOC};
    } else if (!directory->empty()) {
        auto host = HostPathOf(*directory, false);
        if (host && IsFolder(*host)) {
            workingFolder = *host;
        } else {
            failure = {ERROR_PATH_NOT_FOUND, SE_ERR_PNF};
        }
    }
    if (failure.error == ERROR_FILE_NOT_FOUND) launch = Resolve(*program);

    if (!launch) {
        LogLaunch(*program, *parameters, {}, false);
        return Fail(info, failure);
    }
    // The caller's parameters go after the mapped prefix: a mapping of "mail", "--compose" with
    // "-to x" gives "mail", "--compose", "-to", "x".
    for (std::u16string& argument : SplitCommandLine(*parameters))
        launch->arguments.push_back(std::move(argument));
    std::vector<std::string> hostArguments;
    hostArguments.reserve(launch->arguments.size());
    for (const std::u16string& argument : launch->arguments) hostArguments.push_back(ToUtf8(argument));

    const int result = StartHostProgram(hostArguments, launch->lookup, workingFolder);
    // Logged after the start, so that the event can tell whether it worked.
    LogLaunch(*program, *parameters, launch->arguments, result == 0);
    if (result != 0) return Fail(info, FailureOfErrno(result));
    info->hInstApp = reinterpret_cast<HINSTANCE>(kShellExecuteSucceeded);
    return TRUE;
}

void WaitForLaunchedPrograms() {
    WaitForHostPrograms();
}
