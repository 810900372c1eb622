// The program killed while it saves its settings, again and again at moments drawn from a fixed seed:
// registry.reg must always read whole, hold every other key it held, and hold the settings of one save,
// the last one before the kill or the one it interrupted, never a mixture.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/base/registry.h"
#include "platform/base/registry_file.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "settings/settings.h"
#include "tests/faults/process_kill.h"

namespace {

const std::u16string kSettingsKey = u"HKEY_CURRENT_USER\\SOFTWARE\\NRX\\JVK";

std::u16string GenerationText(DWORD generation, char16_t tag) {
    std::u16string text = FromUtf8(std::to_string(generation));
    text.resize(SettingTextCapacity - 1, tag);  // full-length texts make each save many writes
    return text;
}

// Every field of the record from one generation: integers equal to it, texts naming it.
void FillSettings(DWORD generation) {
    const INT g = static_cast<INT>(generation);
    for (INT* field : {&Settings.NAME_FORMAT, &Settings.SORT_FORMAT, &Settings.LIST_FORMAT, &Settings.ABC_TAB,
                       &Settings.PHONE_184, &Settings.TAB_SCROLL, &Settings.EXIT_AFTER, &Settings.DIRECT_DIAL,
                       &Settings.MAIL_ONLY_USE, &Settings.COUNTRY_NO, &Settings.REPLACE_PLUS,
                       &Settings.REPLACE_MINUS, &Settings.INTL_ACCESS})
        *field = g;
    WCHAR* texts[] = {Settings.ICON_PATH, Settings.MAIL_PATH, Settings.MAIL_PARAM, Settings.CATEGORY_NAME};
    for (WCHAR* text : texts) WideCopy(text, SettingTextCapacity, GenerationText(generation, u'x').c_str());
    for (int slot = 0; slot < CountrySlotCount; ++slot) {
        WideCopy(Settings.COUNTRY_NAME[slot], SettingTextCapacity, GenerationText(generation, u'n').c_str());
        WideCopy(Settings.COUNTRY_NUM[slot], SettingTextCapacity, GenerationText(generation, u'#').c_str());
    }
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The one generation the file's settings hold; a test failure when they are not one whole save.
DWORD SavedGeneration(const std::string& path) {
    const RegistryParse parsed = ParseRegistryText(FileBytes(path));
    EXPECT_TRUE(parsed.badLines.empty());
    EXPECT_EQ(parsed.store.count(u"HKEY_CURRENT_USER\\SOFTWARE\\OTHER"), 1u) << "another key was lost";
    const auto key = parsed.store.find(kSettingsKey);
    if (key == parsed.store.end()) {
        ADD_FAILURE() << "the settings key is gone";
        return 0;
    }
    const auto& values = key->second.values;
    EXPECT_EQ(values.size(), static_cast<std::size_t>(SettingValueCount));
    DWORD generation = 0;
    const RegistryValue& first = values.at(u"NAME_FORMAT");
    EXPECT_EQ(first.data.size(), 4u);
    std::memcpy(&generation, first.data.data(), 4);
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(ToUtf8(name));
        if (value.type == REG_DWORD) {
            DWORD stored = 0;
            if (value.data.size() != 4u) {
                ADD_FAILURE() << "not four bytes";
                continue;
            }
            std::memcpy(&stored, value.data.data(), 4);
            EXPECT_EQ(stored, generation) << "values of two saves in one file";
        } else {
            if (value.type != REG_SZ || value.data.size() != SettingTextCapacity * sizeof(WCHAR)) {
                ADD_FAILURE() << "not a whole text";
                continue;
            }
            std::u16string text(SettingTextCapacity - 1, u'\0');
            std::memcpy(text.data(), value.data.data(), text.size() * sizeof(WCHAR));
            EXPECT_EQ(text.substr(0, text.find_first_of(u"xn#")), FromUtf8(std::to_string(generation)));
        }
    }
    return generation;
}

TEST(SettingsSaveKilled, the_file_holds_the_old_or_the_new_settings_whenever_the_save_dies) {
    ScratchDevice device;
    ResetRegistryForTests();
    HKEY other = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &other, nullptr),
              0);
    const DWORD keep = 7;
    RegSetValueExW(other, u"KEEP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&keep), 4);
    RegCloseKey(other);
    FillSettings(1);
    SaveSettings();
    const std::string path = device.Folder() + "/registry.reg";
    DWORD last = SavedGeneration(path);
    ASSERT_EQ(last, 1u);

    std::mt19937 random(20250117);
    std::uniform_int_distribution<int> steps(0, 3);
    std::uniform_int_distribution<unsigned> spin(0, 5000000);
    int killedWorking = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const DWORD from = last + 1;
        KilledChild child([from](const std::function<void()>& stepDone) {
            ResetRegistryForTests();  // the child reads the file afresh, as a new run of the program would
            for (DWORD g = from;; ++g) {
                FillSettings(g);
                SaveSettings();
                stepDone();
            }
        });
        ASSERT_TRUE(child.Started());
        if (child.KillAfter(steps(random), spin(random))) ++killedWorking;
        const DWORD now = SavedGeneration(path);
        EXPECT_GE(now, last) << "a finished save was lost";
        last = now;
    }
    EXPECT_EQ(killedWorking, 30);

    // The program's next start reads the last whole save.
    ResetRegistryForTests();
    Settings = SettingsRecord{};
    LoadSettings();
    EXPECT_EQ(static_cast<DWORD>(Settings.INTL_ACCESS), last);
    EXPECT_EQ(std::u16string(Settings.COUNTRY_NUM[4]), GenerationText(last, u'#'));
    ResetRegistryForTests();
}

}  // namespace
