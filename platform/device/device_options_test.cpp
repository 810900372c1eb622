/*
 * Feeds literal argument arrays to ParseDeviceOptions and checks which alternative of its variant
 * comes back: options for a good line, a message for a bad one. The remaining arguments then go
 * through ProgramCommandLine, and the program path through DeviceUsage, to check the text built
 * from them.
 */
#include "platform/device/device_options.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceOptions, options_and_program_arguments_are_read) {
    const char* argv[] = {"jvk", "--device",   "/tmp/d",   "--screen", "480x640", "--bpp",    "32", "--zoom",
                          "2",   "--headless", "--script", "s.txt",    "--",      "--screen", "a b"};
    // The count is written by hand and must match the array, which has no null at its end.
    auto parsed = ParseDeviceOptions(15, argv);
    ASSERT_TRUE(std::holds_alternative<DeviceOptions>(parsed));
    const auto& o = std::get<DeviceOptions>(parsed);
    EXPECT_EQ(o.deviceFolder, "/tmp/d");
    EXPECT_EQ(o.width, 480);
    EXPECT_EQ(o.height, 640);
    EXPECT_EQ(o.bitsPerPixel, 32);
    EXPECT_EQ(o.zoom, 2);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptPath, "s.txt");
    ASSERT_EQ(o.programArguments.size(), 2u);
    // The second --screen stands after --, so it leaves 480x640 alone; only "a b" holds a blank
    // and gets quotes.
    EXPECT_EQ(ProgramCommandLine(o.programArguments), u"--screen \"a b\"");
}

TEST(DeviceOptions, bad_options_are_refused) {
    const std::vector<std::vector<const char*>> cases = {
        {"jvk", "--screen", "240"}, {"jvk", "--screen", "0x320"}, {"jvk", "--screen", "5000x10"},
        {"jvk", "--bpp", "24"},     {"jvk", "--zoom", "9"},       {"jvk", "--device"},
        {"jvk", "--frobnicate"},    {"jvk", "--script", "s.txt"},  // a script needs --headless
    };
    for (const auto& args : cases) {
        auto parsed = ParseDeviceOptions(static_cast<int>(args.size()), args.data());
        EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << args[1];
    }
}

TEST(DeviceOptions, help_asks_for_the_usage_whatever_follows) {
    const char* argv[] = {"/usr/bin/jvk-device", "--zoom", "2", "--help", "--frobnicate"};
    auto parsed = ParseDeviceOptions(5, argv);
    ASSERT_TRUE(std::holds_alternative<DeviceOptions>(parsed));
    EXPECT_TRUE(std::get<DeviceOptions>(parsed).help);
    const std::string usage = DeviceUsage(argv[0]);
    // rfind from position 0 can match only at the very start, so this also shows that /usr/bin/
    // was dropped.
    EXPECT_EQ(usage.rfind("usage: jvk-device [OPTIONS]", 0), 0u) << usage;
    EXPECT_NE(usage.find("--device DIR"), std::string::npos);
}

}  // namespace
