// The open-file dialogs: a full-screen list of the device's folders and files, and the shell's picture
// picker that shows the picture files of a folder as thumbnails.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize;  // kOPENFILENAMEWSize
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;  // pairs of texts (label, patterns separated by ';'), ended by an empty text
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;     // 1 for the first pair; 0 as 1
    LPWSTR lpstrFile;       // in: the start folder or file; out: the chosen device path
    DWORD nMaxFile;         // characters, terminator included
    LPWSTR lpstrFileTitle;  // out (when given): the chosen file's name
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;  // used when lpstrFile names no folder
    LPCWSTR lpstrTitle;       // "Open" when null
    DWORD Flags;
    WORD nFileOffset;     // out: where the name starts in lpstrFile
    WORD nFileExtension;  // out: where the extension starts (the length when there is none)
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
inline constexpr DWORD kOPENFILENAMEWSize = 76;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

// CommDlgExtendedError's answers.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// Non-zero with the chosen device path in lpstrFile; 0 when the user cancelled (CommDlgExtendedError 0) or
// the dialog failed: a path that does not fit nMaxFile is not cut, the call fails with
// FNERR_BUFFERTOOSMALL and lpstrFile keeps what it held.
BOOL GetOpenFileNameW(OPENFILENAMEW* record);
// Why the last dialog on this thread failed; 0 after success or cancel.
DWORD CommDlgExtendedError();

// The shell's extended record: the common one followed by the sort order and the shell's own flags.
struct OPENFILENAMEEX {
    DWORD lStructSize;  // kOPENFILENAMEEXSize
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    DWORD dwSortOrder;
    DWORD ExFlags;
};
inline constexpr DWORD kOPENFILENAMEEXSize = 84;

inline constexpr DWORD OFN_EXFLAG_DETAILSVIEW = 0x00000001;
inline constexpr DWORD OFN_EXFLAG_THUMBNAILVIEW = 0x00010000;

// With OFN_EXFLAG_THUMBNAILVIEW: a grid of the picture files (.jpg, .jpeg, .png, .gif, .bmp) of a folder
// as thumbnails, with its sub-folders, starting in "\My Documents\My Pictures" when that exists (else "\")
// unless the record names a folder. Otherwise as GetOpenFileNameW. Results as GetOpenFileNameW.
BOOL GetOpenFileNameEx(OPENFILENAMEEX* record);
