// Loading a bitmap file (.bmp) of the device as a device-independent bitmap, the shell's SHLoadDIBitmap.
#pragma once

#include "platform/base/types.h"

// A section of the file's size holding its pixels: 24 bits a pixel (32 for 32-bit files, keeping their
// alpha in the fourth byte). Only bitmap files are read, whatever the name says; a missing, unreadable,
// malformed or too large file gives null. The caller releases the bitmap with DeleteObject.
HBITMAP SHLoadDIBitmap(LPCWSTR fileName);
