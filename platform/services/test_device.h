// A fresh device in a temporary folder for the services' tests, with helpers to configure its registry
// and to read its event log.
#pragma once

#include <string>
#include <vector>

#include "platform/base/scratch_device.h"
#include "platform/base/types.h"

class TestDevice {
public:
    TestDevice();
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    const std::string& Folder() const { return scratch_.Folder(); }
    // The host path of files/ + `relative` (forward slashes).
    std::string FilesPath(const std::string& relative) const;
    // Writes `contents` to a host file, creating its folders, with the given mode.
    static void WriteFile(const std::string& path, const std::string& contents, unsigned mode = 0644);
    static std::string ReadFile(const std::string& path);

    // HKEY_LOCAL_MACHINE values.
    static void SetString(const std::u16string& key, const std::u16string& name, const std::u16string& text);
    static void SetStrings(const std::u16string& key, const std::u16string& name,
                           const std::vector<std::u16string>& strings);
    static void SetBytes(const std::u16string& key, const std::u16string& name, DWORD type,
                         const std::string& bytes);

    // A host program in the device folder that writes the arguments it was given to `output`, each ended
    // by a NUL; answers its path. RecordedArguments reads them back.
    std::string RecordingProgram(const std::string& output) const;
    static std::vector<std::string> RecordedArguments(const std::string& output);

    // The lines of events.jsonl.
    std::vector<std::string> Events() const;

private:
    ScratchDevice scratch_;
};
