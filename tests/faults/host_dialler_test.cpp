// Numbers that look like options to the host dialler: a number beginning with "-" must reach it as a
// number, after "--", never as an option; a number inside a longer argument needs nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/wide.h"
#include "platform/services/phone.h"
#include "platform/services/shellexecute.h"
#include "platform/services/test_device.h"

namespace {

// A host dialler that writes the arguments it was given to `output`, each ended by a NUL.
std::string RecordingDialer(const TestDevice& device, const std::string& output) {
    const std::string path = device.Folder() + "/dialer.sh";
    TestDevice::WriteFile(
        path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + output + "'\n", 0755);
    return path;
}

std::vector<std::string> Recorded(const std::string& output) {
    const std::string recorded = TestDevice::ReadFile(output);
    std::vector<std::string> arguments;
    std::size_t from = 0;
    for (std::size_t end = recorded.find('\0'); end != std::string::npos; end = recorded.find('\0', from)) {
        arguments.push_back(recorded.substr(from, end - from));
        from = end + 1;
    }
    return arguments;
}

TEST(HostDialler, a_number_beginning_with_a_dash_is_never_an_option) {
    struct Case {
        std::vector<std::u16string> dialer;  // after the program
        const char16_t* number;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {{u"%1"}, u"--help", {"--", "--help"}},
        {{u"-v"}, u"-rf", {"-v", "--", "-rf"}},
        {{u"call", u"%1", u"now"}, u"-1", {"call", "--", "-1", "now"}},
        {{u"%1x"}, u"-9", {"--", "-9x"}},
        {{u"tel:%1"}, u"-1", {"tel:-1"}},
        {{u"--number=%1"}, u"--x", {"--number=--x"}},
        {{u"%1"}, u"0312-34", {"0312-34"}},
        {{}, u"+8190", {"+8190"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.number));
        TestDevice device;
        const std::string output = device.Folder() + "/arguments";
        std::vector<std::u16string> dialer = {FromUtf8(RecordingDialer(device, output))};
        dialer.insert(dialer.end(), c.dialer.begin(), c.dialer.end());
        TestDevice::SetStrings(u"Software\\Device\\Phone", u"Dialer", dialer);
        PHONEMAKECALLINFO info{};
        info.cbSize = kPHONEMAKECALLINFOSize;
        info.pszDestAddress = c.number;
        EXPECT_EQ(PhoneMakeCall(&info), 0);
        WaitForLaunchedPrograms();
        EXPECT_EQ(Recorded(output), c.arguments);
    }
}

}  // namespace
