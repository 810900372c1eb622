// Every service the full device offers, started as one: the contact store's and the imaging classes, the
// common controls, the shell (menus, menu bars, soft keys, the input panel, the contact editor form), the
// input method's line in the script's dump and the SDL window's host clipboard.
//
// An application's executable does:  AddStandardDeviceServices(); return RunDevice(argc, argv, WinMain);
#pragma once

// Adds the services to the device's start hooks (and the dump's lines); call once, before RunDevice.
void AddStandardDeviceServices();
