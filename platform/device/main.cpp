// jvk-device: the full device with its home screen and no program. The application's own executable
// (app/main.cpp) passes its WinMain instead.
#include "platform/device/device.h"
#include "platform/device/standard_services.h"

int main(int argc, char** argv) {
    AddStandardDeviceServices();
    return RunDevice(argc, argv, nullptr);
}
