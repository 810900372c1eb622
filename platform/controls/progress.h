// The progress bar ("msctls_progress32"): a sunken frame with a solid bar in the highlight colour whose
// width is proportional to the position within the range.
#pragma once

#include "platform/base/types.h"

inline constexpr const WCHAR* PROGRESS_CLASSW = u"msctls_progress32";

inline constexpr UINT PBM_SETRANGE = 0x0401;  // lParam: minimum in the low word, maximum in the high word
inline constexpr UINT PBM_SETPOS = 0x0402;    // wParam: the position; answers the previous one
inline constexpr UINT PBM_DELTAPOS = 0x0403;
inline constexpr UINT PBM_SETSTEP = 0x0404;
inline constexpr UINT PBM_STEPIT = 0x0405;
inline constexpr UINT PBM_SETRANGE32 = 0x0406;  // wParam minimum, lParam maximum
inline constexpr UINT PBM_GETRANGE = 0x0407;    // wParam TRUE: the minimum, else the maximum
inline constexpr UINT PBM_GETPOS = 0x0408;
