// The device's command line: jvk [--device DIR] [--screen WxH] [--bpp 16|32] [--zoom N] [--headless]
// [--script FILE] [-- PROGRAM ARGUMENTS...], or jvk --help.
#pragma once

#include <string>
#include <variant>
#include <vector>

struct DeviceOptions {
    std::string deviceFolder;  // empty: the default folder
    int width = 240;
    int height = 320;
    int bitsPerPixel = 16;
    int zoom = 1;
    bool headless = false;
    std::string scriptPath;
    std::vector<std::string> programArguments;
    bool help = false;  // --help: print the usage and do nothing else
};

// The options, or a message saying what is wrong with them.
std::variant<DeviceOptions, std::string> ParseDeviceOptions(int argc, const char* const* argv);
// The usage text of the program started as `programPath` (its folders are left out), ending in a newline.
std::string DeviceUsage(const char* programPath);
// The program's command line (what WinMain gets): the arguments joined by blanks, each one with a blank,
// a tab or a quote put in double quotes with inner quotes doubled as backslash-quote.
std::u16string ProgramCommandLine(const std::vector<std::string>& arguments);
