// Starting host programs for the device's services, with an argument vector and never through a shell, and
// reaping them when they end.
#pragma once

#include <string>
#include <vector>

namespace services {

// How the program (arguments[0]) is found.
enum class ProgramLookup {
    ExactPath,   // a path, used as it is
    SearchPath,  // a name without a slash is looked up in the host's PATH
};

// Starts arguments[0] with `arguments`, standard input from /dev/null, in `workingFolder` when it is not
// empty. Returns 0 when the program runs, otherwise the errno of the failure (ENOENT, EACCES, ENOEXEC, ...).
int StartHostProgram(const std::vector<std::string>& arguments, ProgramLookup lookup,
                     const std::string& workingFolder = {});

// Blocks until every program started here has ended.
void WaitForHostPrograms();

}  // namespace services
