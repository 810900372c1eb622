// jvk: the device with Jvk as its program. Every device option works (--device, --screen, --bpp, --zoom,
// --headless --script); Jvk's own start is WinMain in startup.cpp.
#include "app/startup.h"
#include "platform/device/device.h"
#include "platform/device/standard_services.h"

int main(int argc, char** argv) {
    AddStandardDeviceServices();
    return RunDevice(argc, argv, WinMain);
}
