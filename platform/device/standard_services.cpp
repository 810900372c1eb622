// The full device's services as one start hook.
#include "platform/device/standard_services.h"

#include <string>

#include "platform/base/device_folder.h"
#include "platform/base/wide.h"
#include "platform/controls/controls.h"
#include "platform/device/device.h"
#include "platform/device/sdl_display.h"
#include "platform/imaging/imaging.h"
#include "platform/services/clipboard.h"
#include "platform/shell/shell.h"
#include "platform/shell/sip.h"
#include "platform/store/pocket_outlook.h"
#include "platform/store/store_service.h"

void AddStandardDeviceServices() {
    AddDeviceStartHook([] {
        RegisterContactStoreClasses();
        StartContactStoreService(DeviceFolderFile("contacts.db"));
        RegisterImagingClasses();
        RegisterCommonControls();
        StartShell();
        // Text the program copies reaches the host while the SDL window runs (ignored headless).
        SetHostClipboardSink([](const std::u16string& text) { SetSdlClipboardText(ToUtf8(text)); });
    });
    AddDeviceStopHook(StopContactStoreService);
    AddDumpLineProvider([] { return std::string(ImmGetOpenStatus(nullptr) ? "ime open" : "ime closed"); });
}
