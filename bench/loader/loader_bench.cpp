// The full load of 4100 contacts from thread start to LoadComplete: without pictures, and with 1640 of
// them holding a 640 x 480 photo.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "index/test_contacts.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/imaging/imaging.h"
#include "platform/imaging/test_images.h"
#include "platform/store/contact_database.h"
#include "platform/store/pocket_outlook.h"
#include "store/loader.h"
#include "store/outlook_access.h"
#include "store/pictures.h"

namespace {

constexpr int kContacts = 4100;
const char16_t* const kCategories[] = {u"Favorites, Business", u"Personal", u"Business, Golf", u"",
                                       u"Family"};

void FillStore(int withPictures) {
    std::unique_ptr<ContactDatabase> database;
    if (FAILED(ContactDatabase::Open(DeviceFolderFile("contacts.db"), database, nullptr))) return;
    const std::vector<BYTE> photo =
        imaging::testing::EncodeJpeg(640, 480, 3, imaging::testing::PhotoSamples(640, 480, 11), 85);
    for (int i = 0; i < kContacts; ++i) {
        const std::u16string n = FromUtf8(std::to_string(i * 7919 % kContacts));
        ContactFields f;
        f.firstName = u"First" + n;
        f.lastName = (i % 26 < 13 ? u"Lastname" : u"Yamada") + n;
        f.companyName = i % 3 == 0 ? u"Company " + n : u"";
        f.categories = kCategories[i % std::size(kCategories)];
        f.email1 = u"person" + n + u"@example.com";
        f.mobilePhone = u"+81 90 0000 " + n;
        // Every fifth contact in two has a photo: 1640 of 4100.
        if (i % 5 < 2 && i / 5 * 2 + i % 5 < withPictures) f.picture = photo;
        CEOID oid;
        database->InsertContact(f, oid);
    }
}

void RunFullLoads(benchmark::State& state, int withPictures) {
    ScratchDevice device;
    FillStore(withPictures);
    RegisterContactStoreClasses();
    RegisterImagingClasses();
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseAllPictures();
        ResetTables();
        LoadComplete.store(0);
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
