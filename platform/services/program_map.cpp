/*
 * Finds the host argument vector configured for a device program. It walks the values of the
 * programs key and compares normalised names, because a direct query by name would miss a value
 * stored with the other slash.
 */
#include "platform/services/program_map.h"

#include "platform/base/registry.h"
#include "platform/base/wide.h"
#include "platform/services/registry_text.h"

namespace services {

namespace {

// "windows/tmail.exe" and "\Windows\TMAIL.EXE" name the same program.
std::u16string Normalised(std::u16string_view path) {
    std::u16string result;
    result.reserve(path.size() + 1);
    // A missing leading separator is added, so "windows/a.exe" becomes "\windows\a.exe".
    if (path.empty() || (path.front() != u'\\' && path.front() != u'/')) result.push_back(u'\\');
    for (char16_t c : path) result.push_back(c == u'/' ? u'\\' : WideToLower(c));
    return result;
}

}  // namespace

std::optional<std::vector<std::u16string>> MappedProgram(std::u16string_view devicePath) {
    RegistryKey programs(HKEY_LOCAL_MACHINE, kProgramsKey);
    if (!programs.Valid()) return std::nullopt;
    const std::u16string wanted = Normalised(devicePath);
    WCHAR name[1024];
    for (DWORD index = 0;; ++index) {
        // The call overwrites the length with that of the name found, so it is reset each round.
        DWORD length = std::size(name);
        const LONG result =
            RegEnumValueW(programs.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;  // longer than any device path
        if (result != ERROR_SUCCESS) return std::nullopt;
        if (Normalised(std::u16string_view(name, length)) != wanted) continue;
        auto arguments = QueryRegistryStrings(programs.Get(), name);
        // The first matching name decides; an unusable value ends the search.
        if (!arguments || arguments->empty() || arguments->front().empty()) return std::nullopt;
        return arguments;
    }
}

}  // namespace services
