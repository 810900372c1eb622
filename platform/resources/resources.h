// The program's resources: icons, bitmaps, strings, menus, menu bars, dialogs and named values, registered
// by type and name when the program starts (the resource compiler jvk_rc writes the registering code from
// a script; docs/resources.md) and read back through the platform's resource calls.
//
// Names and types are numbers (MAKEINTRESOURCEW, at most 0xFFFF) or texts compared without regard to case;
// the text "#123" names the number 123. Resource bytes are read as outside input: a malformed resource
// loads as nothing.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/gdi/icon.h"
#include "platform/window/window.h"  // MAKEINTRESOURCEW, IS_INTRESOURCE

struct ResourceInfoObject;
using HRSRC = ResourceInfoObject*;

inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPCWSTR RT_MENU = MAKEINTRESOURCEW(4);
// RT_DIALOG (5) is declared with the dialog manager (platform/controls/dialog.h).
inline const LPCWSTR RT_STRING = MAKEINTRESOURCEW(6);
inline const LPCWSTR RT_RCDATA = MAKEINTRESOURCEW(10);  // also the soft-key menu bars
inline const LPCWSTR RT_GROUP_ICON = MAKEINTRESOURCEW(14);

// Adds (or replaces) a resource with a copy of `bytes`. Thread-safe.
void RegisterResource(HINSTANCE module, LPCWSTR type, LPCWSTR name, const void* bytes, std::size_t size);

// The program's own instance for a null name; other modules are not looked up here (null).
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// A null module is the program. FindResourceW gives null (ERROR_RESOURCE_NAME_NOT_FOUND) when missing.
inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);  // the bytes, read-only; they live as long as the program

// Copies string `id` into `buffer` of `capacity` characters (cut to capacity - 1, always terminated) and
// returns the characters copied; 0 when there is no such string. With capacity 0, `buffer` receives a
// read-only pointer to the string (not terminated) and the result is its whole length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;

// The icon in the size the screen asks for (16 x 16 at 96 pixels per inch, 32 x 32 at 192) when the
// resource holds it; otherwise its image closest to that size, at its own size.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// A bitmap resource as a 24-bit bitmap (what is transparent in its picture shows white).
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// IMAGE_ICON with cx, cy: that size (an image of it, or the closest scaled to it); 0, 0: as LoadIconW.
// IMAGE_BITMAP: as LoadBitmapW (the size is the picture's own). LR_LOADFROMFILE is not supported (null).
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
