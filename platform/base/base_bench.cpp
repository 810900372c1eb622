// Speed of the base services the program leans on at start-up: reading its settings from the registry,
// converting 8-bit text and formatting wide text.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/codepage.h"
#include "platform/base/registry.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"

namespace {

// A settings key of 27 values, read as the program reads it when it starts.
void BM_ReadSettingsKey(benchmark::State& state) {
    ScratchDevice device;
    ResetRegistryForTests();
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Nrx\\Jvk", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    WCHAR name[32];
    for (int i = 0; i < 27; ++i) {
        WideFormat(name, 32, u"VALUE%d", i);
        DWORD value = static_cast<DWORD>(i);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }
    RegCloseKey(key);
    for (auto _ : state) {
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nrx\\Jvk", 0, KEY_QUERY_VALUE, &key);
        for (int i = 0; i < 27; ++i) {
            WideFormat(name, 32, u"VALUE%d", i);
            DWORD value = 0, size = 4;
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
            benchmark::DoNotOptimize(value);
        }
        RegCloseKey(key);
    }
    ResetRegistryForTests();
}
BENCHMARK(BM_ReadSettingsKey);

// A settings save: 27 values written and the key closed (lock, merge, fsync, rename).
void BM_SaveSettingsKey(benchmark::State& state) {
    ScratchDevice device;
    ResetRegistryForTests();
    WCHAR name[32];
    DWORD round = 0;
    for (auto _ : state) {
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Nrx\\Jvk", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        ++round;
        for (int i = 0; i < 27; ++i) {
            WideFormat(name, 32, u"VALUE%d", i);
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&round), 4);
        }
        RegCloseKey(key);
    }
    ResetRegistryForTests();
}
BENCHMARK(BM_SaveSettingsKey);

// A Shift-JIS text of 64 KiB, about the size of a long country code list.
void BM_ShiftJisToWide(benchmark::State& state) {
    std::string text;
    while (text.size() < 65536) text += "\x93\xfa\x96\x7b,+81,0\r\n";
    std::u16string wide(text.size(), u'\0');
    for (auto _ : state) {
        int n = MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(wide.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ShiftJisToWide);

void BM_WideFormat(benchmark::State& state) {
    WCHAR buffer[256];
    for (auto _ : state) {
        int n = WideFormat(buffer, 256, u"%s%d: %-8s|%08x", u"COUNTRY_NAME", 3, u"Japan", 0xBEEFu);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WideFormat);

}  // namespace
