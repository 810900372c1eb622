// The progress bar ("msctls_progress32"): a sunken frame with a solid bar in the highlight colour whose
// width is proportional to the position within the range. The position always stays inside the range.
#pragma once

#include "platform/base/types.h"

inline constexpr const WCHAR* PROGRESS_CLASSW = u"msctls_progress32";

inline constexpr UINT PBM_SETRANGE = 0x0401;  // lParam: minimum in the low word, maximum in the high word
inline constexpr UINT PBM_SETPOS = 0x0402;    // wParam: the position; answers the previous one
inline constexpr UINT PBM_GETPOS = 0x0408;
