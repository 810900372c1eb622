// Arbitrary bytes as registry.reg. Whatever the reader keeps, writing it out and reading that back must
// give exactly the same keys and values with no bad line, and writing again must give the same text.
// The bytes then go through the device's own file reader and a key open, which must agree with the
// text reader.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/base/registry.h"
#include "platform/base/registry_disk.h"
#include "platform/base/registry_file.h"
#include "platform/base/scratch_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RegistryParse parsed = ParseRegistryText(text);
    if (parsed.badLines.size() > size + 1) std::abort();

    const std::string written = FormatRegistryText(parsed.store);
    const RegistryParse again = ParseRegistryText(written);
    if (!again.badLines.empty()) std::abort();
    if (!(again.store == parsed.store)) std::abort();
    if (FormatRegistryText(again.store) != written) std::abort();

    static ScratchDevice device;
    const std::string path = device.Folder() + "/registry.reg";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(size));
    const RegistryRead read = ReadRegistryFile(path);
    if (!read.readable || !(read.parse.store == parsed.store)) std::abort();

    // Opening a key reads the file through the registry itself; closing a key that was only read never
    // writes, so the file keeps its bytes.
    ResetRegistryForTests();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nrx\\Jvk", 0, KEY_READ, &key) ==
        static_cast<LONG>(ERROR_SUCCESS)) {
        for (DWORD index = 0;; ++index) {
            WCHAR name[64];
            DWORD nameLength = 64;
            BYTE bytes[64];
            DWORD type = 0, dataSize = sizeof bytes;
            const LONG result =
                RegEnumValueW(key, index, name, &nameLength, nullptr, &type, bytes, &dataSize);
            if (result == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) break;
            if (result == static_cast<LONG>(ERROR_SUCCESS) && (nameLength >= 64 || dataSize > sizeof bytes))
                std::abort();
            if (index > 1u << 20) std::abort();
        }
        RegCloseKey(key);
    }
    ResetRegistryForTests();
    std::ifstream in(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (after != text) std::abort();
    return 0;
}
