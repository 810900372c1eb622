// Arbitrary bytes as CountryCode.txt: each line through the field grammar, then the whole file through
// LoadCountryCodes on a scratch device. The table must stay within its capacity, every kept entry must
// be a terminated text that fits its slot, and loading the same file twice gives the same table.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/base/scratch_device.h"
#include "settings/country_codes.h"

namespace {

void CheckGrammar(const char* text, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = CountryCodeLineLength(text + at, size - at);
        if (length == 0 || length > CountryCodeLineLimit || length > size - at) std::abort();
        CountryCodeField fields[CountryCodeFieldsRead];
        const int count = SplitCountryCodeLine(text + at, length, fields);
        if (count < 0 || count > CountryCodeFieldsRead) std::abort();
        for (int i = 0; i < count; ++i) {
            if (fields[i].Length > length) std::abort();
        }
        at += length;
    }
}

void CheckTable() {
    if (CountryCodeCount > CountryCodeCapacity) std::abort();
    for (UINT i = 0; i < CountryCodeCount; ++i) {
        const WCHAR* prefix = CountryCodeTable.Prefix[i];
        const WCHAR* replacement = CountryCodeTable.Replacement[i];
        if (prefix[0] == 0) std::abort();  // an empty prefix would rewrite every number
        bool prefixEnds = false, replacementEnds = false;
        for (std::size_t c = 0; c < CountryCodeFieldCapacity; ++c) {
            prefixEnds = prefixEnds || prefix[c] == 0;
            replacementEnds = replacementEnds || replacement[c] == 0;
        }
        if (!prefixEnds || !replacementEnds) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchDevice device;
    static const std::string folder = device.Files("Program Files/Jvk");
    static const bool made = std::filesystem::create_directories(folder);
    (void)made;

    const char* text = reinterpret_cast<const char*>(data);
    CheckGrammar(text, size);

    std::ofstream(folder + "/CountryCode.txt", std::ios::binary | std::ios::trunc)
        .write(text, static_cast<std::streamsize>(size));
    LoadCountryCodes(nullptr);
    CheckTable();
    const UINT count = CountryCodeCount;
    static CountryCodeArrays first;
    std::memcpy(&first, &CountryCodeTable, sizeof first);
    LoadCountryCodes(nullptr);
    if (CountryCodeCount != count || std::memcmp(&first, &CountryCodeTable, sizeof first) != 0) std::abort();
    return 0;
}
