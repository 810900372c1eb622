// Windows of other device processes on the same device folder, so that FindWindowW, ShowWindow,
// SetWindowPos and SetForegroundWindow reach a program running in another process (the single-instance rule:
// a second start brings the first forward).
//
// Each process that calls StartWindowSharing listens on the Unix socket run/<pid>.sock of the device folder
// (mode 0600) and answers one request per connection, a line of text: "find <class>\t<title>" (either may be
// "-" for any; otherwise UTF-8 with the two characters backslash and tab escaped as \\ and \t), "show
// <handle> <command>", "pos <handle> <flags>", "fore <handle>", "alive <handle>". Answers are "found
// <handle>\t<title>", "ok <result>" or "none". Only top-level windows of the answering process are ever named
// or touched. A socket whose process is gone is removed when the next process starts sharing.
//
// A window of another process is an HWND of its own kind (never a local handle); the calls above forward to
// it, SendMessageW and PostMessageW to it fail with ERROR_NOT_SUPPORTED.
#pragma once

#include <string>

#include "platform/base/types.h"

bool StartWindowSharing();  // in DeviceFolder(); false when the socket cannot be made
// Returns once the request being answered (if any) is done; meanwhile the calling thread answers what is
// sent to it, as the request may need its windows.
void StopWindowSharing();

HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName);  // null when no other process has one
bool IsRemoteWindow(HWND window);                              // the other process still has it
std::u16string RemoteWindowTitle(HWND window);
BOOL RemoteShowWindow(HWND window, int command);
BOOL RemoteSetWindowPos(HWND window, UINT flags);  // show/hide and z-order flags; never moves or sizes
BOOL RemoteSetForegroundWindow(HWND window);

// The local half of FindWindowW (top-level windows of this process only).
HWND FindLocalWindow(LPCWSTR className, LPCWSTR windowName);
