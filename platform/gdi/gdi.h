// The device's drawing API: objects (brushes, pens, fonts, bitmaps), device contexts, pixels, block
// transfers, icons and text, in the platform's names and with its pixel rules.
//
// Start with surface.h (what a context draws on). Every handle is checked: a stale handle or one of the
// wrong kind fails (null, FALSE, 0 or CLR_INVALID as the call reports failure) and changes nothing.
// Coordinates are logical pixels relative to the context's origin; a fill leaves out its right and lower
// edges, a line leaves out its end point.
//
// Text runs: text drawn by ExtTextOutW and DrawTextW is recorded on its surface, one run a line, with the
// line's cell cut to the clip. Any drawing that touches a visible part of a run takes the whole run away;
// drawing only ever touches what the context's clip lets it, so a parent's drawing leaves its children's
// text alone, and a run partly hidden by the clip is not taken away by drawing over its hidden part. A
// block transfer carries the runs of its source rectangle along to the destination, only where they were
// visible (a stretched one does not). The calls are thread-safe: one lock guards all of them.
#pragma once

#include "platform/base/types.h"

// ---- Colours and arithmetic ----------------------------------------------------------------------------

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_STATIC = 25;
inline constexpr int COLOR_STATICTEXT = 26;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
// The phone also names system colours as this flag or'ed with the index.
inline constexpr int SYS_COLOR_INDEX_FLAG = 0x40000000;

// The colour scheme's colour for `index` (either form); 0 for an unknown index. The scheme is the phone's
// default look: white windows and menus with black text, light grey (222, 223, 222) button faces and
// scroll bars, grey (128, 128, 128) shadows and disabled text, and a blue highlight (24, 89, 173) with
// white text for selections; captions are (0, 73, 156) with white text.
DWORD GetSysColor(int index);
// A stock brush of that colour (never deleted); null for an unknown index.
HBRUSH GetSysColorBrush(int index);

// number * numerator / denominator with a 64-bit intermediate, rounded half away from zero; -1 when the
// denominator is 0 or the result does not fit 32 bits.
int MulDiv(int number, int numerator, int denominator);

// ---- Objects -------------------------------------------------------------------------------------------

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_NULL = 5;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width
    COLORREF lopnColor;
};

inline constexpr int OBJ_PEN = 1;
inline constexpr int OBJ_BRUSH = 2;
inline constexpr int OBJ_DC = 3;
inline constexpr int OBJ_FONT = 6;
inline constexpr int OBJ_BITMAP = 7;
inline constexpr int OBJ_MEMDC = 10;

HGDIOBJ GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
// Returns the object of that kind the context held before; null on failure. A bitmap can be selected into
// one memory context at a time, and only into a memory context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for a stale handle, and for an object selected into a context (it stays alive); stock objects are
// never deleted but report TRUE.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP
DWORD GetObjectType(HGDIOBJ object);          // 0 for an invalid handle

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;  // a section's pixels; null for other bitmaps
};

struct LOGFONTW;
// Bitmaps fill a BITMAP, fonts a LOGFONTW, pens a LOGPEN; returns the bytes written, 0 on failure. A null
// buffer asks for the size.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

// ---- Device contexts -----------------------------------------------------------------------------------

// A memory context compatible with `dc` (null: the screen), holding a 1 x 1 bitmap of that depth until
// another is selected. Save and restore keep colours, modes, objects, position, viewport and clip; the
// selected bitmap is not part of the saved state.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);              // memory and surface contexts alike
int SaveDC(HDC dc);                 // the new depth, 0 on failure
BOOL RestoreDC(HDC dc, int saved);  // a depth, or -1 for the last one saved

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(HDC dc, int index);  // a null context asks about the screen

inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
// The bounding box of what the context may draw on, in logical pixels.
int GetClipBox(HDC dc, RECT* rect);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);

// ---- Bitmaps -------------------------------------------------------------------------------------------

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr DWORD kBITMAPINFOHEADERSize = 40;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: rows bottom-up; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == kBITMAPINFOHEADERSize);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// With BI_BITFIELDS the three masks follow the header (where the colour table would be).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[3];
};

// The depth of dc's surface (null: the screen's); for a memory context, the depth it was made compatible
// with (never the depth of the 1 x 1 bitmap it starts with, so that bitmaps for off-screen drawing are
// never monochrome).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Planes must be 1; depth 16, 24 or 32 (1 is kept as 16). `bits`, when given, are rows of the platform's
// layout (each 2-byte aligned as the platform's device-dependent bitmaps are) copied in.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap whose pixels the caller reaches through *bits: rows 4-byte aligned, B, G, R (and X) bytes or
// little-endian RGB565 words. The rows lie bottom row first in memory for a positive biHeight and top
// row first for a negative one; GetDIBits gives either order when asked. 16 bits are kept as 565 for
// BI_RGB too (the screen's own format) and for BI_BITFIELDS with the 565 masks; other masks fail.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Copies `lines` rows from `start` (counted from the bottom for a bottom-up request) into `bits` in the
// layout `info` asks for (16, 24 or 32 bits); a null `bits` fills in the header's size fields. `dc` may
// be null (the screen).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);  // the colour stored; CLR_INVALID when clipped
COLORREF GetPixel(HDC dc, int x, int y);                   // CLR_INVALID outside the clip

// ---- Drawing -------------------------------------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // brush may also be a system colour index + 1
BOOL Rectangle(HDC dc, int left, int top, int right,
               int bottom);  // outline with the pen, inside with the brush
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);

inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);  // PATCOPY, PATINVERT, DSTINVERT, ...
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
// Nearest-pixel scaling; SRCCOPY only.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// Copies every source pixel except those of `transparent` colour, scaling like StretchBlt.
BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent);
inline BOOL TransparentImage(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                             int sourceY, int sourceWidth, int sourceHeight, UINT transparent) {
    return TransparentBlt(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                          sourceHeight, transparent);
}

inline constexpr UINT DI_MASK = 1;
inline constexpr UINT DI_IMAGE = 2;
inline constexpr UINT DI_NORMAL = 3;
// Draws an icon composed over the destination by its alpha; width/height 0 = the icon's own size.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);
inline BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
COLORREF SetTextColor(HDC dc, COLORREF colour);  // the previous colour; CLR_INVALID on failure
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);  // the previous mode; 0 on failure
int GetBkMode(HDC dc);

// ---- Fonts and text ------------------------------------------------------------------------------------

inline constexpr int LF_FACESIZE = 32;
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FF_DONTCARE = 0;

struct LOGFONTW {
    LONG lfHeight;  // negative: character height in pixels; positive: cell height; 0: the default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// A face that is not installed falls back to a sans-serif face; the result is null only for bad input.
HFONT CreateFontIndirectW(const LOGFONTW* font);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
// How many of the first characters fit in `maxExtent` (when `fit` is given) and the extent after each
// character (when `extents` is given, room for `length` values).
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int length, int maxExtent, int* fit, int* extents,
                           SIZE* size);

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
// Draws one line of text with its top-left at (x, y); ETO_OPAQUE first fills `rect` with the background
// colour (with no text, that is all it does), ETO_CLIPPED keeps the text inside `rect`.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const int* advances);

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
// Draws text in `rect` as the flags say and returns its height (0 on failure). Without DT_SINGLELINE, line
// feeds start new lines (and DT_WORDBREAK breaks lines between words). A length of -1 means terminated.
// DT_CALCRECT only measures: it sets rect's right and bottom and draws nothing.
int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);
