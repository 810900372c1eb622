// Registration of the common controls and the dialog class.
#include "platform/controls/controls.h"

#include <mutex>

#include "platform/controls/registration.h"

// CS_GLOBALCLASS lets windows of any module instance use the class. The windowExtra bytes are
// reserved in each window; the dialog class needs them for its procedure and message result.
void controls::RegisterControlClass(WNDPROC procedure, LPCWSTR name, int windowExtra) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = windowExtra;
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

void RegisterCommonControls() {
    // Once per process: the classes are global to the device's window manager.
    static std::once_flag once;
    // A caller that arrives during the first registration waits for it to end, so every caller
    // returns with the classes registered.
    std::call_once(once, [] {
        controls::RegisterListView();
        controls::RegisterListBox();
        controls::RegisterProgressBar();
        controls::RegisterStaticControl();
        controls::RegisterEditControl();
        controls::RegisterButtonControl();
        controls::RegisterDialogClass();
    });
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // Checked before registering, so a refused call changes nothing.
    if (init == nullptr || init->dwSize != kINITCOMMONCONTROLSEXSize) return FALSE;
    RegisterCommonControls();
    return TRUE;
}

void InitCommonControls() {
    RegisterCommonControls();
}
