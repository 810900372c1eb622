// The registry file under several processes: saves that are killed half-way, and saves that race.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/base/registry.h"
#include "platform/base/registry_file.h"
#include "platform/base/scratch_device.h"

namespace {

// The names V0 to V7 are made by adding the index to '0', so this has to stay at 10 or below for
// them to end in a digit.
constexpr int kValues = 8;

// A file that cannot be opened gives an empty text, just as an empty file does;
// CheckWholeGeneration then fails because the keys are absent.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes generation `g` into every value of the key (and a long text, so a save takes many writes).
void SaveGeneration(DWORD g) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Nrx\\Jvk", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    for (int v = 0; v < kValues; ++v) {
        std::u16string name = u"V" + std::u16string(1, static_cast<char16_t>(u'0' + v));
        RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&g), 4);
    }
    // The letter follows the generation, 'b' for 1 and 'a' for 26, so a text left over from a
    // neighbouring generation can be told apart.
    std::u16string text(20000, static_cast<char16_t>(u'a' + g % 26));
    RegSetValueExW(key, u"TEXT", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    // The values must reach the file together. If each set were saved by itself, a kill between
    // two of them would leave a mixed generation.
    RegCloseKey(key);
}

// The generation the file holds; fails the test when the file is not one whole set of values.
DWORD CheckWholeGeneration(const std::string& file) {
    RegistryParse parsed = ParseRegistryText(Contents(file));
    EXPECT_TRUE(parsed.badLines.empty());
    // Each save rewrites this key too, though SaveGeneration never touches it, so its loss would
    // show a save that dropped other keys.
    EXPECT_EQ(parsed.store.count(u"HKEY_CURRENT_USER\\SOFTWARE\\OTHER"), 1u);
    auto record = parsed.store.find(u"HKEY_CURRENT_USER\\SOFTWARE\\NRX\\JVK");
    if (record == parsed.store.end()) {
        ADD_FAILURE() << "the key is gone";
        return 0;
    }
    const auto& values = record->second.values;
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kValues + 1));
    DWORD first = 0;
    std::memcpy(&first, values.at(u"V0").data.data(), 4);
    for (const auto& [name, value] : values) {
        if (name == u"TEXT") {
            // 20000 characters and the terminator, two bytes each, make 40002.
            EXPECT_EQ(value.data.size(), 40002u);
            EXPECT_EQ(value.data[0], 'a' + first % 26);
            continue;
        }
        DWORD g = 0;
        std::memcpy(&g, value.data.data(), 4);
        EXPECT_EQ(g, first) << "values of two generations in one file";
    }
    return first;
}

TEST(RegistryProcesses, a_save_killed_at_any_moment_leaves_the_old_or_the_new_file) {
    ScratchDevice device;
    ResetRegistryForTests();
    HKEY other = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other,
                    nullptr);
    RegCloseKey(other);
    // The first check below needs a complete file to read.
    SaveGeneration(1);
    const std::string file = device.Folder() + "/registry.reg";

    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delay(0, 15000);
    DWORD last = CheckWholeGeneration(file);
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child drops the state it inherited through fork and starts from the file. Its
            // loop has no exit; only the kill ends it.
            ResetRegistryForTests();
            for (DWORD g = last + 1;; ++g) SaveGeneration(g);
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        // The child has to be reaped before the file is read, or it could still be replacing the
        // file during the check.
        int status = 0;
        ::waitpid(child, &status, 0);
        DWORD now = CheckWholeGeneration(file);
        // Equal is allowed, because the kill may come before the child's first save is complete.
        // Going back to an older generation is not.
        EXPECT_GE(now, last);
        last = now;
    }
    ResetRegistryForTests();
}

TEST(RegistryProcesses, two_processes_saving_different_keys_keep_both) {
    ScratchDevice device;
    ResetRegistryForTests();
    constexpr DWORD kSaves = 60;
    pid_t children[2];
    for (int n = 0; n < 2; ++n) {
        children[n] = fork();
        ASSERT_GE(children[n], 0);
        if (children[n] == 0) {
            std::u16string path = u"Software\\Process" + std::u16string(1, static_cast<char16_t>(u'0' + n));
            for (DWORD i = 1; i <= kSaves; ++i) {
                HKEY key = nullptr;
                RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr);
                RegSetValueExW(key, u"COUNT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
                RegCloseKey(key);
            }
            // Leaves at once, so that the child neither returns into the test runner nor destroys
            // its copy of the scratch device.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The parent has opened no key since its reset, so these values come from the file the
    // children left.
    for (const WCHAR* path : {u"Software\\Process0", u"Software\\Process1"}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key), 0);
        DWORD count = 0, size = 4;
        EXPECT_EQ(RegQueryValueExW(key, u"COUNT", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
                  0);
        // A process that wrote back an outdated view of the other's key would leave a lower count,
        // such as 59, or no key at all.
        EXPECT_EQ(count, kSaves);
        RegCloseKey(key);
    }
    ResetRegistryForTests();
}

}  // namespace
