/*
 * Checks PhoneMakeCall from both of its ends: the event log and the argument vector a host dialler
 * receives. Each test makes its own TestDevice, writes a Dialer value to its registry when one is
 * needed, and uses a recording program as the dialler. The dialler runs as a separate process, so
 * a test waits for it before reading the recording.
 */
#include "platform/services/phone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/events.h"
#include "platform/base/wide.h"
#include "platform/services/shellexecute.h"
#include "platform/services/test_device.h"

namespace {

const std::u16string kPhone = u"Software\\Device\\Phone";

// The record keeps the caller's pointer, so the number must outlive the call. The other fields
// stay zero.
PHONEMAKECALLINFO CallTo(LPCWSTR number) {
    PHONEMAKECALLINFO info{};
    info.cbSize = kPHONEMAKECALLINFOSize;
    info.pszDestAddress = number;
    return info;
}

// Builds the expected log line with the same Event class the code under test uses, so the tests do
// not depend on the JSON layout.
std::string CallEvent(std::u16string_view number) {
    return Event("call").Add("number", number).Json();
}

TEST(PhoneMakeCall, logs_the_call_and_hands_the_number_to_the_dialer_as_one_argument) {
    TestDevice device;
    const std::string output = device.Folder() + "/arguments";
    const std::string dialer = device.RecordingProgram(output);
    // Two placeholders in two arguments: each one is replaced, and the text around it stays.
    TestDevice::SetStrings(kPhone, u"Dialer", {FromUtf8(dialer), u"--call", u"tel:%1", u"--again=%1"});

    // Spaces, a semicolon and "$(id)" would split or run in a shell; here they must arrive as
    // plain text.
    const std::u16string number = u"184 +81 (90) 1234; rm -rf ~ $(id)";
    PHONEMAKECALLINFO info = CallTo(number.c_str());
    EXPECT_EQ(PhoneMakeCall(&info), 0);
    WaitForLaunchedPrograms();

    const std::string utf8 = "184 +81 (90) 1234; rm -rf ~ $(id)";
    EXPECT_EQ(TestDevice::RecordedArguments(output),
              (std::vector<std::string>{"--call", "tel:" + utf8, "--again=" + utf8}));
    EXPECT_EQ(device.Events(), std::vector<std::string>{CallEvent(number)});
}

TEST(PhoneMakeCall, adds_the_number_last_when_the_dialer_has_no_placeholder) {
    TestDevice device;
    const std::string output = device.Folder() + "/arguments";
    TestDevice::SetStrings(kPhone, u"Dialer", {FromUtf8(device.RecordingProgram(output)), u"-d"});
    PHONEMAKECALLINFO info = CallTo(u"0312345678");
    EXPECT_EQ(PhoneMakeCall(&info), 0);
    WaitForLaunchedPrograms();
    EXPECT_EQ(TestDevice::RecordedArguments(output), (std::vector<std::string>{"-d", "0312345678"}));
}

TEST(PhoneMakeCall, without_a_dialer_the_call_is_only_logged) {
    TestDevice device;
    PHONEMAKECALLINFO info = CallTo(u"+819012345678");
    EXPECT_EQ(PhoneMakeCall(&info), 0);
    EXPECT_EQ(device.Events(), std::vector<std::string>{CallEvent(u"+819012345678")});
}

// The event is written before the dialler is started, so a failed start still leaves it in the
// log.
TEST(PhoneMakeCall, a_dialer_that_cannot_start_fails_but_the_call_is_logged) {
    TestDevice device;
    TestDevice::SetStrings(kPhone, u"Dialer", {FromUtf8(device.Folder() + "/no-such-dialer"), u"%1"});
    PHONEMAKECALLINFO info = CallTo(u"110");
    EXPECT_EQ(PhoneMakeCall(&info), E_FAIL);
    EXPECT_EQ(device.Events(), std::vector<std::string>{CallEvent(u"110")});
}

TEST(PhoneMakeCall, refuses_bad_requests_without_logging_them) {
    TestDevice device;
    // One character over the limit, the shortest length that must be refused for being too long.
    const std::u16string tooLong(kPhoneMaxDestinationLength + 1, u'1');
    PHONEMAKECALLINFO hostSized = CallTo(u"1");
    // With 8-byte pointers the struct takes 40 bytes, not the 24 the phone's layout has.
    hostSized.cbSize = sizeof(PHONEMAKECALLINFO);
    PHONEMAKECALLINFO noNumber = CallTo(nullptr);
    PHONEMAKECALLINFO empty = CallTo(u"");
    PHONEMAKECALLINFO overlong = CallTo(tooLong.c_str());
    PHONEMAKECALLINFO* requests[] = {nullptr, &hostSized, &noNumber, &empty, &overlong};
    for (PHONEMAKECALLINFO* request : requests) EXPECT_EQ(PhoneMakeCall(request), E_INVALIDARG);
    EXPECT_TRUE(device.Events().empty());
}

}  // namespace
