// Property sheets: a full-screen (PSH_MAXIMIZE) or centred window of class "Dialog" titled with the sheet's
// caption, whose pages are child dialogs with their tabs along the bottom, as on the phone.
//
// A page's dialog is created only when its tab is first shown. Closing with OK (the "ok" button the shell
// shows in the top bar, or IDOK sent to the sheet) sends PSN_APPLY to every page that exists, in page order;
// a page that answers PSNRET_INVALID through DWL_MSGRESULT keeps the sheet open. Closing with the top bar's
// X (WM_CLOSE) or IDCANCEL sends PSN_RESET to the existing pages. PropertySheetW answers 1 after OK, 0 after
// cancel and -1 when the sheet could not be made; the pages handed in are destroyed in every case.
//
// With PSH_USECALLBACK the sheet's callback is asked PSCB_GETVERSION (3) before the sheet is made: an
// answer of kPropSheetPhoneVersion or more gives the phone's sheet (tabs along the bottom), anything less
// the older one with the tabs along the top. PSCB_PRECREATE and PSCB_INITIALIZED are sent as well.
#pragma once

#include "platform/base/types.h"
#include "platform/controls/dialog.h"

struct PropertySheetPageObject;
using HPROPSHEETPAGE = PropertySheetPageObject*;

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND, UINT, PROPSHEETPAGEW*);
using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

struct PROPSHEETPAGEW {
    DWORD dwSize;  // kPROPSHEETPAGEWSize
    DWORD dwFlags;
    HINSTANCE hInstance;
    LPCWSTR pszTemplate;  // a resource name or MAKEINTRESOURCEW(id)
    HICON hIcon;
    LPCWSTR pszTitle;  // the tab's text with PSP_USETITLE; otherwise the template's caption
    DLGPROC pfnDlgProc;
    LPARAM lParam;  // WM_INITDIALOG's lParam is the page record, whose lParam this is
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
};
inline constexpr DWORD kPROPSHEETPAGEWSize = 40;

struct PROPSHEETHEADERW {
    DWORD dwSize;  // kPROPSHEETHEADERWSize
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    HICON hIcon;
    LPCWSTR pszCaption;
    UINT nPages;
    UINT nStartPage;
    const PROPSHEETPAGEW* ppsp;  // with PSH_PROPSHEETPAGE
    HPROPSHEETPAGE* phpage;      // otherwise
    PFNPROPSHEETCALLBACK pfnCallback;
};
inline constexpr DWORD kPROPSHEETHEADERWSize = 40;

// Page flags.
inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

// Sheet flags.
inline constexpr DWORD PSH_DEFAULT = 0x0000;
inline constexpr DWORD PSH_PROPTITLE = 0x0001;
inline constexpr DWORD PSH_USEHICON = 0x0002;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
inline constexpr DWORD PSH_USECALLBACK = 0x0100;
inline constexpr DWORD PSH_MODELESS = 0x0400;
inline constexpr DWORD PSH_MAXIMIZE = 0x2000;

// Sheet callback messages.
inline constexpr UINT PSCB_INITIALIZED = 1;
inline constexpr UINT PSCB_PRECREATE = 2;
inline constexpr UINT PSCB_GETVERSION = 3;
inline constexpr int kPropSheetPhoneVersion = 0x020C;

// Notifications to pages (WM_NOTIFY with PSHNOTIFY).
inline constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr LONG PSNRET_NOERROR = 0;
inline constexpr LONG PSNRET_INVALID = 1;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

// Sheet messages.
inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;  // wParam: the page index
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr int PSBTN_OK = 1;
inline constexpr int PSBTN_CANCEL = 5;

// Copies the record; null for a record of the wrong size.
HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Runs the sheet modally over hwndParent (disabled meanwhile).
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header);
