/*
 * Writes the device's state as lines of text in a fixed order: windows, text runs, the lines of
 * registered providers, then the cursor. DumpDevice asks for everything anew at each call, while
 * the provider list lasts for the whole process and is called in order of registration. Titles and
 * texts go through QuoteForDump, so a line break inside one cannot split its line.
 */
#include "platform/device/dump.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/base/wide.h"
#include "platform/device/device.h"
#include "platform/window/screen.h"
#include "platform/window/window_overview.h"

namespace {

std::string Rect(const RECT& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
}

}  // namespace

std::string QuoteForDump(const std::u16string& text) {
    std::string out = "\"";
    // The loop sees UTF-8 bytes, not characters. Bytes from 0x80 up pass through unchanged; the
    // cast below keeps them from comparing as negative where char is signed.
    for (char c : ToUtf8(text)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[16];
                    std::snprintf(escaped, sizeof escaped, "\\u{%04X}", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

static std::vector<std::function<std::string()>>& DumpLineProviders() {
    // Built at the first call, so a provider can be added even while other static objects are
    // still being initialised.
    static std::vector<std::function<std::string()>> providers;
    return providers;
}

void AddDumpLineProvider(std::function<std::string()> provider) {
    // An empty function is dropped here because calling it in DumpDevice would throw.
    if (provider) DumpLineProviders().push_back(std::move(provider));
}

std::string DumpDevice() {
    std::string out;
    for (const WindowInfo& w : WindowTree()) {
        out.append(static_cast<std::size_t>(w.depth) * 2, ' ');
        out += "window " + ToUtf8(w.className) + " " + QuoteForDump(w.title) + " " + Rect(w.rect);
        if (w.visible) out += " visible";
        if (!w.enabled) out += " disabled";
        if (w.focus) out += " focus";
        if (w.foreground) out += " foreground";
        out += "\n";
    }
    std::vector<gdi::TextRun> runs = ScreenTextRuns();
    // Reading order: top to bottom, then left to right. Runs with the same corner keep the order
    // they came in.
    std::stable_sort(runs.begin(), runs.end(), [](const gdi::TextRun& a, const gdi::TextRun& b) {
        return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
    });
    for (const gdi::TextRun& run : runs)
        out += "text " + QuoteForDump(run.text) + " " + Rect(run.rect) + "\n";
    for (const auto& provider : DumpLineProviders()) {
        std::string line = provider();
        // Line breaks become blanks, so one provider adds at most one line; an empty string adds
        // none.
        for (char& c : line) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        if (!line.empty()) out += line + "\n";
    }
    out += WaitCursorShown() ? "cursor wait\n" : "cursor arrow\n";
    return out;
}
