// The device's contact store: the application object, the contacts folder, its item collection and the
// contact items, reached through the component library.
//
// Start here: RegisterContactStoreClasses() registers the application class; a caller then creates it
// with CoCreateInstance(CLSID_Application, ..., IID_IPOutlookApp2, ...), calls Logon, works, calls Logoff
// and releases. Each Logon has a connection to contacts.db in the device folder of its own (while the
// device runs, one kept from an earlier logon when the file is unchanged: store_service.h), so every
// thread uses its own application object. Items are contacts in ascending object id; object ids are 32-bit,
// stay valid from one connection to the next and are never given to another contact.
//
// Interface ids of the application's two interfaces are the platform's; those of IFolder,
// IPOutlookItemCollection, IContact, IItem and IDispatch are fixed ids of our own (below).
#pragma once

#include "platform/base/files.h"  // GENERIC_READ, GENERIC_WRITE
#include "platform/base/types.h"
#include "platform/com/com.h"

// Property ids: the high 16 bits name the property, the low 16 bits its value type.
using CEPROPID = DWORD;
using CEOID = DWORD;

inline constexpr WORD CEVT_LPWSTR = 0x001f;
inline constexpr WORD CEVT_FILETIME = 0x0040;
inline constexpr WORD CEVT_STREAM = 0x0064;
inline constexpr WORD CEVT_OID = 0x0066;
constexpr WORD TypeFromPropId(CEPROPID id) {
    return static_cast<WORD>(id & 0xFFFF);
}

struct CEBLOB {
    DWORD dwCount;
    BYTE* lpb;
};

union CEVALUNION {
    SHORT iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
};

// One property value. wFlags carries CEDB_PROPNOTFOUND on a value the item does not have, and
// CEDB_PROPDELETE on a value handed to SetProps to clear it. (16 bytes on the phone; wider here.)
struct CEPROPVAL {
    CEPROPID propid;
    WORD wLenData;
    WORD wFlags;
    CEVALUNION val;
};

inline constexpr ULONG CEDB_ALLOWREALLOC = 0x1;
inline constexpr WORD CEDB_PROPNOTFOUND = 0x0400;
inline constexpr WORD CEDB_PROPDELETE = 0x0200;

// The answer of GetProps when the caller's buffer is too small and reallocation was not allowed.
inline constexpr HRESULT HRESULT_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007A);

// The store's own failures.
inline constexpr HRESULT STORE_E_NOTFOUND = static_cast<HRESULT>(0x80070490);  // no contact has that id
inline constexpr HRESULT STORE_E_BADFILE = static_cast<HRESULT>(0x8007000D);   // damaged or foreign file
inline constexpr HRESULT STORE_E_FULL = static_cast<HRESULT>(0x80070070);      // 32-bit ids used up
inline constexpr HRESULT STORE_E_NOTLOGGEDON =
    static_cast<HRESULT>(0x8000FFFF);  // before Logon, after Logoff

// Folders and item kinds.
inline constexpr int olFolderContacts = 10;
inline constexpr int olContactItem = 2;

