// The resource compiler's work after reading a script: the resources' bytes (files read, strings gathered
// into the platform's string tables) and the C++ source that registers them when the program starts.
#pragma once

#include <string>
#include <vector>

#include "platform/resources/rc_script.h"

namespace rc {

struct CompiledResource {
    ResourceName type;
    ResourceName name;
    std::vector<unsigned char> bytes;
};

struct Compiled {
    std::vector<CompiledResource> resources;
    std::vector<std::string> inputs;  // the files read, for rebuild dependencies
    std::string error;
};

// Files are named relative to `folder`.
Compiled CompileScript(const Script& script, const std::string& folder);

std::string GenerateSource(const Compiled& compiled, const std::string& scriptName);

}  // namespace rc
