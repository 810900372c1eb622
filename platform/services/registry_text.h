// Reading the device settings the services keep in the registry: texts and argument vectors.
//
// The values are outside input: any type, any length, any bytes. What cannot be read as asked reads as
// missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace services {

// The largest value the services read, in bytes; a larger one reads as missing.
inline constexpr DWORD kLargestServiceValue = 64 * 1024;

// The strings of REG_MULTI_SZ data: split at each terminator, ending at an empty string or at the end of
// the data (a last string without its terminator still counts; an odd last byte does not).
std::vector<std::u16string> ParseMultiString(std::string_view bytes);
// REG_SZ data: up to its terminator or the end of the data.
std::u16string ParseString(std::string_view bytes);

// A value's type and bytes, or nullopt when it is missing or larger than kLargestServiceValue.
struct RegistryValue {
    DWORD type = 0;
    std::string bytes;
};
std::optional<RegistryValue> QueryRegistryValue(HKEY key, const WCHAR* name);

// A REG_SZ value, or nullopt when missing or of another type.
std::optional<std::u16string> QueryRegistryString(HKEY key, const WCHAR* name);
// A REG_MULTI_SZ value (a REG_SZ value gives one string), or nullopt when missing or of another type.
std::optional<std::vector<std::u16string>> QueryRegistryStrings(HKEY key, const WCHAR* name);

// An open registry key, closed when it goes.
class RegistryKey {
public:
    RegistryKey() = default;
    // Opens `subKey` of `root` for reading; Valid() tells whether it opened.
    RegistryKey(HKEY root, const WCHAR* subKey);
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    bool Valid() const { return key_ != nullptr; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace services
