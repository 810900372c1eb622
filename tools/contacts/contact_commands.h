// The commands of jvk-contacts: import, export, list and count over a device's contact store.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the command line (without the program name); answers the exit status: 0 when everything asked
// was done (skipped cards and fields are reported but do not fail the run), 1 when a file or the store
// could not be used, 2 for a bad command line. With `progress` (a terminal), long imports show how far
// they are on `err`.
int RunContactTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool progress = false);
