// JPEG files through the decoder and the imaging service.
#include "fuzz/imaging/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzImage(imaging::ImageFileFormat::Jpeg, data, size);
}
