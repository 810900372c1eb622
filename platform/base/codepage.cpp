// Code page conversions. UTF-8 is converted here; every other page goes through iconv as "CPnnn", with
// the platform's rules for bytes and characters that do not convert.
#include "platform/base/codepage.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/registry.h"
#include "platform/base/wide.h"

namespace {

constexpr UINT kDefaultAnsiCodePage = 932;
// The byte order is named to match WCHAR in memory; with plain "UTF-16" iconv may write a byte
// order mark in front of the text.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One iconv descriptor per thread, code page and direction, closed when the thread ends.
class Converters {
public:
    ~Converters() {
        for (auto& [key, descriptor] : open_) iconv_close(descriptor);
    }
    // Null for a code page iconv does not know.
    iconv_t Get(UINT codePage, bool toWide) {
        // The direction is part of the key because a descriptor converts one way only.
        auto key = std::make_pair(codePage, toWide);
        auto found = open_.find(key);
        if (found != open_.end()) return found->second;
        std::string name = "CP" + std::to_string(codePage);
        iconv_t descriptor = toWide ? iconv_open(kUtf16, name.c_str()) : iconv_open(name.c_str(), kUtf16);
        if (descriptor == reinterpret_cast<iconv_t>(-1)) return nullptr;
        open_[key] = descriptor;
        return descriptor;
    }

private:
    std::map<std::pair<UINT, bool>, iconv_t> open_;
};

iconv_t Converter(UINT codePage, bool toWide) {
    // A descriptor carries conversion state and must not be used by two threads at once, so each
    // thread has its own set and no lock is needed.
    thread_local Converters converters;
    iconv_t descriptor = converters.Get(codePage, toWide);
    if (descriptor != nullptr) iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // a fresh state
    return descriptor;
}

// Decides which replacement character a bad byte becomes, and whether a caller's default character
// may be two bytes long.
bool IsDoubleBytePage(UINT codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

// While `known` is false, `codePage` is not yet settled and GetACP reads the registry.
struct AnsiState {
    std::mutex mutex;
    bool known = false;
    UINT codePage = kDefaultAnsiCodePage;
};

AnsiState& Ansi() {
    static AnsiState* state = new AnsiState;
    return *state;
}

UINT ReadAnsiCodePageSetting() {
    HKEY key = nullptr;
    UINT codePage = kDefaultAnsiCodePage;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Device", 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        DWORD value = 0, type = 0, size = sizeof value;
        // Only a complete DWORD counts. CP_ACP is refused because it means "the current ANSI page"
        // and would refer back to this very setting.
        if (RegQueryValueExW(key, u"CodePage", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof value && value != CP_ACP) {
            codePage = value;
        }
        RegCloseKey(key);
    }
    // A page iconv cannot open would make every ANSI conversion fail, so the default takes its
    // place. UTF-8 is exempt because it does not go through iconv.
    if (codePage != CP_UTF8 && Converter(codePage, true) == nullptr) codePage = kDefaultAnsiCodePage;
    return codePage;
}

// Hands the converted text to the caller by the platform's capacity rules.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& converted, Unit* buffer, int capacity) {
    if (converted.size() > static_cast<std::size_t>(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int needed = static_cast<int>(converted.size());
    // Capacity 0 asks for the size: the count is returned and the buffer, which may be null, is
    // not touched.
    if (capacity == 0) return needed;
    if (needed > capacity) {
        // A short buffer is filled as far as it goes, without a terminator, and the call still
        // returns 0: 5 units into a capacity of 3 writes 3.
        std::memcpy(buffer, converted.data(), static_cast<std::size_t>(capacity) * sizeof(Unit));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, converted.data(), converted.size() * sizeof(Unit));
    return needed;
}

// Runs iconv over the whole input; at every unit that does not convert, `onBad` is told how many input
// bytes are left and answers how many to skip after writing its replacement into `out`.
template <typename OnBad>
bool ConvertAll(iconv_t descriptor, const char* input, std::size_t inputBytes, std::string& out,
                OnBad onBad) {
    // The cast only suits iconv's signature; the input bytes are not written to.
    char* in = const_cast<char*>(input);
    std::size_t inLeft = inputBytes;
    char chunk[1024];
    while (inLeft > 0) {
        char* next = chunk;
        std::size_t room = sizeof chunk;
        std::size_t result = iconv(descriptor, &in, &inLeft, &next, &room);
        // Whatever was converted before a stop is kept first, so that a replacement lands after
        // the good text preceding it.
        out.append(chunk, static_cast<std::size_t>(next - chunk));
        if (result != static_cast<std::size_t>(-1)) continue;
        // The chunk was full. It has just been emptied into `out`, and `in` and `inLeft` already
        // stand at the rest, so the loop carries on from there.
        if (errno == E2BIG) continue;
        // EILSEQ is an invalid unit and EINVAL one cut off by the end of the input. Other errors
        // cannot be skipped over and end the conversion.
        if (errno != EILSEQ && errno != EINVAL) return false;
        std::size_t skip = onBad(in, inLeft, errno == EINVAL, out);
        // Skipping nothing would meet the same unit again forever.
        if (skip == 0) return false;
        in += skip;
        inLeft -= skip;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }
    char* next = chunk;
    std::size_t room = sizeof chunk;
    iconv(descriptor, nullptr, nullptr, &next, &room);  // a stateful page's closing shift
    out.append(chunk, static_cast<std::size_t>(next - chunk));
    return true;
}

// A length of -1 means terminated text and is the only negative one allowed. A length of 0 is an
// error, not an empty conversion.
bool ValidArguments(const void* text, int length, const void* buffer, int capacity) {
    if (text == nullptr || length == 0 || length < -1 || capacity < 0 ||
        (capacity > 0 && buffer == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

UINT GetACP() {
    AnsiState& state = Ansi();
    {
        std::lock_guard lock(state.mutex);
        if (state.known) return state.codePage;
    }
    UINT codePage = ReadAnsiCodePageSetting();  // outside the lock: the registry may convert text too
    std::lock_guard lock(state.mutex);
    // Another thread may have settled the page while the registry was being read. The value
    // already stored wins, so an explicit SetAnsiCodePage is not overwritten.
    if (!state.known) {
        state.codePage = codePage;
        state.known = true;
    }
    return state.codePage;
}

void SetAnsiCodePage(UINT codePage) {
    AnsiState& state = Ansi();
    std::lock_guard lock(state.mutex);
    // CP_ACP undoes an earlier choice: `known` becomes false and the next GetACP reads the
    // registry again.
    state.codePage = codePage == CP_ACP ? kDefaultAnsiCodePage : codePage;
    state.known = codePage != CP_ACP;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, WCHAR* buffer, int capacity) {
    if (!ValidArguments(text, bytes, buffer, capacity)) return 0;
    // With -1 the terminator is counted and converted too, so "ab" has length 3 and the result
    // comes out terminated. An explicit length adds no terminator.
    std::size_t length = bytes == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(bytes);
    bool strict = flags & MB_ERR_INVALID_CHARS;
    if (codePage == CP_ACP) codePage = GetACP();
    std::u16string wide;
    if (codePage == CP_UTF8) {
        std::string_view input(text, length);
        wide = FromUtf8(input);
        if (strict && ToUtf8(wide) != input) {  // only well-formed UTF-8 survives the round trip
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        return Deliver(wide, buffer, capacity);
    }
    iconv_t descriptor = Converter(codePage, true);
    if (descriptor == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t replacement = IsDoubleBytePage(codePage) ? u'\u30FB' : u'\uFFFD';
    bool bad = false;
    std::string units;
    bool converted = ConvertAll(
        descriptor, text, length, units,
        [&](const char*, std::size_t left, bool atEnd, std::string& out) -> std::size_t {
            // Bad input is replaced and noted rather than stopped at; strict mode turns the note
            // into a failure once the whole text has been converted.
            bad = true;
            out.append(reinterpret_cast<const char*>(&replacement), sizeof replacement);
            return atEnd ? left : 1;  // a lone lead byte at the end; otherwise retry from the next byte
        });
    if (!converted) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (strict && bad) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // `units` holds bytes, two for each UTF-16 unit, so 6 bytes become 3 characters.
    wide.resize(units.size() / 2);
    std::memcpy(wide.data(), units.data(), wide.size() * 2);
    return Deliver(wide, buffer, capacity);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int characters, LPSTR buffer, int capacity,
                        LPCSTR defaultChar, BOOL* usedDefault) {
    if (!ValidArguments(text, characters, buffer, capacity)) return 0;
    std::size_t length = characters == -1 ? WideLength(text) + 1 : static_cast<std::size_t>(characters);
    std::u16string_view input(text, length);
    if (codePage == CP_ACP) codePage = GetACP();
    if (codePage == CP_UTF8) {
        // UTF-8 has no use for a default character, so asking for one, or whether one was used, is
        // an error.
        if (defaultChar != nullptr || usedDefault != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::string bytes = ToUtf8(input);
        // An unpaired surrogate does not survive the way to UTF-8 and back, so a difference shows
        // that the input was malformed.
        if ((flags & WC_ERR_INVALID_CHARS) && FromUtf8(bytes) != input) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        return Deliver(bytes, buffer, capacity);
    }
    iconv_t descriptor = Converter(codePage, false);
    if (descriptor == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string fallback = "?";
    if (defaultChar != nullptr && defaultChar[0] != 0) {
        // On a double-byte page a first byte of 0x80 or above takes the next byte with it, as half
        // a character would corrupt the output. Otherwise one byte is used: "?!" gives "?".
        bool pair = IsDoubleBytePage(codePage) && static_cast<unsigned char>(defaultChar[0]) >= 0x80 &&
                    defaultChar[1] != 0;
        fallback = std::string(defaultChar, pair ? 2u : 1u);
    }
    bool used = false;
    std::string bytes;
    bool converted =
        ConvertAll(descriptor, reinterpret_cast<const char*>(input.data()), input.size() * 2, bytes,
                   [&](const char* at, std::size_t left, bool, std::string& out) -> std::size_t {
                       used = true;
                       out += fallback;
                       char16_t first, second = 0;
                       std::memcpy(&first, at, 2);
                       // `second` stays 0 when fewer than two units are left, so a high surrogate
                       // at the end is not taken for a pair.
                       if (left >= 4) std::memcpy(&second, at + 2, 2);
                       bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
                       // A surrogate pair is skipped whole and yields one fallback: D83D DE00
                       // becomes a single "?", while a lone surrogate skips just its own 2 bytes.
                       return left < 2 ? left : pair ? 4 : 2;
                   });
    if (!converted) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Set before delivery, so the caller learns of replacements even from a size query or when the
    // buffer is too small.
    if (usedDefault != nullptr) *usedDefault = used ? TRUE : FALSE;
    return Deliver(bytes, buffer, capacity);
}
