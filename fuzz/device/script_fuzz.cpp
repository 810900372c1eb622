// Arbitrary bytes as a device script, line by line as the script reader cuts it. Every line gives a
// command within its ranges or an error naming that line with a short message; typed text never holds a
// control character or a replacement for bytes that were not UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/device/script_line.h"

namespace {

struct CommandCheck {
    void operator()(const script::Nothing&) const {}
    void operator()(const script::Settle&) const {}
    void operator()(const script::Tap& tap) const { Point(tap.x, tap.y); }
    void operator()(const script::Hold& hold) const { Point(hold.x, hold.y); }
    void operator()(const script::Key& key) const {
        if (key.virtualKey == 0 && key.character == 0) std::abort();
    }
    void operator()(const script::SoftKey& softKey) const {
        if (softKey.number != 1 && softKey.number != 2) std::abort();
    }
    void operator()(const script::Type& type) const {
        if (type.text.empty()) std::abort();
        for (const char16_t c : type.text) {
            if ((c < 0x20 && c != u'\t') || c == 0x7F || c == 0xFFFD) std::abort();
        }
    }
    void operator()(const script::Wait& wait) const {
        if (wait.milliseconds > script::kMaxWait) std::abort();
    }
    void operator()(const script::Snapshot& snapshot) const { Path(snapshot.path); }
    void operator()(const script::Dump& dump) const { Path(dump.path); }

    static void Point(int x, int y) {
        if (x < 0 || y < 0 || x > script::kMaxCoordinate || y > script::kMaxCoordinate) std::abort();
    }
    static void Path(const std::string& path) {
        if (path.empty() || path.find_first_of(" \t\r\n", 0) != std::string::npos) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        const auto parsed = script::ParseScriptLine(line, lineNumber);
        if (const auto* error = std::get_if<script::Error>(&parsed)) {
            if (error->line != lineNumber || error->message.empty() || error->message.size() > 200)
                std::abort();
            continue;
        }
        if (line.size() > script::kMaxLineLength) std::abort();
        std::visit(CommandCheck{}, std::get<script::Command>(parsed));
    }
    return 0;
}
