// How the phone draws its controls: the colours they take from the system colours, and the frames, faces
// and marks that controls, dialogs, message boxes and the shell's pop-ups share. All of it draws through
// the device's drawing API, so it shows in snapshots.
#pragma once

#include "platform/base/types.h"

namespace controls {

// 1 on a 96-dpi screen, 2 on a 192-dpi one: every pixel measure below is a constant times this.
int ThemeScale();

// Fills `rect` with a colour without making a brush (an opaque empty text run of that background colour).
void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
// A one-pixel outline on the outermost pixels of `rect`.
void DrawOutline(HDC dc, const RECT& rect, COLORREF colour);
// Sunken: shadow along the top and left, highlight along the bottom and right (progress bars, edit boxes).
void DrawSunkenFrame(HDC dc, const RECT& rect);
// A bordered pop-up (dialogs with DS_MODALFRAME or WS_BORDER, message boxes, menus): the window frame
// colour around, the face colour inside. Returns the inside.
RECT DrawPopupFrame(HDC dc, const RECT& rect, COLORREF face);
// A push button's face: outlined, the default (or focused) one with a double outline, pressed ones in the
// highlight colours; the text centred in the context's font.
void DrawPushButtonFace(HDC dc, const RECT& rect, LPCWSTR text, bool pressed, bool isDefault, bool focused);
// A check box square of `rect` with its tick when checked.
void DrawCheckMark(HDC dc, const RECT& box, bool checked);
// A small solid triangle pointing up, down, left or right, centred in `rect`.
enum class ArrowDirection { Up, Down, Left, Right };
void DrawArrowGlyph(HDC dc, const RECT& rect, ArrowDirection direction, COLORREF colour);

// The system font (the stock SYSTEM_FONT, what a fresh context draws with).
HFONT SystemFont();
// A font of `points` at the screen's pixels per inch; cached, never deleted.
HFONT FontOfPoints(LPCWSTR face, int points);

}  // namespace controls
