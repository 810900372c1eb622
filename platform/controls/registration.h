// Registration of each control class; RegisterCommonControls (controls.cpp) calls them all. Internal.
#pragma once

namespace controls {

void RegisterListView();
void RegisterListBox();
void RegisterProgressBar();
void RegisterStaticControl();
void RegisterEditControl();
void RegisterButtonControl();
void RegisterDialogClass();

}  // namespace controls
