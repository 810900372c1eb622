// Picking a file for an options page: the open-file record, the optional outside picker library
// "gsgetfile.dll" and the clean-up of the path it answers.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/shell/filedialog.h"

// The mailer's filter: executables first, then every file.
inline constexpr const WCHAR ExecutableFilter[] = u"EXE File (*.exe)\0*.exe\0ALL Files (*.*)\0*.*\0";

// Lets the user pick a file, starting in the folder of `text` ("\" when it is empty). On success the
// cleaned path is in `text` (cut to `capacity` - 1 characters) and in the edit control `controlId` of
// `owner`; on failure both stay as they were.
bool PickFile(HWND owner, WCHAR* text, std::size_t capacity, int controlId, const WCHAR* filter);

// The outside library's gsGetOpenFileName when the library and its export exist, the platform's dialog
// otherwise. The library is loaded for this one call only. Non-zero when a file was chosen.
BOOL ShowOpenFileDialog(OPENFILENAMEW* record);

// The folder a pick starts in: `text` cut after its last backslash (a text without one stays whole), or
// "\" for an empty text. `folder` holds `capacity` characters.
void PickStartFolder(const WCHAR* text, WCHAR* folder, std::size_t capacity);
// A chosen path made usable: a leading double backslash loses its first backslash, and a final full
// stop is dropped.
void CleanChosenPath(WCHAR* path);
