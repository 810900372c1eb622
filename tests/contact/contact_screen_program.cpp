// Jvk started straight into the contact window of one contact, for the contact screens' script tests.
//
// The start is Jvk's own (settings, classes, main window, the contact load, the main list); then, instead
// of waiting for a tap on the list, the contact at position JVK_OPEN_POSITION (default 0) of the "All" tab
// (or of tab JVK_OPEN_TAB) is opened as the list would open it, and the message loop runs.
#include <cstdlib>

#include "app/main_window.h"
#include "app/metrics.h"
#include "app/startup.h"
#include "browse/main_list.h"
#include "contact/contact_window.h"
#include "index/tab_index.h"
#include "platform/device/device.h"
#include "platform/device/standard_services.h"
#include "platform/window/window.h"
#include "settings/settings.h"
#include "store/loader.h"
#include "store/pictures.h"

namespace {

UINT FromEnvironment(const char* name, UINT fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<UINT>(std::strtoul(value, nullptr, 10)) : fallback;
}

int ContactScreenProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    MeasureScreen();
    LoadSettings();
    LoadDefaultPicture();
    if (!InitInstance(instance, show)) return 0;
    LoaderThread();
    ReloadList();
    SelectedTab = FromEnvironment("JVK_OPEN_TAB", AllTab);
    SelectedPosition = FromEnvironment("JVK_OPEN_POSITION", 0);
    OpenContactWindow(ContactList);
    ShowWindow(MainWindow, SW_HIDE);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int main(int argc, char** argv) {
    AddStandardDeviceServices();
    return RunDevice(argc, argv, ContactScreenProgram);
}
