/*
 * Gives a service test its own registry contents and host files, and reads back what the code
 * under test left behind. The registry is reset on both construction and destruction, so values
 * last only as long as one TestDevice. SetString and SetStrings encode their text and pass it to
 * SetBytes, while RecordingProgram and RecordedArguments form a pair that share one output file.
 */
#include "platform/services/test_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/device_folder.h"
#include "platform/base/registry.h"

TestDevice::TestDevice() {
    ResetRegistryForTests();
}

TestDevice::~TestDevice() {
    ResetRegistryForTests();
}

std::string TestDevice::FilesPath(const std::string& relative) const {
    return scratch_.Files(relative);
}

void TestDevice::WriteFile(const std::string& path, const std::string& contents, unsigned mode) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        // The inner block closes the stream, so the contents are written out before the mode
        // changes; a mode without write permission therefore does not hinder the write.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << contents;
    }
    ::chmod(path.c_str(), mode);
}

std::string TestDevice::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    // A file that is missing or empty gives an empty string, not a failure.
    contents << in.rdbuf();
    return contents.str();
}

void TestDevice::SetBytes(const std::u16string& key, const std::u16string& name, DWORD type,
                          const std::string& bytes) {
    HKEY opened = nullptr;
    // A failed assertion returns from this function at once, so no value is set through a key that
    // did not open.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(opened, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

void TestDevice::SetString(const std::u16string& key, const std::u16string& name,
                           const std::u16string& text) {
    // The terminator is part of the stored data: "ab" becomes three units, six bytes.
    const std::u16string data = text + u'\0';
    SetBytes(key, name, REG_SZ, std::string(reinterpret_cast<const char*>(data.data()), data.size() * 2));
}

void TestDevice::SetStrings(const std::u16string& key, const std::u16string& name,
                            const std::vector<std::u16string>& strings) {
    std::u16string data;
    // Each string ends with a NUL and one more ends the list: "a" and "bc" take 2 + 3 + 1 units,
    // 12 bytes.
    for (const std::u16string& s : strings) data += s + u'\0';
    data += u'\0';
    SetBytes(key, name, REG_MULTI_SZ,
             std::string(reinterpret_cast<const char*>(data.data()), data.size() * 2));
}

std::string TestDevice::RecordingProgram(const std::string& output) const {
    const std::string path = Folder() + "/recording.sh";
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + output + "'\n", 0755);
    return path;
}

std::vector<std::string> TestDevice::RecordedArguments(const std::string& output) {
    const std::string recorded = ReadFile(output);
    std::vector<std::string> arguments;
    std::size_t from = 0;
    // Cutting at each NUL keeps empty arguments: "a", NUL, NUL gives "a" and an empty one. Text
    // after the last NUL is ignored.
    for (std::size_t end = recorded.find('\0'); end != std::string::npos; end = recorded.find('\0', from)) {
        arguments.push_back(recorded.substr(from, end - from));
        from = end + 1;
    }
    return arguments;
}

std::vector<std::string> TestDevice::Events() const {
    std::istringstream in(ReadFile(DeviceFolderFile("events.jsonl")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
