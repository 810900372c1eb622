// Jvk's start: the window classes, the loading dialog, the loader thread and the message loop.
#pragma once

#include "platform/base/types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