// The contact's properties.
inline constexpr CEPROPID PIMPR_TITLE = 0x0081001f;  // the name's prefix
inline constexpr CEPROPID PIMPR_FIRST_NAME = 0x0082001f;
inline constexpr CEPROPID PIMPR_MIDDLE_NAME = 0x0083001f;
inline constexpr CEPROPID PIMPR_LAST_NAME = 0x0084001f;
inline constexpr CEPROPID PIMPR_SUFFIX = 0x0085001f;
inline constexpr CEPROPID PIMPR_NICKNAME = 0x0086001f;
inline constexpr CEPROPID PIMPR_COMPANY_NAME = 0x008a001f;
inline constexpr CEPROPID PIMPR_DEPARTMENT = 0x008b001f;
inline constexpr CEPROPID PIMPR_JOB_TITLE = 0x008c001f;
inline constexpr CEPROPID PIMPR_MANAGER = 0x008d001f;
inline constexpr CEPROPID PIMPR_OFFICE_LOCATION = 0x008e001f;
inline constexpr CEPROPID PIMPR_ASSISTANT_NAME = 0x008f001f;
inline constexpr CEPROPID PIMPR_EMAIL1_ADDRESS = 0x0090001f;
inline constexpr CEPROPID PIMPR_EMAIL2_ADDRESS = 0x0091001f;
inline constexpr CEPROPID PIMPR_EMAIL3_ADDRESS = 0x0092001f;
inline constexpr CEPROPID PIMPR_IM1_ADDRESS = 0x0093001f;
inline constexpr CEPROPID PIMPR_IM2_ADDRESS = 0x0094001f;
inline constexpr CEPROPID PIMPR_IM3_ADDRESS = 0x0095001f;
inline constexpr CEPROPID PIMPR_MOBILE_TELEPHONE_NUMBER = 0x0096001f;
inline constexpr CEPROPID PIMPR_BUSINESS_TELEPHONE_NUMBER = 0x0097001f;
inline constexpr CEPROPID PIMPR_BUSINESS2_TELEPHONE_NUMBER = 0x0098001f;
inline constexpr CEPROPID PIMPR_HOME_TELEPHONE_NUMBER = 0x0099001f;
inline constexpr CEPROPID PIMPR_HOME2_TELEPHONE_NUMBER = 0x009a001f;
inline constexpr CEPROPID PIMPR_BUSINESS_FAX_NUMBER = 0x009b001f;
inline constexpr CEPROPID PIMPR_HOME_FAX_NUMBER = 0x009c001f;
inline constexpr CEPROPID PIMPR_PAGER_NUMBER = 0x009d001f;
inline constexpr CEPROPID PIMPR_CAR_TELEPHONE_NUMBER = 0x009e001f;
inline constexpr CEPROPID PIMPR_RADIO_TELEPHONE_NUMBER = 0x009f001f;
inline constexpr CEPROPID PIMPR_COMPANY_TELEPHONE_NUMBER = 0x00a0001f;
inline constexpr CEPROPID PIMPR_ASSISTANT_TELEPHONE_NUMBER = 0x00a1001f;
inline constexpr CEPROPID PIMPR_SPOUSE = 0x00a5001f;
inline constexpr CEPROPID PIMPR_CHILDREN = 0x00a6001f;
inline constexpr CEPROPID PIMPR_WEB_PAGE = 0x00a7001f;
inline constexpr CEPROPID PIMPR_CUSTOMERID = 0x00a9001f;
inline constexpr CEPROPID PIMPR_GOVERNMENTID = 0x00aa001f;
inline constexpr CEPROPID PIMPR_ACCOUNT_NAME = 0x00ab001f;
inline constexpr CEPROPID PIMPR_BIRTHDAY = 0x00f00040;
inline constexpr CEPROPID PIMPR_ANNIVERSARY = 0x00f10040;
inline constexpr CEPROPID PIMPR_PICTURE = 0x00FF0064;
inline constexpr CEPROPID PIMPR_OID = 0x10000066;
inline constexpr CEPROPID PIMPR_CATEGORIES = 0x101d001f;
inline constexpr CEPROPID PIMPR_BUSINESS_ADDRESS = 0x10c0001f;
inline constexpr CEPROPID PIMPR_HOME_ADDRESS = 0x10d0001f;
inline constexpr CEPROPID PIMPR_OTHER_ADDRESS = 0x10e0001f;
// The notes: an id of our own, kept as text.
inline constexpr CEPROPID PIMPR_NOTES = 0x1f01001f;

