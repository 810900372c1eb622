// Contact pictures: a 640 x 480 camera photo decoded straight to the picture box, as the contact loader
// does for every contact with a picture.
#include <benchmark/benchmark.h>

#include "platform/imaging/decode_image.h"
#include "platform/imaging/imaging.h"
#include "platform/imaging/resample.h"
#include "platform/imaging/test_images.h"

namespace {

const std::vector<std::uint8_t>& Photo() {
    static const std::vector<std::uint8_t> photo =
        imaging::testing::EncodeJpeg(640, 480, 3, imaging::testing::PhotoSamples(640, 480, 2024), 85);
    return photo;
}

// Through the factory, as the application asks: image from the file's bytes, thumbnail, release.
void ThumbnailThroughFactory(benchmark::State& state) {
    const auto width = static_cast<UINT>(state.range(0));
    const auto height = static_cast<UINT>(state.range(1));
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    RegisterImagingClasses();
    IImagingFactory* factory = nullptr;
    CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                     reinterpret_cast<void**>(&factory));
    const auto& photo = Photo();
    for (auto _ : state) {
        IImage* image = nullptr;
        IImage* thumbnail = nullptr;
        if (FAILED(factory->CreateImageFromBuffer(photo.data(), static_cast<UINT>(photo.size()), &image)) ||
            FAILED(image->GetThumbnailImage(width, height, &thumbnail))) {
            state.SkipWithError("thumbnail failed");
            break;
        }
        thumbnail->Release();
        image->Release();
    }
    factory->Release();
    CoUninitialize();
}
// The 34 and 68 pixel boxes, the photo fitted into them.
BENCHMARK(ThumbnailThroughFactory)->Args({34, 26})->Args({68, 51})->Unit(benchmark::kMicrosecond);

// For comparison: the whole photo decoded at full size, then averaged down.
void ThumbnailFromFullDecode(benchmark::State& state) {
    const auto& photo = Photo();
    for (auto _ : state) {
        imaging::DecodedImage full, small;
        imaging::DecodeImage(photo, {}, full);
        imaging::Resample(full, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), small);
        benchmark::DoNotOptimize(small.pixels.data());
    }
}
BENCHMARK(ThumbnailFromFullDecode)->Args({34, 26})->Unit(benchmark::kMicrosecond);

}  // namespace
