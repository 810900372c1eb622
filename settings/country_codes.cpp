// The country code list and the grammar of its file.
#include "settings/country_codes.h"

#include <cstring>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/device_folder.h"
#include "platform/base/files.h"
#include "platform/base/kernel_object.h"
#include "platform/base/wide.h"

UINT CountryCodeCount = 0;
CountryCodeArrays CountryCodeTable;

namespace {

bool IsSeparator(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case ',':
        case '#':
        case '=':
        case '<':
        case '>':
        case ';': return true;
        default: return false;
    }
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The first byte of a two-byte character in the double-byte code pages (Japanese, simplified and
// traditional Chinese, Korean). Its second byte may be a backslash (0x5C), which must not be read as an
// escape.
bool IsLeadByte(UINT codePage, char c) {
    const auto byte = static_cast<unsigned char>(c);
    switch (codePage) {
        case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 936:
        case 949:
        case 950: return byte >= 0x81 && byte <= 0xFE;
        default: return false;
    }
}

// Every second byte of those code pages is 0x40 or above, so a quote, a separator or a line end after a
// stray first byte keeps its meaning.
bool IsTrailByte(char c) {
    return static_cast<unsigned char>(c) >= 0x40;
}

}  // namespace

std::size_t CountryCodeLineLength(const char* text, std::size_t length) {
    const std::size_t limit = length < CountryCodeLineLimit ? length : CountryCodeLineLimit;
    const void* lineFeed = std::memchr(text, '\n', limit);
    return lineFeed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text) + 1
                               : limit;
}

int SplitCountryCodeLine(const char* line, std::size_t length,
                         CountryCodeField (&fields)[CountryCodeFieldsRead], UINT codePage) {
    if (codePage == CP_ACP) codePage = GetACP();
    // A zero byte ends the line's text, as it would end the text of a line read as a C string.
    if (const void* zero = std::memchr(line, 0, length)) {
        length = static_cast<std::size_t>(static_cast<const char*>(zero) - line);
    }
    if (length > CountryCodeLineLimit) length = CountryCodeLineLimit;
    int count = 0;
    std::size_t at = 0;
    while (count < CountryCodeFieldsRead) {
        while (at < length && IsBlank(line[at])) ++at;
        if (at >= length || line[at] == ';') break;
        if (IsSeparator(line[at])) {  // yields no field
            ++at;
            continue;
        }
        CountryCodeField& field = fields[count++];
        field.Length = 0;
        if (line[at] == '"') {
            ++at;
            while (at < length && line[at] != '"' && !IsLineEnd(line[at])) {
                if (IsLeadByte(codePage, line[at]) && at + 1 < length && IsTrailByte(line[at + 1])) {
                    field.Bytes[field.Length++] = line[at++];  // the character's second byte goes with it
                } else if (line[at] == '\\' && at + 1 < length &&
                           (line[at + 1] == '\\' || line[at + 1] == '"')) {
                    ++at;
                }
                field.Bytes[field.Length++] = line[at++];
            }
            if (at < length && line[at] == '"') ++at;
            while (at < length && !IsSeparator(line[at])) ++at;  // bytes after the closing quote are dropped
        } else {
            while (at < length && !IsSeparator(line[at]) && !IsLineEnd(line[at])) {
                field.Bytes[field.Length++] = line[at++];
            }
        }
    }
    return count;
}

namespace {

inline constexpr std::size_t ModulePathCapacity = 256;  // the executable's path and the file's

// The whole path of the list file, or false when the executable's folder leaves no room for the name.
bool CountryCodePath(HINSTANCE instance, WCHAR (&path)[ModulePathCapacity]) {
    const DWORD length = GetModuleFileNameW(instance, path, ModulePathCapacity);
    if (length == 0 || length >= ModulePathCapacity) return false;
    std::size_t folder = length;
    while (folder > 0 && path[folder - 1] != u'\\') --folder;
    path[folder] = 0;
    return WideAppend(path, ModulePathCapacity, CountryCodeFileName);
}

// Reads at most `limit` bytes of the file: no more than the examined lines can ever hold.
bool ReadCountryCodeFile(const WCHAR* path, std::size_t limit, std::vector<char>& text) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD sizeHigh = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetFileSize(file, &sizeHigh);
    const bool sizeKnown = !(size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS);
    std::size_t wanted = 0;
    if (sizeKnown) wanted = sizeHigh != 0 || size > limit ? limit : size;
    text.assign(wanted, 0);
    std::size_t read = 0;
    while (read < wanted) {
        DWORD got = 0;
        if (!ReadFile(file, text.data() + read, static_cast<DWORD>(wanted - read), &got, nullptr) || got == 0)
            break;
        read += got;
    }
    CloseHandle(file);
    text.resize(read);
    return read > 0;
}

// Converts one field from the system code page into a slot of 16 units. False when the field has bytes
// that give no text, or more text than the slot holds (such a line is skipped, never cut: a cut prefix
// or replacement would dial another number).
bool ConvertField(const CountryCodeField& field, WCHAR (&slot)[CountryCodeFieldCapacity]) {
    slot[0] = 0;
    if (field.Length == 0) return true;
    WCHAR text[CountryCodeLineLimit + 1];
    const int length = MultiByteToWideChar(CP_ACP, 0, field.Bytes, static_cast<int>(field.Length), text,
                                           static_cast<int>(CountryCodeLineLimit));
    if (length <= 0 || static_cast<std::size_t>(length) >= CountryCodeFieldCapacity) return false;
    std::memcpy(slot, text, static_cast<std::size_t>(length) * sizeof(WCHAR));
    slot[length] = 0;
    return true;
}

void AddCountryCodeLine(const char* line, std::size_t length) {
    if (line[0] == ';') return;
    CountryCodeField fields[CountryCodeFieldsRead];
    if (SplitCountryCodeLine(line, length, fields) != 3) return;
    WCHAR prefix[CountryCodeFieldCapacity];
    WCHAR replacement[CountryCodeFieldCapacity];
    if (!ConvertField(fields[1], prefix) || prefix[0] == 0) return;
    if (!ConvertField(fields[2], replacement)) return;
    WideCopy(CountryCodeTable.Prefix[CountryCodeCount], CountryCodeFieldCapacity, prefix);
    WideCopy(CountryCodeTable.Replacement[CountryCodeCount], CountryCodeFieldCapacity, replacement);
    ++CountryCodeCount;
}

}  // namespace

void LoadCountryCodes(HINSTANCE instance) {
    CountryCodeCount = 0;
    std::memset(&CountryCodeTable, 0, sizeof CountryCodeTable);
    WCHAR path[ModulePathCapacity];
    if (!CountryCodePath(instance, path)) return;
    std::vector<char> text;
    if (!ReadCountryCodeFile(path, std::size_t{CountryCodeLinesExamined} * CountryCodeLineLimit, text))
        return;
    std::size_t at = 0;
    for (UINT lines = 0; at < text.size() && lines < CountryCodeLinesExamined; ++lines) {
        const std::size_t length = CountryCodeLineLength(text.data() + at, text.size() - at);
        AddCountryCodeLine(text.data() + at, length);
        at += length;
        if (CountryCodeCount >= CountryCodeCapacity) break;
    }
}
