// A small program for the full device's tests: it asks the component library for the contact store and the
// imaging factory and shows what it got in its window's title ("store ok imaging ok" when both answered).
#include <string>

#include "platform/com/com.h"
#include "platform/device/device.h"
#include "platform/device/standard_services.h"
#include "platform/imaging/imaging.h"
#include "platform/store/pocket_outlook.h"
#include "platform/window/window.h"

namespace {

bool Creates(REFCLSID clsid, REFIID iid) {
    void* object = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &object)) || !object) return false;
    static_cast<IUnknown*>(object)->Release();
    return true;
}

int ServicesMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
    std::u16string title = Creates(CLSID_Application, IID_IPOutlookApp2) ? u"store ok" : u"store failed";
    title += Creates(CLSID_ImagingFactory, IID_IImagingFactory) ? u" imaging ok" : u" imaging failed";
    HWND main = CreateWindowExW(0, u"STATIC", title.c_str(), WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!main) return 1;
    ShowWindow(main, show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return static_cast<int>(message.wParam);
}

}  // namespace

int main(int argc, char** argv) {
    AddStandardDeviceServices();
    return RunDevice(argc, argv, ServicesMain);
}
