// The event log. Each event is one JSON object on one line, appended with a single write() to a file opened
// with O_APPEND, which the host keeps whole against other writers.
#include "platform/base/events.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/base/device_folder.h"
#include "platform/base/host.h"
#include "platform/base/wide.h"

namespace {

// Shared by every Event in the process, so a log that stays broken gives one message on stderr and
// not one per event.
std::atomic<bool> failureReported{false};

// Appends the text as a quoted JSON string. It works on UTF-16 units; the `continue` in each
// switch case goes on with the for loop, so a character escaped there skips the range checks
// below.
void AppendEscaped(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        switch (c) {
            case u'"': out += "\\\""; continue;
            case u'\\': out += "\\\\"; continue;
            case u'\n': out += "\\n"; continue;
            case u'\r': out += "\\r"; continue;
            case u'\t': out += "\\t"; continue;
            case u'\b': out += "\\b"; continue;
            case u'\f': out += "\\f"; continue;
            default: break;
        }
        if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            out += code;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            // Both halves must be converted together, as neither is a character alone: D83D DE00
            // becomes the four bytes F0 9F 98 80.
            out += ToUtf8(text.substr(i, 2));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += "\\ufffd";  // a lone surrogate has no place in JSON text
        } else {
            out += ToUtf8(text.substr(i, 1));
        }
    }
    out += '"';
}

}  // namespace

// The object is left open so that Add can go on appending; Json() supplies the closing brace.
Event::Event(std::string_view type) : json_("{\"event\":") {
    AppendEscaped(json_, FromUtf8(type));
}

Event& Event::Add(std::string_view key, std::u16string_view text) {
    // The comma can always come first because the constructor has already written the "event"
    // member. Keys are not checked for duplicates.
    json_ += ',';
    AppendEscaped(json_, FromUtf8(key));
    json_ += ':';
    AppendEscaped(json_, text);
    return *this;
}

Event& Event::Add(std::string_view key, std::string_view utf8) {
    return Add(key, std::u16string_view(FromUtf8(utf8)));
}

Event& Event::Add(std::string_view key, long long number) {
    json_ += ',';
    AppendEscaped(json_, FromUtf8(key));
    json_ += ':' + std::to_string(number);
    return *this;
}

Event& Event::Add(std::string_view key, bool flag) {
    json_ += ',';
    AppendEscaped(json_, FromUtf8(key));
    json_ += flag ? ":true" : ":false";
    return *this;
}

Event& Event::Add(std::string_view key, const std::vector<std::u16string>& list) {
    json_ += ',';
    AppendEscaped(json_, FromUtf8(key));
    json_ += ":[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0) json_ += ',';
        AppendEscaped(json_, list[i]);
    }
    json_ += ']';
    return *this;
}

std::string Event::Json() const {
    // Works on a copy, so more members can be added after a call.
    return json_ + "}";
}

bool Event::Write() {
    // The newline belongs to the same write() as the object, or another writer's line could land
    // between them.
    std::string line = Json() + "\n";
    std::string path = DeviceFolderFile("events.jsonl");
    // Never waits on a pipe or device put in the log's place: only a regular file takes events.
    UniqueFd fd(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644));
    std::string failure;
    struct stat info;
    if (!fd.Valid()) {
        failure = errno == ENXIO ? "not a regular file" : ErrnoText(errno);  // ENXIO: a pipe nobody reads
    } else if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        // A pipe that has a reader opens without error, so the type must also be checked on the
        // descriptor.
        failure = "not a regular file";
    } else {
        ssize_t written;
        // An interrupted write that returns -1 has written nothing, so repeating it cannot
        // duplicate the line.
        do written = ::write(fd.Get(), line.data(), line.size());
        while (written < 0 && errno == EINTR);
        // A short write is not continued, since the rest would be a second append that other lines
        // could precede.
        if (written == static_cast<ssize_t>(line.size())) return true;
        failure = written < 0 ? ErrnoText(errno) : "short write";
    }
    if (!failureReported.exchange(true))
        std::fprintf(stderr, "jvk: cannot append to %s: %s\n", path.c_str(), failure.c_str());
    return false;
}
