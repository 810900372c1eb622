// The shell's own windows: the top bar (the foreground program's title and an X that closes it, or for a
// window with WS_EX_CAPTIONOKBTN an "ok" that sends it WM_COMMAND IDOK) and the home screen (date and time,
// and one entry per running program that brings it forward when tapped).
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"

// Creates both on the calling thread, which must pump messages. Safe to call once per device.
bool CreateShellChrome();
void DestroyShellChrome();
// After the device's program has ended, the home screen offers it again as its first entry, titled
// `title`; a tap on it calls `start`. An empty title takes the offer back.
void OfferProgramOnHome(const std::u16string& title, std::function<void()> start);
HWND ShellTopBar();
HWND ShellHomeScreen();
