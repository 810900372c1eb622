// One driver for every picture format: the pure decoder, then the imaging service's objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/imaging/decode_image.h"

// Runs `bytes` through the decoder and the service when they sniff as `format`; aborts on any broken
// promise (a size beyond the limits, pixels that do not match the size, a thumbnail of another size).
int FuzzImage(imaging::ImageFileFormat format, const std::uint8_t* data, std::size_t size);
