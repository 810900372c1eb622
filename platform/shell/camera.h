// The phone's camera screen. The host has no camera: the screen says so and the capture ends cancelled.
#pragma once

#include "platform/base/files.h"  // MAX_PATH
#include "platform/base/types.h"

enum CAMERACAPTURE_STILLQUALITY {
    CAMERACAPTURE_STILLQUALITY_DEFAULT = 0,
    CAMERACAPTURE_STILLQUALITY_LOW = 1,
    CAMERACAPTURE_STILLQUALITY_NORMAL = 2,
    CAMERACAPTURE_STILLQUALITY_HIGH = 3
};
enum CAMERACAPTURE_MODE {
    CAMERACAPTURE_MODE_STILL = 0,
    CAMERACAPTURE_MODE_VIDEOONLY = 1,
    CAMERACAPTURE_MODE_VIDEOWITHAUDIO = 2
};
inline constexpr DWORD CAMERACAPTURE_VIDEOTYPE_ALL = 0xFFFF;
inline constexpr DWORD CAMERACAPTURE_VIDEOTYPE_STANDARD = 1;

struct SHCAMERACAPTURE {
    DWORD cbSize;  // kSHCAMERACAPTURESize
    HWND hwndOwner;
    WCHAR szFile[MAX_PATH];  // out: the picture taken
    LPCWSTR pszInitialDir;
    LPCWSTR pszDefaultFileName;
    LPCWSTR pszTitle;
    CAMERACAPTURE_STILLQUALITY StillQuality;
    DWORD VideoTypes;
    DWORD nResolutionWidth;
    DWORD nResolutionHeight;
    DWORD nVideoTimeLimit;
    CAMERACAPTURE_MODE Mode;
};
inline constexpr DWORD kSHCAMERACAPTURESize = 564;

// S_FALSE when the user left without a picture (always, on a host without a camera, after showing "No
// camera" until a tap or a key); E_INVALIDARG for a record of the wrong size. Each call writes a "camera"
// event.
HRESULT SHCameraCapture(SHCAMERACAPTURE* capture);
