/*
 * Turns the user's template and an address into one command line. The template goes to the 8-bit
 * code page and back, is split into arguments, and has its markers replaced one argument at a time
 * before the arguments are joined again. Lengths are checked in bytes while text is in the code
 * page and in characters once it is UTF-16. A template that is too long is cut, but an address or
 * a final line that is too long ends in failure with an empty result.
 */
#include "contact/mail_template.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/wide.h"
#include "platform/services/command_line.h"

namespace {

// Bytes `count` characters of `text` take in the code page; a character the page lacks still takes one.
std::size_t BytesFor(std::u16string_view text, std::size_t count) {
    // WideCharToMultiByte treats a length of 0 as an error, so the empty case is answered here.
    // With no output buffer, the call below only reports the size needed.
    if (count == 0) return 0;
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(count), nullptr, 0, nullptr, nullptr);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

bool IsLowSurrogate(WCHAR c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The most characters of `text` whose bytes fit `room`, never ending between the halves of a pair.
std::size_t CharactersFitting(std::u16string_view text, std::size_t room) {
    // Binary search: `low` characters are known to fit, and more than `high` are known not to.
    // With 200 two-byte characters and room for 255 bytes it ends at 127, which take 254.
    std::size_t low = 0;
    std::size_t high = text.size();
    while (low < high) {
        // Rounded up so that `middle` is above `low`; rounded down, the loop would never end once
        // `high` is `low` + 1.
        const std::size_t middle = low + (high - low + 1) / 2;
        if (BytesFor(text, middle) <= room) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    while (low > 0 && low < text.size() && IsLowSurrogate(text[low])) --low;
    return low;
}

std::u16string FromCodePage(const char* bytes) {
    const int length = static_cast<int>(std::strlen(bytes));
    // MultiByteToWideChar also fails on a length of 0.
    if (length == 0) return {};
    // One byte never gives more than one character.
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    // The length excludes the terminator, so none is converted, and `made` is the exact size of
    // the text.
    const int made = MultiByteToWideChar(CP_ACP, 0, bytes, length, text.data(), length);
    text.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return text;
}

bool HoldsMarker(const char* text) {
    return std::strstr(text, TargetMarker) != nullptr || std::strstr(text, AlternateTargetMarker) != nullptr;
}

// Both markers of one argument replaced, the result back in UTF-16; false when it would not fit.
bool ReplaceInArgument(std::u16string& argument, const char* address) {
    char bytes[MailTextCapacity];
    // An argument is a part of the template with quotes taken out, so it fits where the template did.
    if (!ToCodePage(argument, bytes, sizeof bytes)) return false;
    // An argument without a marker keeps its UTF-16 text as it is.
    if (!HoldsMarker(bytes)) return true;
    if (!ReplaceMarker(bytes, sizeof bytes, TargetMarker, address)) return false;
    if (!ReplaceMarker(bytes, sizeof bytes, AlternateTargetMarker, address)) return false;
    // Assigned only after both replacements have fitted, so a failure leaves the argument
    // unchanged.
    argument = FromCodePage(bytes);
    return true;
}

// Empties the result, so a caller that ignores the answer does not find old text in it.
bool Fail(WCHAR* parameters, std::size_t capacity) {
    if (capacity > 0) parameters[0] = 0;
    return false;
}

}  // namespace

bool ToCodePage(std::u16string_view text, char* bytes, std::size_t capacity) {
    // With no room even for a terminator nothing is written, and only an empty text counts as
    // fitting.
    if (capacity == 0) return text.empty();
    const std::size_t room = capacity - 1;
    std::size_t count = text.size();
    bool whole = true;
    if (BytesFor(text, count) > room) {
        count = CharactersFitting(text, room);
        whole = false;
    }
    int made = 0;
    if (count > 0) {
        // The converter is given `room`, not `capacity`, and adds no terminator for a counted
        // text; the last byte is kept for the one written below.
        made = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(count), bytes,
                                   static_cast<int>(room), nullptr, nullptr);
    }
    bytes[made > 0 ? made : 0] = 0;
    // A failed conversion of a text that is not empty also answers false.
    return whole && (count == 0 || made > 0);
}

bool ReplaceMarker(char* text, std::size_t capacity, const char* marker, const char* replacement) {
    const std::size_t markerLength = std::strlen(marker);
    // An empty marker would be found at the same place again and again, and the loop below would
    // not end.
    if (markerLength == 0) return true;
    const std::size_t replacementLength = std::strlen(replacement);
    // The result grows apart from `text`, so `text` stays intact if it does not fit, and inserted
    // replacements are not searched.
    std::string result;
    const char* scan = text;
    while (const char* found = std::strstr(scan, marker)) {
        result.append(scan, found);
        result.append(replacement, replacementLength);
        scan = found + markerLength;
    }
    result.append(scan);
    // Equal is already too long, because the terminator needs a place: 11 characters fit a
    // capacity of 12, 12 do not.
    if (result.size() >= capacity) return false;
    std::memcpy(text, result.c_str(), result.size() + 1);
    return true;
}

bool BuildMailerParameters(const WCHAR* templateText, const WCHAR* address, WCHAR* parameters,
                           std::size_t capacity) {
    char templateBytes[MailTextCapacity];
    ToCodePage(templateText, templateBytes, sizeof templateBytes);  // a long template is cut, never split
    const std::u16string roundTrip = FromCodePage(templateBytes);
    if (!HoldsMarker(templateBytes)) {
        // Without a marker the template is not split and joined, so the user's own spacing and
        // quoting are kept.
        if (roundTrip.size() >= capacity) return Fail(parameters, capacity);
        WideCopy(parameters, capacity, roundTrip);
        return true;
    }
    char addressBytes[MailTextCapacity];
    if (!ToCodePage(address, addressBytes, sizeof addressBytes)) return Fail(parameters, capacity);

    // Split before the address goes in, so a blank in the address cannot start a new argument.
    // "-to [$TARGET$]" with "a b" gives the arguments "-to" and "a b".
    std::vector<std::u16string> arguments = SplitCommandLine(roundTrip);
    for (std::u16string& argument : arguments) {
        if (!ReplaceInArgument(argument, addressBytes)) return Fail(parameters, capacity);
    }
    const std::u16string line = JoinCommandLine(arguments);
    // Quotes and backslashes added while joining count too, so the length can be judged only here.
    if (line.size() >= capacity) return Fail(parameters, capacity);
    WideCopy(parameters, capacity, line);
    return true;
}
