// Reading a picture's encoded bytes whole, from a stream or a device file, within the size the imaging
// service accepts (kMaxEncodedBytes).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/com/com.h"

namespace imaging {

// From the stream's current position to its end. E_OUTOFMEMORY when it holds more than the limit; the
// stream's own failure when a read fails.
HRESULT ReadStreamBytes(IStream* stream, std::vector<std::uint8_t>& bytes);
// A whole device file. The failure carries the file error (0x8007xxxx) when it cannot be opened or read.
HRESULT ReadDeviceFileBytes(LPCWSTR devicePath, std::vector<std::uint8_t>& bytes);

}  // namespace imaging
