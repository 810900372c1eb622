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
        std::vector<std::u16string> dialer = {FromUtf8(device.RecordingProgram(output))};
        dialer.insert(dialer.end(), c.dialer.begin(), c.dialer.end());
        TestDevice::SetStrings(u"Software\\Device\\Phone", u"Dialer", dialer);
        PHONEMAKECALLINFO info{};
        info.cbSize = kPHONEMAKECALLINFOSize;
        info.pszDestAddress = c.number;
        EXPECT_EQ(PhoneMakeCall(&info), 0);
        WaitForLaunchedPrograms();
        EXPECT_EQ(TestDevice::RecordedArguments(output), c.arguments);
    }
}

}  // namespace
