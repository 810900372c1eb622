/*
 * Builds parameter strings for the messaging program and starts programs through the shell. The
 * two builders quote the contact's text and hand the result to CopyWhole, which delivers all of it
 * or nothing, so a caller must check the answer before passing the string to LaunchProgram.
 */
#include "contact/launch.h"

#include <string>

#include "platform/base/wide.h"
#include "platform/resources/resources.h"
#include "platform/services/command_line.h"
#include "platform/services/shellexecute.h"
#include "platform/window/window.h"

namespace {

// The strict comparison leaves room for the terminator: 255 characters fit a capacity of 256, 256
// do not. On failure the text is emptied, so no earlier content remains.
bool CopyWhole(const std::u16string& text, WCHAR* parameters, std::size_t capacity) {
    if (text.size() < capacity) return WideCopy(parameters, capacity, text);
    if (capacity > 0) parameters[0] = 0;
    return false;
}

}  // namespace

BOOL LaunchProgram(const WCHAR* program, const WCHAR* parameters) {
    if (program == nullptr || program[0] == 0) return FALSE;
    SHELLEXECUTEINFO info{};
    // ShellExecuteExW uses this size to recognise the structure, so it must be set before the
    // call.
    info.cbSize = kSHELLEXECUTEINFOSize;
    info.fMask = 0;
    info.hwnd = nullptr;
    info.lpVerb = u"open";
    info.lpFile = program;
    info.lpParameters = parameters;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOW;
    info.hInstApp = GetModuleHandleW(nullptr);
    return ShellExecuteExW(&info);
}

bool BuildTextMessageParameters(const WCHAR* recipient, WCHAR* parameters, std::size_t capacity) {
    return CopyWhole(u"-transport \"SMS\" -to " + QuoteCommandLineArgument(recipient), parameters, capacity);
}

bool BuildMailtoParameters(const WCHAR* address, WCHAR* parameters, std::size_t capacity) {
    return CopyWhole(CommandLineArgument(u"mailto:" + std::u16string(address)), parameters, capacity);
}
