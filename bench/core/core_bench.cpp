// Benchmarks of the data core: rebuilding and sorting the tab index for a full table, building dial
// strings and reading a country code list of 1024 lines.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/core/sample_contacts.h"
#include "contact/dial_string.h"
#include "index/rebuild_all.h"
#include "index/tab_index.h"
#include "index/tab_sort.h"
#include "platform/base/device_folder.h"
#include "platform/base/wide.h"
#include "settings/country_codes.h"
#include "settings/settings.h"

namespace {

// Times the contact index, the dial string builder and the country code reader on generated data.
// They work on global tables and settings that outlive a single benchmark, so what a run depends
// on is set up before its timed loop. The fixed seed gives the same contacts in each run, which
// keeps timings comparable.
constexpr std::uint32_t Seed = 20240611;

void BM_FillTables(benchmark::State& state) {
    for (auto _ : state) FillSampleContacts(ContactCapacity, Seed);
}
BENCHMARK(BM_FillTables)->Unit(benchmark::kMillisecond);

void BM_RebuildAll(benchmark::State& state) {
    Settings = SettingsRecord{};
    Settings.ABC_TAB = static_cast<INT>(state.range(0));
    FillSampleContacts(ContactCapacity, Seed);
    // The contacts are filled once; the passes rebuild the index over the same unchanged records.
    for (auto _ : state) RebuildAll();
    state.SetLabel(Settings.ABC_TAB == CategoryTabs ? "category tabs" : "letter tabs");
}
BENCHMARK(BM_RebuildAll)->Arg(LetterTabs)->Arg(CategoryTabs)->Unit(benchmark::kMillisecond);

void BM_SortAllTabs(benchmark::State& state) {
    Settings = SettingsRecord{};
    FillSampleContacts(ContactCapacity, Seed);
    for (auto _ : state) {
        // Sorting leaves the lists in order, so without this untimed rebuild the passes after the
        // first would time the sorting of sorted lists.
        state.PauseTiming();
        RebuildTabLists();  // lists in table order, as a rebuild leaves them
        state.ResumeTiming();
        SortAllTabs();
    }
}
BENCHMARK(BM_SortAllTabs)->Unit(benchmark::kMillisecond);

void BM_BuildDialString(benchmark::State& state) {
    Settings = SettingsRecord{};
    Settings.INTL_ACCESS = 1;
    Settings.PHONE_184 = 1;
    WideCopy(Settings.COUNTRY_NUM[0], SettingTextCapacity, u"0099");
    CountryCodeCount = 0;
    for (int i = 0; i < 40; ++i) {  // the matching entry near the end of a realistic list
        WideFormat(CountryCodeTable.Prefix[CountryCodeCount], CountryCodeFieldCapacity, u"+%d", 200 + i);
        WideCopy(CountryCodeTable.Replacement[CountryCodeCount++], CountryCodeFieldCapacity, u"010");
    }
    // Prefixes +200 to +239 take slots 0 to 39, so this entry lands in slot 40 and the count ends
    // at 41. None of the first 40 is a prefix of the numbers below.
    WideCopy(CountryCodeTable.Prefix[CountryCodeCount], CountryCodeFieldCapacity, u"+81");
    WideCopy(CountryCodeTable.Replacement[CountryCodeCount++], CountryCodeFieldCapacity, u"0");
    // One number has a listed country code, one has no plus sign, and one has a plus sign with a
    // code that is not listed. The loop takes them in turn, so the result is an average of the
    // three.
    const WCHAR* numbers[] = {u"+81-3-1234-5678", u"03-1234-5678", u"+1 555 0100"};
    WCHAR result[DialStringCapacity];
    std::size_t n = 0;
    for (auto _ : state) {
        BuildDialString(DialPurpose::Dial, numbers[n++ % 3], result, DialStringCapacity);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BuildDialString);

void BM_LoadCountryCodes(benchmark::State& state) {
    // A writable array, because mkdtemp replaces the X's in place; afterwards it holds the
    // folder's real name, which the clean-up uses.
    char pattern[] = "/tmp/jvk-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    SetDeviceFolder(pattern);
    const std::string folder = DeviceFilesRoot() + "/Program Files/Jvk";
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder + "/CountryCode.txt", std::ios::binary);
        // Every line is examined: a fifth are entries, the rest comments and lines that are skipped.
        for (int i = 0; i < 1024; ++i) {
            if (i % 5 == 0)
                file << "\"Country " << i << "\", +" << i << ", 0" << i % 10 << "\r\n";
            else if (i % 5 == 1)
                file << "Broken " << i << ",,\r\n";
            else
                file << "; region " << i << " and a longer comment that follows it\r\n";
        }
    }
    for (auto _ : state) LoadCountryCodes(nullptr);
    // Read after the loop, so it is the count as the last load left it.
    state.counters["entries"] = CountryCodeCount;
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_LoadCountryCodes)->Unit(benchmark::kMicrosecond);

}  // namespace