// Interface and class ids.
inline constexpr CLSID CLSID_Application = {
    0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
inline constexpr IID IID_IPOutlookApp = {
    0x05058F22, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
inline constexpr IID IID_IPOutlookApp2 = {
    0xAF7D0DC7, 0x3D35, 0x424B, {0xAA, 0x60, 0x27, 0xA3, 0x8B, 0x8B, 0x62, 0x9E}};
// Ours: {4A564B0n-5354-4F52-8000-434F4E544143}.
inline constexpr IID IID_IDispatch = {
    0x4A564B01, 0x5354, 0x4F52, {0x80, 0x00, 0x43, 0x4F, 0x4E, 0x54, 0x41, 0x43}};
inline constexpr IID IID_IFolder = {
    0x4A564B02, 0x5354, 0x4F52, {0x80, 0x00, 0x43, 0x4F, 0x4E, 0x54, 0x41, 0x43}};
inline constexpr IID IID_IPOutlookItemCollection = {
    0x4A564B03, 0x5354, 0x4F52, {0x80, 0x00, 0x43, 0x4F, 0x4E, 0x54, 0x41, 0x43}};
inline constexpr IID IID_IContact = {
    0x4A564B04, 0x5354, 0x4F52, {0x80, 0x00, 0x43, 0x4F, 0x4E, 0x54, 0x41, 0x43}};
inline constexpr IID IID_IItem = {
    0x4A564B05, 0x5354, 0x4F52, {0x80, 0x00, 0x43, 0x4F, 0x4E, 0x54, 0x41, 0x43}};

// Scripting is not offered: IDispatch only names the objects that collections and CreateItem hand out;
// ask them for IContact or IItem.
struct IDispatch : IUnknown {
protected:
    ~IDispatch() = default;
};

struct IContact;
struct IItem;

struct IPOutlookItemCollection : IDispatch {
    virtual HRESULT get_Count(int* count) = 0;
    // index from 1, in ascending object id, over the contacts as they were when the collection was made.
    virtual HRESULT Item(int index, IDispatch** item) = 0;

protected:
    ~IPOutlookItemCollection() = default;
};

struct IFolder : IDispatch {
    virtual HRESULT get_Items(IPOutlookItemCollection** items) = 0;
    virtual HRESULT get_DefaultItemType(int* type) = 0;
    // Ours: only the contacts that have a picture, in ascending object id, found in one query that reads
    // no picture, so a pass over the pictures opens no contact without one.
    virtual HRESULT get_ItemsWithPicture(IPOutlookItemCollection** items) = 0;

protected:
    ~IFolder() = default;
};

struct IPOutlookApp : IDispatch {
    // Opens the connection to the store. A damaged or foreign file fails here and is left untouched.
    virtual HRESULT Logon(HWND parent) = 0;
    virtual HRESULT Logoff() = 0;
    virtual HRESULT GetDefaultFolder(int folder, IFolder** result) = 0;
    // An unsaved contact; Save gives it its object id.
    virtual HRESULT CreateItem(int itemType, IDispatch** item) = 0;
    virtual HRESULT GetItemFromOid(long oid, IDispatch** item) = 0;

protected:
    ~IPOutlookApp() = default;
};

struct IPOutlookApp2 : IPOutlookApp {
    virtual HRESULT GetItemFromOidEx(CEOID oid, DWORD flags, IItem** item) = 0;

protected:
    ~IPOutlookApp2() = default;
};

// Text getters answer a BSTR the caller frees with SysFreeString; an absent value is an empty string.
// Setters and category edits change the item; they reach the store with Save.
struct IContact : IDispatch {
    virtual HRESULT get_Oid(long* oid) = 0;
    virtual HRESULT get_FirstName(BSTR* value) = 0;
    virtual HRESULT get_LastName(BSTR* value) = 0;
    virtual HRESULT get_CompanyName(BSTR* value) = 0;
    virtual HRESULT get_Categories(BSTR* value) = 0;
    virtual HRESULT get_Email1Address(BSTR* value) = 0;
    virtual HRESULT get_Email2Address(BSTR* value) = 0;
    virtual HRESULT get_Email3Address(BSTR* value) = 0;
    virtual HRESULT get_MobileTelephoneNumber(BSTR* value) = 0;
    virtual HRESULT put_FirstName(BSTR value) = 0;
    virtual HRESULT put_LastName(BSTR value) = 0;
    virtual HRESULT put_CompanyName(BSTR value) = 0;
    virtual HRESULT put_Categories(BSTR value) = 0;
    virtual HRESULT put_Email1Address(BSTR value) = 0;
    virtual HRESULT put_Email2Address(BSTR value) = 0;
    virtual HRESULT put_Email3Address(BSTR value) = 0;
    virtual HRESULT put_MobileTelephoneNumber(BSTR value) = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Delete() = 0;

protected:
    ~IContact() = default;
};

struct IItem : IDispatch {
    virtual HRESULT get_Oid(CEOID* oid) = 0;
    // Values in request order, each with CEDB_PROPNOTFOUND when absent, in one block with the texts inside
    // it. With CEDB_ALLOWREALLOC the block is allocated (or grown, when *values already holds one) on
    // `heap` (the process heap when null) and the caller frees it with one HeapFree. *bufferSize is the
    // block's size in bytes.
    virtual HRESULT GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values,
                             ULONG* bufferSize, HANDLE heap) = 0;
    // All values are checked first: an unknown or read-only id changes nothing and answers E_INVALIDARG.
    virtual HRESULT SetProps(ULONG flags, WORD count, CEPROPVAL* values) = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Delete() = 0;
    // Runs the device's contact editor over this item (see contact_editor.h): S_OK when the user saved
    // (the item is then saved), S_FALSE when the user cancelled, E_NOTIMPL when the device has no editor.
    virtual HRESULT Edit(HWND parent) = 0;
    // PIMPR_PICTURE only, with GENERIC_READ or GENERIC_READ | GENERIC_WRITE. The stream works on a copy of
    // the picture; Commit writes it to the store in one transaction (at Save for an unsaved item).
    virtual HRESULT OpenProperty(CEPROPID id, DWORD access, IStream** stream) = 0;
    // Edit the comma-separated categories text; a name must be non-empty and hold no comma.
    virtual HRESULT AddCategory(LPCWSTR category) = 0;
    virtual HRESULT RemoveCategory(LPCWSTR category) = 0;

protected:
    ~IItem() = default;
};

// Registers CLSID_Application with the component library; the device calls it at start.
void RegisterContactStoreClasses();
