// jvk: the full device with its home screen. The application links its own entry and passes its WinMain.
#include "platform/device/device.h"
#include "platform/device/standard_services.h"

int main(int argc, char** argv) {
    AddStandardDeviceServices();
    return RunDevice(argc, argv, nullptr);
}
