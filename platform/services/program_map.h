// Which host program stands in for a device program: HKEY_LOCAL_MACHINE\Software\Device\Programs, one
// value a program, named by its device path (letter case and slash direction do not matter) and holding
// the host argument vector (REG_MULTI_SZ) the launcher starts it with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

inline constexpr const char16_t* kProgramsKey = u"Software\\Device\\Programs";

// The host argument vector for `devicePath`, or nullopt when none is configured (or it is empty).
std::optional<std::vector<std::u16string>> MappedProgram(std::u16string_view devicePath);

}  // namespace services
