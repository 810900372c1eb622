// Registration of each control class; RegisterCommonControls (controls.cpp) calls them all. Internal.
#pragma once

#include "platform/window/window.h"

namespace controls {

// Registers a control class every module of the process can use.
void RegisterControlClass(WNDPROC procedure, LPCWSTR name, int windowExtra = 0);

void RegisterListView();
void RegisterListBox();
void RegisterProgressBar();
void RegisterStaticControl();
void RegisterEditControl();
void RegisterButtonControl();
void RegisterDialogClass();

}  // namespace controls
