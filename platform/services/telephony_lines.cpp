/*
 * Reads the configured telephone lines out of the registry. ReadTelephonyLines enumerates the
 * subkeys, keeps those whose names LineNumberOf accepts, and puts them in number order without
 * duplicates. Only then does ReadLine open each remaining subkey for its name and addresses, so
 * subkeys that are dropped on the way are not opened at all.
 */
#include "platform/services/telephony_lines.h"

#include <algorithm>
#include <optional>

#include "platform/base/registry.h"
#include "platform/services/registry_text.h"

namespace services {

namespace {

// Up to nine digits, so that the number always fits.
std::optional<unsigned> LineNumberOf(std::u16string_view name) {
    if (name.empty() || name.size() > 9) return std::nullopt;
    unsigned number = 0;
    for (char16_t c : name) {
        if (c < u'0' || c > u'9') return std::nullopt;
        // Leading zeros add nothing: "042" goes through 0 and 4 to 42.
        number = number * 10 + static_cast<unsigned>(c - u'0');
    }
    return number;
}

// A subkey that cannot be opened, or that lacks its values, still yields a line, with an empty
// name and one empty address.
TelephonyLine ReadLine(HKEY lines, const WCHAR* subKey) {
    TelephonyLine line;
    RegistryKey key(lines, subKey);
    if (key.Valid()) {
        line.name = QueryRegistryString(key.Get(), u"Name").value_or(std::u16string{});
        line.addresses =
            QueryRegistryStrings(key.Get(), u"Addresses").value_or(std::vector<std::u16string>{});
    }
    if (line.addresses.empty()) line.addresses.emplace_back();
    return line;
}

}  // namespace

std::vector<TelephonyLine> ReadTelephonyLines() {
    RegistryKey lines(HKEY_LOCAL_MACHINE, kTelephonyLinesKey);
    if (!lines.Valid()) return {};

    struct Numbered {
        unsigned number;
        std::u16string subKey;
    };
    std::vector<Numbered> found;
    WCHAR name[32];
    for (DWORD index = 0;; ++index) {
        // The call overwrites length with the characters copied, so it is set again for each
        // subkey. The 32 units leave room for 31 characters and the terminator.
        DWORD length = std::size(name);
        const LONG result =
            RegEnumKeyExW(lines.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;  // too long to be a line number
        if (result != ERROR_SUCCESS) break;
        if (auto number = LineNumberOf(std::u16string_view(name, length))) found.push_back({*number, name});
    }
    // "1" and "01" name the same line; the first in name order is kept.
    std::stable_sort(found.begin(), found.end(),
                     [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Numbered& a, const Numbered& b) { return a.number == b.number; }),
                found.end());
    if (found.size() > kMostTelephonyLines) found.resize(kMostTelephonyLines);

    std::vector<TelephonyLine> result;
    result.reserve(found.size());
    for (const Numbered& line : found) result.push_back(ReadLine(lines.Get(), line.subKey.c_str()));
    return result;
}

}  // namespace services
