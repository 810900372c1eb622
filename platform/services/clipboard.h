// The device clipboard: blocks of local memory by format, open to one thread at a time.
//
// A block handed to SetClipboardData belongs to the clipboard from then on; the clipboard frees it when
// it is replaced or the clipboard is emptied. When the text on the clipboard has changed, CloseClipboard
// writes it to the event log and hands it to the host clipboard sink (the display mirrors it there).
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_UNICODETEXT = 13;

inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// Fails (FALSE, ERROR_ACCESS_DENIED) while another thread has the clipboard open; opening it again on the
// thread that holds it succeeds. `owner` may be null. A thread that ends with the clipboard open closes it.
BOOL OpenClipboard(HWND owner);
// Only the thread that opened the clipboard closes it (FALSE, ERROR_CLIPBOARD_NOT_OPEN otherwise).
BOOL CloseClipboard();
// Frees every block and makes the opener the clipboard's owner; needs the clipboard open on this thread.
BOOL EmptyClipboard();
// Takes `block` (from LocalAlloc) for `format` and returns it; the block of that format held before is
// freed. Needs the clipboard open on this thread; fails (null) without taking the block otherwise, or
// for a null block (rendering on request is not offered).
HANDLE SetClipboardData(UINT format, HANDLE block);
// The block held for `format`, still owned by the clipboard; needs the clipboard open on this thread.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The window given to the OpenClipboard that last emptied the clipboard.
HWND GetClipboardOwner();

// Called on the thread that closes the clipboard, with the new text (empty when none), after each change.
// An empty function removes the sink.
void SetHostClipboardSink(std::function<void(const std::u16string&)> sink);
