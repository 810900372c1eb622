// The settings record and its registry persistence.
//
// Values are read and written in one fixed order, listed once in `SettingValues`. A value that is missing
// or does not fit its field leaves the field as it was; no failure is reported.
#include "settings/settings.h"

#include <array>
#include <cstring>

#include "platform/base/registry.h"
#include "platform/base/wide.h"

SettingsRecord Settings;

namespace {

inline constexpr std::size_t KeyPathCapacity = 64;
inline constexpr std::size_t ValueNameCapacity = 16;
inline constexpr DWORD IntegerBytes = sizeof(INT);
inline constexpr DWORD TextBytesLimit =
    SettingTextCapacity * sizeof(WCHAR);  // 255 characters and the terminator

// One registry value and its field: exactly one of `number` and `text` is set.
struct SettingValue {
    WCHAR name[ValueNameCapacity];
    INT* number;
    WCHAR* text;
};

SettingValue Integer(const WCHAR* name, INT& field) {
    SettingValue value{{}, &field, nullptr};
    WideCopy(value.name, ValueNameCapacity, name);
    return value;
}

SettingValue Text(const WCHAR* name, WCHAR* field) {
    SettingValue value{{}, nullptr, field};
    WideCopy(value.name, ValueNameCapacity, name);
    return value;
}

SettingValue CountryText(const WCHAR* family, int slot, WCHAR* field) {
    SettingValue value{{}, nullptr, field};
    WideFormat(value.name, ValueNameCapacity, u"%s%d", family, slot);
    return value;
}

// All values in the order they are read and written.
std::array<SettingValue, SettingValueCount> SettingValues() {
    std::array<SettingValue, SettingValueCount> values{};
    std::size_t n = 0;
    values[n++] = Integer(u"NAME_FORMAT", Settings.NAME_FORMAT);
    values[n++] = Integer(u"SORT_FORMAT", Settings.SORT_FORMAT);
    values[n++] = Integer(u"LIST_FORMAT", Settings.LIST_FORMAT);
    values[n++] = Integer(u"ABC_TAB", Settings.ABC_TAB);
    values[n++] = Integer(u"PHONE_184", Settings.PHONE_184);
    values[n++] = Text(u"ICON_PATH", Settings.ICON_PATH);
    values[n++] = Integer(u"TAB_SCROLL", Settings.TAB_SCROLL);
    values[n++] = Integer(u"EXIT_AFTER", Settings.EXIT_AFTER);
    values[n++] = Integer(u"DIRECT_DIAL", Settings.DIRECT_DIAL);
    values[n++] = Text(u"MAIL_PATH", Settings.MAIL_PATH);
    values[n++] = Text(u"MAIL_PARAM", Settings.MAIL_PARAM);
    values[n++] = Integer(u"MAIL_ONLY_USE", Settings.MAIL_ONLY_USE);
    values[n++] = Text(u"CATEGORY_NAME", Settings.CATEGORY_NAME);
    values[n++] = Integer(u"COUNTRY_NO", Settings.COUNTRY_NO);
    for (int slot = 1; slot <= CountrySlotCount; ++slot) {
        values[n++] = CountryText(u"COUNTRY_NAME", slot, Settings.COUNTRY_NAME[slot - 1]);
        values[n++] = CountryText(u"COUNTRY_NUM", slot, Settings.COUNTRY_NUM[slot - 1]);
    }
    values[n++] = Integer(u"REPLACE_PLUS", Settings.REPLACE_PLUS);
    values[n++] = Integer(u"REPLACE_MINUS", Settings.REPLACE_MINUS);
    values[n++] = Integer(u"INTL_ACCESS", Settings.INTL_ACCESS);
    return values;
}

void ComposeKeyPath(WCHAR (&path)[KeyPathCapacity]) {
    WideFormat(path, KeyPathCapacity, u"%s\\%s", MakerKey, ProductName);
}

// True when the value exists and fits 4 bytes; a shorter one is taken as little-endian with the missing
// high bytes zero, an empty one as missing.
bool ReadInteger(HKEY key, const WCHAR* name, INT& field) {
    BYTE bytes[IntegerBytes] = {};
    DWORD size = IntegerBytes;
    if (RegQueryValueExW(key, name, nullptr, nullptr, bytes, &size) != static_cast<LONG>(ERROR_SUCCESS))
        return false;
    if (size == 0) return false;
    std::memcpy(&field, bytes, sizeof field);
    return true;
}

// Takes a value of at most 512 bytes whose text, up to its terminator or its end, is at most 255
// characters; the field is always left terminated.
void ReadText(HKEY key, const WCHAR* name, WCHAR* field) {
    WCHAR text[SettingTextCapacity + 1] = {};
    DWORD size = TextBytesLimit;
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) !=
        static_cast<LONG>(ERROR_SUCCESS)) {
        return;
    }
    const std::size_t length = WideLengthBounded(text, size / sizeof(WCHAR));
    if (length > SettingTextCapacity - 1) return;
    std::memcpy(field, text, length * sizeof(WCHAR));
    field[length] = 0;
}

void WriteValue(HKEY key, const SettingValue& value) {
    // Each write stands alone: one that fails does not stop the others.
    if (value.number != nullptr) {
        RegSetValueExW(key, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(value.number),
                       IntegerBytes);
    } else {
        const std::size_t length = WideLengthBounded(value.text, SettingTextCapacity - 1);
        value.text[length] = 0;
        RegSetValueExW(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text),
                       static_cast<DWORD>((length + 1) * sizeof(WCHAR)));
    }
}

HKEY OpenForWriting() {
    WCHAR path[KeyPathCapacity];
    ComposeKeyPath(path);
    WCHAR noClass[1] = {0};
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, &disposition) != static_cast<LONG>(ERROR_SUCCESS)) {
        return nullptr;
    }
    return key;
}

}  // namespace

void LoadSettings() {
    WCHAR path[KeyPathCapacity];
    ComposeKeyPath(path);
    // The integers and CATEGORY_NAME keep what they hold; at start that is their default.
    Settings.ICON_PATH[0] = 0;
    Settings.MAIL_PATH[0] = 0;
    Settings.MAIL_PARAM[0] = 0;
    for (int slot = 0; slot < CountrySlotCount; ++slot) {
        Settings.COUNTRY_NAME[slot][0] = 0;
        Settings.COUNTRY_NUM[slot][0] = 0;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != static_cast<LONG>(ERROR_SUCCESS))
        return;
    for (const SettingValue& value : SettingValues()) {
        if (value.text != nullptr) {
            ReadText(key, value.name, value.text);
        } else if (value.number == &Settings.ABC_TAB) {
            INT stored = 0;
            if (ReadInteger(key, value.name, stored))
                Settings.ABC_TAB = stored == LetterTabs ? LetterTabs : CategoryTabs;
        } else {
            ReadInteger(key, value.name, *value.number);
        }
    }
    RegCloseKey(key);
}

void SaveSettings() {
    HKEY key = OpenForWriting();
    if (key == nullptr) return;
    for (const SettingValue& value : SettingValues()) WriteValue(key, value);
    RegCloseKey(key);
}

void SaveCategoryName() {
    HKEY key = OpenForWriting();
    if (key == nullptr) return;
    WriteValue(key, Text(u"CATEGORY_NAME", Settings.CATEGORY_NAME));
    RegCloseKey(key);
}
