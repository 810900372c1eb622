/*
 * Exercises loading and saving of the settings record against a registry kept in a temporary
 * device folder. Tests put values in the registry directly through Store, or as a hand-written
 * file, then call LoadSettings and look at the global Settings; others fill Settings, save it and
 * list what reached the registry. ResetRegistryForTests makes the next access read the file again,
 * so a round trip really passes through it. Settings and the registry are shared state, which the
 * fixture resets before each test.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/device_folder.h"
#include "platform/base/registry.h"
#include "platform/base/wide.h"

namespace {

// Written out in full instead of being composed from MakerKey and ProductName, so a change to
// either one makes these tests fail.
constexpr const WCHAR* KeyPath = u"Software\\Nrx\\Jvk";

// One value as the registry reports it, without its data; size is in bytes and, for texts saved by
// SaveSettings, includes the terminator.
struct StoredValue {
    std::u16string name;
    DWORD type;
    DWORD size;
    bool operator==(const StoredValue&) const = default;
};

// Field by field, texts up to their terminators.
void ExpectSameSettings(const SettingsRecord& a, const SettingsRecord& b) {
    // These 13 integers, the 4 single texts and the 10 country texts below make up the 27
    // settings. A new setting has to be added here too, or a difference in it goes unnoticed.
    const INT SettingsRecord::*integers[] = {
        &SettingsRecord::NAME_FORMAT, &SettingsRecord::SORT_FORMAT,  &SettingsRecord::LIST_FORMAT,
        &SettingsRecord::ABC_TAB,     &SettingsRecord::PHONE_184,    &SettingsRecord::TAB_SCROLL,
        &SettingsRecord::EXIT_AFTER,  &SettingsRecord::DIRECT_DIAL,  &SettingsRecord::MAIL_ONLY_USE,
        &SettingsRecord::COUNTRY_NO,  &SettingsRecord::REPLACE_PLUS, &SettingsRecord::REPLACE_MINUS,
        &SettingsRecord::INTL_ACCESS};
    for (const auto field : integers) EXPECT_EQ(a.*field, b.*field);
    // Converting first makes the comparison go by content; two WCHAR arrays passed directly would
    // be compared by address.
    auto text = [](const WCHAR* field) { return ToUtf8(field); };
    EXPECT_EQ(text(a.ICON_PATH), text(b.ICON_PATH));
    EXPECT_EQ(text(a.MAIL_PATH), text(b.MAIL_PATH));
    EXPECT_EQ(text(a.MAIL_PARAM), text(b.MAIL_PARAM));
    EXPECT_EQ(text(a.CATEGORY_NAME), text(b.CATEGORY_NAME));
    for (int slot = 0; slot < CountrySlotCount; ++slot) {
        EXPECT_EQ(text(a.COUNTRY_NAME[slot]), text(b.COUNTRY_NAME[slot]));
        EXPECT_EQ(text(a.COUNTRY_NUM[slot]), text(b.COUNTRY_NUM[slot]));
    }
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the XXXXXX in place.
        char pattern[] = "/tmp/jvk-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        SetDeviceFolder(folder_);
        ResetRegistryForTests();
        // Settings is global and LoadSettings keeps integers that have no stored value, so without
        // this a test would inherit numbers from the one before.
        Settings = SettingsRecord{};
    }
    void TearDown() override {
        ResetRegistryForTests();
        std::filesystem::remove_all(folder_);
    }

    // Writes a value without going through SaveSettings, so a test can store types and byte counts
    // that saving never produces. It returns void because ASSERT_EQ needs that.
    static void Store(const WCHAR* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  static_cast<LONG>(ERROR_SUCCESS));
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    static void StoreInteger(const WCHAR* name, INT value) { Store(name, REG_DWORD, &value, sizeof value); }
    static void StoreText(const WCHAR* name, const std::u16string& text) {
        // The terminator is counted: 255 characters make 512 bytes, the most ReadText accepts, and
        // 256 make 514.
        Store(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    }

    // Opens the key without creating it, so the check itself cannot make the key appear.
    static bool KeyExists() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath, 0, KEY_QUERY_VALUE, &key) !=
            static_cast<LONG>(ERROR_SUCCESS)) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

    // Every value under the key, as the registry lists them (by name).
    static std::vector<StoredValue> StoredValues() {
        std::vector<StoredValue> values;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath, 0, KEY_QUERY_VALUE, &key) !=
            static_cast<LONG>(ERROR_SUCCESS)) {
            return values;
        }
        for (DWORD i = 0;; ++i) {
            WCHAR name[64];
            // Set again on each pass: the call takes the capacity here and replaces it with the
            // length of the name, without its terminator.
            DWORD nameLength = 64;
            DWORD type = 0;
            DWORD size = 0;
            // With no data buffer given, the call reports just the size of the value. The first
            // failure, normally the end of the list, stops the loop.
            if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) !=
                static_cast<LONG>(ERROR_SUCCESS)) {
                break;
            }
            values.push_back({std::u16string(name, nameLength), type, size});
        }
        RegCloseKey(key);
        return values;
    }

    std::string folder_;
};

// LoadSettings empties these texts before it tries to open the key, so the leftovers disappear
// even though nothing is stored. Element 4 is the last country slot.
TEST_F(SettingsTest, first_run_keeps_the_defaults_and_creates_no_key) {
    WideCopy(Settings.ICON_PATH, SettingTextCapacity, u"left over");
    WideCopy(Settings.COUNTRY_NUM[4], SettingTextCapacity, u"left over");
    LoadSettings();
    ExpectSameSettings(Settings, SettingsRecord{});
    EXPECT_EQ(Settings.NAME_FORMAT, 1);
    EXPECT_EQ(Settings.LIST_FORMAT, 1);
    EXPECT_EQ(Settings.ABC_TAB, 1);
    EXPECT_EQ(Settings.TAB_SCROLL, 1);
    EXPECT_FALSE(KeyExists());
}

TEST_F(SettingsTest, save_writes_all_values_with_their_types_and_lengths) {
    WideCopy(Settings.MAIL_PATH, SettingTextCapacity, u"\\Windows\\mailer.exe");
    WideCopy(Settings.COUNTRY_NAME[2], SettingTextCapacity, u"Japan");
    SaveSettings();
    std::vector<StoredValue> expected;
    for (const WCHAR* name : {u"NAME_FORMAT", u"SORT_FORMAT", u"LIST_FORMAT", u"ABC_TAB", u"PHONE_184",
                              u"TAB_SCROLL", u"EXIT_AFTER", u"DIRECT_DIAL", u"MAIL_ONLY_USE", u"COUNTRY_NO",
                              u"REPLACE_PLUS", u"REPLACE_MINUS", u"INTL_ACCESS"}) {
        expected.push_back({name, REG_DWORD, 4});
    }
    // An empty text is still written, as its 2-byte terminator.
    for (const WCHAR* name : {u"ICON_PATH", u"MAIL_PARAM", u"CATEGORY_NAME"})
        expected.push_back({name, REG_SZ, 2});
    // 19 characters and the terminator, 20 * 2 = 40 bytes.
    expected.push_back({u"MAIL_PATH", REG_SZ, 40});
    for (int slot = 1; slot <= 5; ++slot) {
        const std::u16string n = FromUtf8(std::to_string(slot));
        // Slot 3 is element 2, set to "Japan" above: (5 + 1) * 2 = 12 bytes.
        expected.push_back({u"COUNTRY_NAME" + n, REG_SZ, slot == 3 ? 12u : 2u});
        expected.push_back({u"COUNTRY_NUM" + n, REG_SZ, 2});
    }
    // Sorting both lists the same way keeps the comparison independent of the order in which
    // values are written or listed.
    auto byName = [](const StoredValue& a, const StoredValue& b) { return a.name < b.name; };
    std::vector<StoredValue> stored = StoredValues();
    std::sort(stored.begin(), stored.end(), byName);
    std::sort(expected.begin(), expected.end(), byName);
    EXPECT_EQ(stored, expected);
}

TEST_F(SettingsTest, a_saved_record_loads_back_whole) {
    Settings.NAME_FORMAT = 0;
    Settings.SORT_FORMAT = 1;
    // 5 here and -7 for COUNTRY_NO lie outside the usual values and must come back unchanged, as
    // integers are not range-checked. ABC_TAB is the exception, so it has to be 1 or 2 to survive
    // the round trip.
    Settings.LIST_FORMAT = 5;
    Settings.ABC_TAB = 2;
    Settings.PHONE_184 = 2;
    Settings.TAB_SCROLL = 0;
    Settings.EXIT_AFTER = 1;
    Settings.DIRECT_DIAL = 1;
    Settings.MAIL_ONLY_USE = 1;
    Settings.COUNTRY_NO = -7;
    Settings.REPLACE_PLUS = 1;
    Settings.REPLACE_MINUS = 1;
    Settings.INTL_ACCESS = 1;
    // The longest text a field can hold: 255 characters and the terminator.
    WideCopy(Settings.ICON_PATH, SettingTextCapacity, std::u16string(255, u'p'));
    WideCopy(Settings.MAIL_PARAM, SettingTextCapacity, u"-to [$TARGET$]");
    WideCopy(Settings.CATEGORY_NAME, SettingTextCapacity, u"\u4ed5\u4e8b");
    for (int slot = 0; slot < CountrySlotCount; ++slot) {
        WideFormat(Settings.COUNTRY_NAME[slot], SettingTextCapacity, u"Country %d", slot + 1);
        WideFormat(Settings.COUNTRY_NUM[slot], SettingTextCapacity, u"00%d", slot + 1);
    }
    const SettingsRecord saved = Settings;
    SaveSettings();
    ResetRegistryForTests();  // read back from the file
    // Back to the defaults, so that a value which fails to load shows up as a difference from the
    // saved copy.
    Settings = SettingsRecord{};
    LoadSettings();
    ExpectSameSettings(Settings, saved);
}

TEST_F(SettingsTest, tab_mode_loads_as_letter_tabs_only_for_one) {
    const struct {
        INT stored;
        INT loaded;
    } cases[] = {{1, 1}, {0, 2}, {2, 2}, {3, 2}, {-1, 2}};
    for (const auto& c : cases) {
        StoreInteger(u"ABC_TAB", c.stored);
        // The fresh record holds 1, so a loaded 2 can come only from the stored value.
        Settings = SettingsRecord{};
        LoadSettings();
        EXPECT_EQ(Settings.ABC_TAB, c.loaded) << c.stored;
    }
}

TEST_F(SettingsTest, values_that_do_not_fit_leave_their_fields) {
    // Taking just the low 4 bytes would give 5, which would turn SORT_FORMAT into 5 and ABC_TAB
    // into 2; the checks below expect their defaults, 0 and 1.
    const LONGLONG wide = 5;
    Store(u"SORT_FORMAT", REG_BINARY, &wide, sizeof wide);  // more than 4 bytes
    Store(u"ABC_TAB", REG_BINARY, &wide, sizeof wide);
    // Stored as the bytes 02 01; the two missing high bytes count as zero, which gives 258.
    const WORD narrow = 0x0102;
    Store(u"PHONE_184", REG_BINARY, &narrow, sizeof narrow);  // fewer: read as little-endian
    StoreText(u"ICON_PATH", std::u16string(256, u'i'));       // 514 bytes
    StoreText(u"MAIL_PATH", std::u16string(255, u'm'));       // 512 bytes: fits
    const std::u16string full(256, u'q');
    // Passes the 512-byte limit but is refused by the length check, since 256 characters would
    // leave no room for a terminator.
    Store(u"MAIL_PARAM", REG_BINARY, full.data(), 512);  // 256 characters, no terminator
    Store(u"CATEGORY_NAME", REG_BINARY, u"Work", 8);     // no terminator
    // 5 bytes hold two whole characters, so "Ja" is loaded and the odd byte is dropped.
    Store(u"COUNTRY_NAME1", REG_BINARY, u"Jap", 5);      // an odd byte count
    StoreText(u"COUNTRY_NUM1", u"");
    // Longer than "Work", so the check also shows that the loaded text gets its own terminator and
    // no tail of the old one remains.
    WideCopy(Settings.CATEGORY_NAME, SettingTextCapacity, u"before");
    LoadSettings();
    EXPECT_EQ(Settings.SORT_FORMAT, 0);
    EXPECT_EQ(Settings.ABC_TAB, 1);
    EXPECT_EQ(Settings.PHONE_184, 0x0102);
    EXPECT_EQ(std::u16string(Settings.ICON_PATH), u"");
    EXPECT_EQ(std::u16string(Settings.MAIL_PATH), std::u16string(255, u'm'));
    EXPECT_EQ(std::u16string(Settings.MAIL_PARAM), u"");
    EXPECT_EQ(std::u16string(Settings.CATEGORY_NAME), u"Work");
    EXPECT_EQ(std::u16string(Settings.COUNTRY_NAME[0]), u"Ja");
    EXPECT_EQ(std::u16string(Settings.COUNTRY_NUM[0]), u"");
}

// Country texts are cleared on load even when the other half of their slot is stored, while
// CATEGORY_NAME and the integers keep what they held.
TEST_F(SettingsTest, missing_values_keep_their_fields_and_texts_start_empty) {
    StoreText(u"COUNTRY_NAME3", u"Japan");
    StoreInteger(u"COUNTRY_NO", 3);
    WideCopy(Settings.COUNTRY_NUM[2], SettingTextCapacity, u"left over");
    WideCopy(Settings.CATEGORY_NAME, SettingTextCapacity, u"kept");
    Settings.REPLACE_PLUS = 9;
    LoadSettings();
    EXPECT_EQ(std::u16string(Settings.COUNTRY_NAME[2]), u"Japan");
    EXPECT_EQ(std::u16string(Settings.COUNTRY_NUM[2]), u"");
    EXPECT_EQ(std::u16string(Settings.CATEGORY_NAME), u"kept");
    EXPECT_EQ(Settings.COUNTRY_NO, 3);
    EXPECT_EQ(Settings.REPLACE_PLUS, 9);
}

TEST_F(SettingsTest, a_registry_file_damaged_in_the_middle_gives_every_sound_value_and_loses_none) {
    {
        // The inner block closes the stream, so the whole text is in the file before the registry
        // is reset and read.
        std::ofstream file(folder_ + "/registry.reg", std::ios::binary);
        file << "Jvk Registry 1\n"
                "[HKEY_CURRENT_USER\\Software\\Nrx\\Jvk]\n"
                "\"NAME_FORMAT\"=dword:00000000\n"
                "\"ICON_PATH\"=\"\\\\face.png\n"    // no closing quote
                "\"SORT_FORMAT\"=dword:0000zz01\n"  // not hexadecimal
                "\"PHONE_184\"=dword:00000002\n"
                "\"MAIL_PATH\"=\"\\\\Windows\\\\mailer.exe\"\n";
    }
    ResetRegistryForTests();
    LoadSettings();
    // ICON_PATH and SORT_FORMAT stay at their defaults because their lines are damaged; the sound
    // lines after each of them must still be read.
    SettingsRecord expected;
    expected.NAME_FORMAT = 0;
    expected.PHONE_184 = 2;
    WideCopy(expected.MAIL_PATH, SettingTextCapacity, u"\\Windows\\mailer.exe");
    ExpectSameSettings(Settings, expected);

    // A save over the damaged file keeps every value, and the next start reads them all again.
    SaveSettings();
    ResetRegistryForTests();
    Settings = SettingsRecord{};
    LoadSettings();
    ExpectSameSettings(Settings, expected);
}

TEST_F(SettingsTest, save_category_name_writes_that_value_alone) {
    WideCopy(Settings.CATEGORY_NAME, SettingTextCapacity, u"Golf");
    SaveCategoryName();
    // The folder starts without a registry, so the key is created by this save and holds one
    // value: (4 + 1) * 2 = 10 bytes for "Golf".
    EXPECT_EQ(StoredValues(), (std::vector<StoredValue>{{u"CATEGORY_NAME", REG_SZ, 10}}));
}

}  // namespace
