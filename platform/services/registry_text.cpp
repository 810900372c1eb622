/*
 * Turns raw registry values into texts and argument vectors. QueryRegistryValue fetches type and
 * bytes, the typed queries check the type, and the parsers cut the bytes into strings without
 * relying on terminators being there. RegistryKey owns the handle that the queries read from.
 */
#include "platform/services/registry_text.h"

#include <cstring>
#include <utility>

#include "platform/base/registry.h"

namespace services {

namespace {

// Copies the bytes into aligned 16-bit units; 5 bytes give 2 units and the odd one is dropped. The
// view points into `storage`, which must outlive it.
std::u16string_view UnitsOf(std::string_view bytes, std::u16string& storage) {
    storage.resize(bytes.size() / 2);
    if (!storage.empty()) std::memcpy(storage.data(), bytes.data(), storage.size() * 2);
    return storage;
}

}  // namespace

std::vector<std::u16string> ParseMultiString(std::string_view bytes) {
    std::u16string storage;
    std::u16string_view units = UnitsOf(bytes, storage);
    std::vector<std::u16string> strings;
    while (!units.empty()) {
        const std::size_t end = units.find(u'\0');
        // An empty string ends the list: "a", "b", "", "c" gives "a" and "b".
        if (end == 0) break;
        strings.emplace_back(units.substr(0, end));
        if (end == std::u16string_view::npos) break;
        units.remove_prefix(end + 1);
    }
    return strings;
}

std::u16string ParseString(std::string_view bytes) {
    std::u16string storage;
    std::u16string_view units = UnitsOf(bytes, storage);
    // Without a terminator find gives npos, and substr then takes the whole text.
    return std::u16string(units.substr(0, units.find(u'\0')));
}

std::optional<RegistryValue> QueryRegistryValue(HKEY key, const WCHAR* name) {
    RegistryValue value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The value may grow between the two questions; ask again with the new size a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Checked on each pass, because a value that grew may have passed the limit since.
        if (size > kLargestServiceValue) return std::nullopt;
        value.bytes.resize(size);
        DWORD got = size;
        const LONG result = RegQueryValueExW(key, name, nullptr, &value.type,
                                             reinterpret_cast<BYTE*>(value.bytes.data()), &got);
        if (result == ERROR_SUCCESS) {
            // The value may also have shrunk since its size was asked, so the unused tail is cut
            // off.
            value.bytes.resize(got < size ? got : size);
            return value;
        }
        if (result != ERROR_MORE_DATA) return std::nullopt;
        // On ERROR_MORE_DATA `got` holds the size now needed, which the next pass allocates.
        size = got;
    }
    return std::nullopt;
}

std::optional<std::u16string> QueryRegistryString(HKEY key, const WCHAR* name) {
    auto value = QueryRegistryValue(key, name);
    if (!value || value->type != REG_SZ) return std::nullopt;
    return ParseString(value->bytes);
}

std::optional<std::vector<std::u16string>> QueryRegistryStrings(HKEY key, const WCHAR* name) {
    auto value = QueryRegistryValue(key, name);
    if (!value) return std::nullopt;
    if (value->type == REG_MULTI_SZ) return ParseMultiString(value->bytes);
    if (value->type == REG_SZ) {
        std::u16string text = ParseString(value->bytes);
        // An empty text gives an empty vector rather than one empty argument, so callers see
        // nothing configured.
        if (text.empty()) return std::vector<std::u16string>{};
        return std::vector<std::u16string>{std::move(text)};
    }
    return std::nullopt;
}

RegistryKey::RegistryKey(HKEY root, const WCHAR* subKey) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &opened) == ERROR_SUCCESS) key_ = opened;
}

// The source is left null, so its destructor does not close the handle a second time.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
        // The key held so far is closed before the new one is taken; the self-move test above
        // keeps that from closing the key being moved.
        if (key_ != nullptr) RegCloseKey(key_);
        key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
}

RegistryKey::~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
}

}  // namespace services
