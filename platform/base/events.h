// The device's event log: events.jsonl in the device folder, one JSON object a line for every effect that
// leaves the device (calls, launches, the clipboard, message boxes, power-off, script errors).
//
// Each line is appended with one write() on a file opened with O_APPEND, so lines from any thread or process
// never interleave.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Event {
public:
    explicit Event(std::string_view type);

    Event& Add(std::string_view key, std::u16string_view text);
    Event& Add(std::string_view key, std::string_view utf8);
    Event& Add(std::string_view key, const char* utf8) {
        return Add(key, std::string_view(utf8 ? utf8 : ""));
    }
    Event& Add(std::string_view key, const char16_t* text) {
        return Add(key, std::u16string_view(text ? text : u""));
    }
    Event& Add(std::string_view key, long long number);
    Event& Add(std::string_view key, int number) { return Add(key, static_cast<long long>(number)); }
    Event& Add(std::string_view key, long number) { return Add(key, static_cast<long long>(number)); }
    Event& Add(std::string_view key, unsigned number) { return Add(key, static_cast<long long>(number)); }
    Event& Add(std::string_view key, unsigned long number) {
        return Add(key, static_cast<long long>(number));
    }
    Event& Add(std::string_view key, unsigned long long number) {
        return Add(key, static_cast<long long>(number));
    }
    Event& Add(std::string_view key, bool flag);
    Event& Add(std::string_view key, const std::vector<std::u16string>& list);

    // The line as it will be written (without the newline).
    std::string Json() const;
    // Appends the line to events.jsonl; false when it could not be written (reported once on stderr).
    bool Write();

private:
    std::string json_;
};
