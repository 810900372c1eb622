// Jvk started straight into the contact window of one contact, for the contact screens' script tests.
//
// The start is Jvk's own (settings, classes, main window, the contact load, the main list); then, instead
// of waiting for a tap on the list, the contact at position JVK_OPEN_POSITION (default 0) of the "All" tab
// (or of tab JVK_OPEN_TAB) is opened as the list would open it, and the message loop runs.
//
// With JVK_NO_CONTACT_EDITOR set the device has no contact editor, so every edit fails. With JVK_PASTE_LOG
// set, the loop stands in for an application that pastes: each Control+V that reaches a window appends that
// window's class and the clipboard's text, as one line, to the file it names.
#include <cstdlib>
#include <fstream>

#include "app/main_window.h"
#include "app/metrics.h"
#include "app/startup.h"
#include "browse/main_list.h"
#include "contact/contact_window.h"
#include "index/tab_index.h"
#include "platform/base/wide.h"
#include "platform/device/device.h"
#include "platform/device/standard_services.h"
#include "platform/services/clipboard.h"
#include "platform/store/contact_editor.h"
#include "platform/window/window.h"
#include "settings/settings.h"
#include "store/loader.h"
#include "store/pictures.h"

namespace {

UINT FromEnvironment(const char* name, UINT fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<UINT>(std::strtoul(value, nullptr, 10)) : fallback;
}

bool IsPaste(const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam == 'V' && (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

void LogPaste(const char* log, const MSG& message) {
    WCHAR className[64] = {};
    GetClassNameW(message.hwnd, className, 64);
    std::u16string text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE block = GetClipboardData(CF_UNICODETEXT))
            text = static_cast<const WCHAR*>(static_cast<void*>(block));
        CloseClipboard();
    }
    std::ofstream(log, std::ios::app) << ToUtf8(className) << ' ' << ToUtf8(text) << '\n';
}

int ContactScreenProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    if (std::getenv("JVK_NO_CONTACT_EDITOR") != nullptr) SetContactEditor(nullptr);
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
    const char* pasteLog = std::getenv("JVK_PASTE_LOG");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        if (pasteLog != nullptr && IsPaste(message)) LogPaste(pasteLog, message);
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
