// The settings record: every user choice that survives a restart, one field per registry value under
// HKEY_CURRENT_USER\Software\Nrx\Jvk, each field named by its value name.
//
// `LoadSettings` fills it once at start; every change is followed by `SaveSettings`, which writes all 27
// values. Integers are read as stored (only ABC_TAB is normalised); texts are at most 255 characters.
#pragma once

#include "platform/base/types.h"

inline constexpr std::size_t SettingTextCapacity = 256;
inline constexpr int CountrySlotCount = 5;  // COUNTRY_NAME1..5, COUNTRY_NUM1..5
inline constexpr int SettingValueCount = 27;

// ABC_TAB values.
inline constexpr INT LetterTabs = 1;
inline constexpr INT CategoryTabs = 2;

struct SettingsRecord {
    INT NAME_FORMAT = 1;  // 1 first name first, anything else last name first
    INT SORT_FORMAT = 0;  // 0 name first, anything else company first
    INT LIST_FORMAT = 1;  // non-zero picture rows, 0 simple rows
    INT ABC_TAB = LetterTabs;
    INT PHONE_184 = 0;  // 1 "184", 2 "186", anything else none
    WCHAR ICON_PATH[SettingTextCapacity] = {};
    INT TAB_SCROLL = 1;
    INT EXIT_AFTER = 0;
    INT DIRECT_DIAL = 0;
    WCHAR MAIL_PATH[SettingTextCapacity] = {};
    WCHAR MAIL_PARAM[SettingTextCapacity] = {};
    INT MAIL_ONLY_USE = 0;
    WCHAR CATEGORY_NAME[SettingTextCapacity] = {};
    INT COUNTRY_NO = 0;  // 0 none, 1..5 a country slot
    // Slot n (1..5) is element n - 1.
    WCHAR COUNTRY_NAME[CountrySlotCount][SettingTextCapacity] = {};
    WCHAR COUNTRY_NUM[CountrySlotCount][SettingTextCapacity] = {};
    INT REPLACE_PLUS = 0;
    INT REPLACE_MINUS = 0;
    INT INTL_ACCESS = 0;
};

extern SettingsRecord Settings;

// Registry location, composed at each use from the maker key and the product name.
inline constexpr const WCHAR* MakerKey = u"Software\\Nrx";
inline constexpr const WCHAR* ProductName = u"Jvk";

void LoadSettings();
void SaveSettings();
void SaveCategoryName();
