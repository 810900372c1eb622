// jvk: the device with its home screen. The application links its own entry and passes its WinMain.
#include "platform/device/device.h"

int main(int argc, char** argv) {
    return RunDevice(argc, argv, nullptr);
}
