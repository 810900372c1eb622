// The device registry: keys and typed values under HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and
// HKEY_CLASSES_ROOT, kept in registry.reg in the device folder as .reg-style text.
//
// The file is read when a key is opened (again when it changed on disk). A key that was written to is saved
// when it is closed, atomically and under a lock, merging this process's changes of that key into what is on
// disk. Names compare case-insensitively; values keep their type and their exact bytes. As on the device,
// the access asked for when a key is opened is accepted and not enforced.
#pragma once

#include "platform/base/types.h"

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr DWORD KEY_QUERY_VALUE = 0x1;
inline constexpr DWORD KEY_SET_VALUE = 0x2;
inline constexpr DWORD KEY_CREATE_SUB_KEY = 0x4;
inline constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x8;
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_WRITE = 0x20006;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_KEY_DELETED = 1018;

// All return ERROR_SUCCESS or an error code (ERROR_FILE_NOT_FOUND, ERROR_INVALID_HANDLE,
// ERROR_INVALID_PARAMETER, ERROR_MORE_DATA, ERROR_ACCESS_DENIED, ERROR_NO_MORE_ITEMS).
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
// Creates every missing key on the path.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options, DWORD access,
                     void* security, HKEY* result, DWORD* disposition);
// Null data answers the size; a short buffer answers ERROR_MORE_DATA with the size needed in *size.
// A null or empty name is the key's default value.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes a key with all its subkeys, as the device does, and saves at once.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// The index-th subkey in name order. `nameLength` is the capacity in characters on the way in and the
// length without the terminator on the way out; a short buffer gives ERROR_MORE_DATA.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved, LPWSTR className,
                   DWORD* classLength, FILETIME* lastWriteTime);
// The index-th value in name order; name and data as above.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, DWORD* valueNameLength, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
// Saves the key when it was written to. A save that cannot write keeps the values in memory for this run
// and is reported once on standard error; the call still succeeds.
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);

// Forgets every key held in memory and every open key handle, so the next open reads registry.reg
// afresh; for tests and for switching device folders.
void ResetRegistryForTests();
