// The full load of 4100 contacts from thread start to LoadComplete: without pictures, and with 1640 of
// them holding a 640 x 480 photo (their thumbnails kept in the store by the load before, or new photos
// whose thumbnails the load makes and keeps).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdlib>

#include "bench/startup/startup_store.h"
#include "index/test_contacts.h"
#include "platform/base/scratch_device.h"
#include "platform/imaging/imaging.h"
#include "platform/store/pocket_outlook.h"
#include "store/loader.h"
#include "store/outlook_access.h"
#include "store/pictures.h"

namespace {

constexpr int kContacts = kStartupContacts;

void FillStore(int withPictures) {
    if (!FillStartupStore(DeviceFolderFile("contacts.db"), kContacts, withPictures)) std::abort();
}

// Takes away the thumbnails the store keeps, as a change to every picture would.
void ForgetThumbnails() {
    sqlite3* db = nullptr;
    if (sqlite3_open(DeviceFolderFile("contacts.db").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "DELETE FROM picture_renditions; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        std::abort();
    }
    sqlite3_close(db);
}

enum class Thumbnails { Kept, New };

void RunFullLoads(benchmark::State& state, int withPictures, Thumbnails thumbnails = Thumbnails::Kept) {
    ScratchDevice device;
    FillStore(withPictures);
    RegisterContactStoreClasses();
    RegisterImagingClasses();
    if (withPictures > 0) LoaderThread();  // keeps the thumbnails
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseAllPictures();
        ResetTables();
        LoadComplete.store(0);
        if (thumbnails == Thumbnails::New) ForgetThumbnails();
        state.ResumeTiming();
        LoaderThread();
        if (ContactCount.load() != kContacts || LoadComplete.load() != 1) {
            state.SkipWithError("the load did not read every contact");
        }
    }
    int pictures = 0;
    for (int p = 0; p < kContacts; ++p) pictures += ContactTable[p].Picture != nullptr;
    if (pictures != withPictures) state.SkipWithError("not every photo was loaded");
    ReleaseAllPictures();
}

void BM_FullLoadWithoutPictures(benchmark::State& state) {
    RunFullLoads(state, 0);
}
BENCHMARK(BM_FullLoadWithoutPictures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FullLoadWith1640Photos(benchmark::State& state) {
    RunFullLoads(state, 1640);
}
BENCHMARK(BM_FullLoadWith1640Photos)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_FullLoadWith1640NewPhotos(benchmark::State& state) {
    RunFullLoads(state, 1640, Thumbnails::New);
}
BENCHMARK(BM_FullLoadWith1640NewPhotos)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The picture pass alone over loaded records without pictures: one item and one picture stream opened
// per contact, the part of the load that the store's per-item look-ups dominate.
void BM_PicturePassWithoutPictures(benchmark::State& state) {
    ScratchDevice device;
    FillStore(0);
    RegisterContactStoreClasses();
    RegisterImagingClasses();
    ResetTables();
    LoaderThread();
    for (auto _ : state) {
        OutlookConnection connection(OutlookConnection::Use::Items);
        for (UINT p = 0; p < ContactCount.load(); ++p)
            benchmark::DoNotOptimize(LoadRecordPicture(connection.Items(), p));
    }
}
BENCHMARK(BM_PicturePassWithoutPictures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
