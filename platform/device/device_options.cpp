/*
 * Turns the command line into a set of options or a message saying what is wrong with it, and
 * builds the usage text and the program's own command line. Parsing goes from left to right and
 * stops at the first problem, at a help request or at "--", after which everything is kept
 * untouched for the program. The kept arguments are later joined into one UTF-16 string, quoted
 * where needed.
 */
#include "platform/device/device_options.h"

#include <charconv>
#include <string_view>

#include "platform/base/wide.h"

namespace {

// The whole text must be a number in range: "16x", " 16" and an empty text are refused. `value`
// may already be overwritten when this returns false, so callers give up on the options then.
bool ParseInt(std::string_view text, int low, int high, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

}  // namespace

std::variant<DeviceOptions, std::string> ParseDeviceOptions(int argc, const char* const* argv) {
    DeviceOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        // Takes the next argument and moves `i` onto it, so the loop does not read it again as an
        // option. Whatever follows is taken, even if it starts with "--"; null means nothing was
        // left.
        auto value = [&](std::string_view name) -> const char* {
            if (i + 1 >= argc || !argv[i + 1]) return nullptr;
            (void)name;
            return argv[++i];
        };
        if (arg == "--") {
            for (++i; i < argc; ++i) options.programArguments.emplace_back(argv[i] ? argv[i] : "");
            break;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            // Returns at once, so mistakes after the help option are not reported, while those
            // before it are.
            return options;
        }
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--device") {
            const char* folder = value(arg);
            if (!folder || !*folder) return std::string("--device needs a folder");
            options.deviceFolder = folder;
        } else if (arg == "--script") {
            const char* path = value(arg);
            if (!path || !*path) return std::string("--script needs a file");
            options.scriptPath = path;
        } else if (arg == "--screen") {
            const char* size = value(arg);
            std::string_view text = size ? size : "";
            auto x = text.find('x');
            // "240x320" splits at index 3 into 240 and 320. A missing value has no "x" and fails
            // here, and "240x320x2" fails because "320x2" is not a whole number.
            if (x == std::string_view::npos || !ParseInt(text.substr(0, x), 1, 4096, options.width) ||
                !ParseInt(text.substr(x + 1), 1, 4096, options.height)) {
                return std::string("--screen needs WIDTHxHEIGHT, each from 1 to 4096");
            }
        } else if (arg == "--bpp") {
            const char* depth = value(arg);
            // The range alone would let 24 through, so the two depths are also compared one by
            // one.
            if (!depth || !ParseInt(depth, 16, 32, options.bitsPerPixel) ||
                (options.bitsPerPixel != 16 && options.bitsPerPixel != 32)) {
                return std::string("--bpp needs 16 or 32");
            }
        } else if (arg == "--zoom") {
            const char* zoom = value(arg);
            if (!zoom || !ParseInt(zoom, 1, 8, options.zoom)) return std::string("--zoom needs 1 to 8");
        } else {
            return "unknown option: " + std::string(arg.substr(0, 80));
        }
    }
    // Checked after the loop, because the two options may come in either order.
    if (!options.scriptPath.empty() && !options.headless) return std::string("--script needs --headless");
    return options;
}

std::string DeviceUsage(const char* programPath) {
    // A null or empty path falls back to a fixed name; otherwise the folders in front of the last
    // slash are dropped.
    std::string_view name = programPath != nullptr && programPath[0] != 0 ? programPath : "jvk";
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::string program(name);
    return "usage: " + program + " [OPTIONS] [-- PROGRAM ARGUMENTS...]\n" +
           "  --device DIR   the device folder (default $XDG_DATA_HOME/jvk/device)\n"
           "  --screen WxH   the screen in pixels (default 240x320)\n"
           "  --bpp 16|32    bits a pixel (default 16)\n"
           "  --zoom N       the window's zoom, 1 to 8 (default 1)\n"
           "  --headless     no window\n"
           "  --script FILE  with --headless: run the device script FILE, then power off\n"
           "  --help         print this and exit\n";
}

std::u16string ProgramCommandLine(const std::vector<std::string>& arguments) {
    std::u16string line;
    for (const std::string& argument : arguments) {
        // Even an empty argument adds its two quotes, so `line` is empty just before the first
        // argument and the blanks fall between arguments.
        if (!line.empty()) line += u' ';
        std::u16string text = FromUtf8(argument);
        // Plain words go in as they are. An empty argument, or one with a blank, tab or quote, is
        // wrapped in quotes: a b becomes "a b", and say"hi becomes "say\"hi".
        if (!text.empty() && text.find_first_of(u" \t\"") == std::u16string::npos) {
            line += text;
            continue;
        }
        line += u'"';
        for (char16_t c : text) {
            if (c == u'"') line += u'\\';
            line += c;
        }
        line += u'"';
    }
    return line;
}
