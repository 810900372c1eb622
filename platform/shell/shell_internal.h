// Small pieces the shell's windows share: class registration, metrics and drawing helpers.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/window/window.h"

namespace shell {

// Registers the class once (a second call finds it there); true when it exists afterwards.
bool EnsureWindowClass(LPCWSTR name, WNDPROC procedure);
// 1 at 96 dpi, 2 at 192.
int Scale();
// The system font's line height on the screen.
int SystemLineHeight();
// Width of `text` in the system font.
int SystemTextWidth(const std::u16string& text);
// A tick mark in `rect`.
void DrawTick(HDC dc, const RECT& rect, COLORREF colour);
// Text in the system font, single line, no prefixes, with `format` for the alignment.
void DrawLabel(HDC dc, const std::u16string& text, RECT rect, COLORREF colour, UINT format);
bool PointIn(const RECT& rect, POINT point);

// The pop-up being tracked (its first level's window), if any; soft keys close it.
HWND TrackedMenuWindow();

// The shell's own resources (its dialogs' soft keys), in a module of their own.
HINSTANCE ShellInstance();
inline constexpr UINT kDialogBarId = 1;  // "OK" (IDOK) and "Cancel" (IDCANCEL)
void RegisterShellResources();

}  // namespace shell
