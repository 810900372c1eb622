// What the tab strip's painter and its tap handling share: the metrics of the strip, the letter tabs' places
// and the fixed texts. Internal to browse/.
#pragma once

#include "platform/base/types.h"

inline constexpr INT StripHeight = 33;        // x ScaleFactor
inline constexpr INT CaptionLineHeight = 15;  // x ScaleFactor: taps above it are on the caption line
inline constexpr INT ButtonWidth = 20;        // x ScaleFactor, five of them ending at the screen's right edge
inline constexpr INT ButtonCount = 5;
inline constexpr INT ButtonStripWidth = ButtonWidth * ButtonCount;
inline constexpr INT CategoryTabMargin = 20;  // x ScaleFactor, either side of the category tab

inline constexpr const WCHAR* NoCategoryLabel = u"No Category";
inline constexpr const WCHAR* AllCategoriesName = u"ALL";

// The letter tabs share the screen's width; the pixels left over are split on both sides.
struct LetterTabPlaces {
    INT Width;
    INT FirstX;
};
LetterTabPlaces LetterTabsFor(INT screenWidth);
// The letter tab under x: the first whose right edge lies beyond x, or the last.
UINT LetterTabAt(INT screenWidth, INT x);

// True unless ABC_TAB asks for category tabs (every other value means letter tabs).
bool InCategoryMode();

// `face` at `points` for the context's vertical resolution (the height truncated toward zero), Shift-JIS,
// ClearType; the caller releases it.
HFONT CreatePointFont(HDC dc, const WCHAR* face, int points, LONG weight);

// Paints the whole strip into `strip` (a bitmap ScreenExtent x StripHeight) and copies it to `dc`.
void PaintTabStrip(HDC dc, HBITMAP strip);
