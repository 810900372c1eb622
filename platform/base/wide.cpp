// Wide text helpers: bounded copies, comparisons, printf-style formatting and UTF-8 conversion.
#include "platform/base/wide.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

// Writes characters into a fixed buffer, remembering whether anything had to be dropped.
class BoundedWriter {
public:
    // `capacity` counts the terminator too, so a buffer of 4 holds three characters.
    BoundedWriter(WCHAR* destination, std::size_t capacity)
        : destination_(destination), capacity_(capacity) {}

    void Put(WCHAR c) {
        // The `+ 1` keeps a place for the terminator. Since `length_` never goes down, once a
        // character is dropped all later ones are too, and the buffer holds an unbroken beginning
        // of the text.
        if (destination_ != nullptr && length_ + 1 < capacity_) {
            destination_[length_++] = c;
        } else {
            cut_ = true;
        }
    }
    void Repeat(WCHAR c, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Put(c);
    }
    // Ends the text and gives its length, or -1 if it was cut. With capacity 4, "abcd" leaves
    // "abc" in the buffer and returns -1. With no buffer nothing is written.
    int Finish() {
        if (destination_ == nullptr || capacity_ == 0) return -1;
        destination_[length_] = 0;
        return cut_ ? -1 : static_cast<int>(length_);
    }

private:
    WCHAR* destination_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool cut_ = false;
};

// The parsed flags and sizes of one % conversion. `hasPrecision` is separate because "%.0s" prints
// nothing while "%s" prints the whole text.
struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
};

// Pads `body` (of `length` characters, produced by `emit`) to the conversion's width.
template <typename Emit>
void Padded(BoundedWriter& out, const Conversion& conversion, std::size_t length, bool zeroAllowed,
            Emit emit) {
    std::size_t pad = conversion.width > length ? conversion.width - length : 0;
    if (conversion.leftAlign) {
        emit();
        out.Repeat(u' ', pad);
    } else if (conversion.zeroPad && zeroAllowed) {
        // The zeros are left to `emit`, which alone knows where a sign goes. Left alignment is
        // tested first, so it wins over zero padding.
        emit(pad);
    } else {
        out.Repeat(u' ', pad);
        emit();
    }
}

void FormatNumber(BoundedWriter& out, const Conversion& conversion, bool negative, std::uint64_t magnitude,
                  unsigned base, bool upper) {
    // Room enough for 64 bits: at most 20 digits in base 10 and 16 in base 16.
    char digits[24];
    std::size_t count = 0;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are written backwards below. The loop runs at least once,
    // so zero prints as "0".
    do {
        digits[count++] = alphabet[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    std::size_t length = count + (negative ? 1 : 0);
    // Zeros go between sign and digits: -42 at width 6 has length 3 and pad 3, and gives "-00042".
    auto emit = [&](std::size_t zeros = 0) {
        if (negative) out.Put(u'-');
        out.Repeat(u'0', zeros);
        for (std::size_t i = count; i > 0; --i) out.Put(static_cast<WCHAR>(digits[i - 1]));
    };
    Padded(out, conversion, length, true, emit);
}

}  // namespace

std::size_t WideLength(const WCHAR* text) {
    if (text == nullptr) return 0;
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// Reads no more than `limit` units, so the text need not be terminated within them.
std::size_t WideLengthBounded(const WCHAR* text, std::size_t limit) {
    if (text == nullptr) return 0;
    std::size_t length = 0;
    while (length < limit && text[length] != 0) ++length;
    return length;
}

// Copies what fits, always terminates a usable buffer, and returns true only if nothing was lost.
// "hello" into capacity 4 leaves "hel" and returns false; capacity 6 is the least that holds it
// whole.
bool WideCopy(WCHAR* destination, std::size_t capacity, std::u16string_view source) {
    if (destination == nullptr || capacity == 0) return false;
    std::size_t count = source.size() < capacity ? source.size() : capacity - 1;
    for (std::size_t i = 0; i < count; ++i) destination[i] = source[i];
    destination[count] = 0;
    return count == source.size();
}

bool WideCopy(WCHAR* destination, std::size_t capacity, const WCHAR* source) {
    return WideCopy(destination, capacity, std::u16string_view(source ? source : u""));
}

bool WideAppend(WCHAR* destination, std::size_t capacity, const WCHAR* source) {
    if (destination == nullptr || capacity == 0) return false;
    // `capacity` is that of the whole buffer, not of the room left. With "abc" in a buffer of 8,
    // WideCopy gets 5: four more units and the terminator.
    std::size_t length = WideLengthBounded(destination, capacity);
    if (length == capacity) {  // not terminated inside its capacity: make it so
        destination[capacity - 1] = 0;
        return false;
    }
    return WideCopy(destination + length, capacity - length, source);
}

// Orders by the numeric value of the 16-bit units, not by language rules. Null counts as the empty
// text, so null and u"" are equal.
int WideCompare(const WCHAR* a, const WCHAR* b) {
    if (a == nullptr) a = u"";
    if (b == nullptr) b = u"";
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

int WideCompareN(const WCHAR* a, const WCHAR* b, std::size_t count) {
    if (a == nullptr) a = u"";
    if (b == nullptr) b = u"";
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        // Stops at a shared terminator, so neither text is read past its end even when `count` is
        // larger.
        if (a[i] == 0) return 0;
    }
    return 0;
}

bool WideEqual(const WCHAR* a, const WCHAR* b) {
    return WideCompare(a, b) == 0;
}

bool WideEqualNoCase(std::u16string_view a, std::u16string_view b) {
    // Units are compared in pairs, so texts of different length cannot match; the check also keeps
    // both indexes in range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (WideToUpper(a[i]) != WideToUpper(b[i])) return false;
    }
    return true;
}

int WideFormat(WCHAR* destination, std::size_t capacity, const WCHAR* format, ...) {
    std::va_list args;
    va_start(args, format);
    int result = WideFormatV(destination, capacity, format, args);
    va_end(args);
    return result;
}

// Walks the format once: plain characters are copied, and each % is read as flags, width,
// precision, size and letter, in that order. Everything goes through one BoundedWriter, so a full
// buffer does not stop the walk but turns the result into -1. A null format gives an empty text.
int WideFormatV(WCHAR* destination, std::size_t capacity, const WCHAR* format, std::va_list args) {
    BoundedWriter out(destination, capacity);
    if (format == nullptr) return out.Finish();
    std::va_list ap;
    // Arguments are taken from a copy, so the caller's list is left where it was and remains the
    // caller's to end.
    va_copy(ap, args);
    for (const WCHAR* p = format; *p != 0; ++p) {
        if (*p != u'%') {
            out.Put(*p);
            continue;
        }
        // `start` keeps the place of the %, for copying an unknown conversion back as text.
        const WCHAR* start = p++;
        Conversion conversion;
        for (;; ++p) {
            if (*p == u'-') {
                conversion.leftAlign = true;
            } else if (*p == u'0') {
                conversion.zeroPad = true;
            } else {
                break;
            }
        }
        // The limit is tested before each digit, so 99999 stops at 9999 and the number cannot
        // overflow.
        while (*p >= u'0' && *p <= u'9' && conversion.width < 4096)
            conversion.width = conversion.width * 10 + (*p++ - u'0');
        while (*p >= u'0' && *p <= u'9') ++p;  // absurd widths are held at 4096 and beyond
        if (*p == u'.') {
            conversion.hasPrecision = true;
            ++p;
            while (*p >= u'0' && *p <= u'9') {
                // Growth stops once the value reaches 1048576, but further digits are still passed
                // over so that the conversion letter is found.
                if (conversion.precision < 1u << 20)
                    conversion.precision = conversion.precision * 10 + (*p - u'0');
                ++p;
            }
        }
        // The size decides which host type is taken from the list, so it must match the argument:
        // `long` for l, `long long` for ll, `std::size_t` or `std::ptrdiff_t` for z.
        int longs = 0;
        bool sizeModifier = false;
        if (*p == u'l') {
            ++p;
            longs = 1;
            if (*p == u'l') {
                ++p;
                longs = 2;
            }
        } else if (*p == u'z') {
            ++p;
            sizeModifier = true;
        }
        switch (*p) {
            case u'%': out.Put(u'%'); break;
            case u's': {
                const WCHAR* text = va_arg(ap, const WCHAR*);
                // With a precision, the text may lack a terminator as long as it has that many
                // units. A null text has length 0 and is not read.
                std::size_t length = conversion.hasPrecision ? WideLengthBounded(text, conversion.precision)
                                                             : WideLength(text);
                Padded(out, conversion, length, false, [&](std::size_t = 0) {
                    for (std::size_t i = 0; i < length; ++i) out.Put(text[i]);
                });
                break;
            }
            case u'S': {
                const char* text = va_arg(ap, const char*);
                // The argument is UTF-8 bytes. Width and precision are applied after conversion,
                // so they count 16-bit units, not bytes.
                std::u16string wide = FromUtf8(text ? text : "");
                if (conversion.hasPrecision && wide.size() > conversion.precision)
                    wide.resize(conversion.precision);
                Padded(out, conversion, wide.size(), false, [&](std::size_t = 0) {
                    for (WCHAR c : wide) out.Put(c);
                });
                break;
            }
            case u'c': {
                // A 16-bit character is promoted to int when passed through `...`, so it has to be
                // fetched as one.
                WCHAR c = static_cast<WCHAR>(va_arg(ap, int));
                Padded(out, conversion, 1, false, [&](std::size_t = 0) { out.Put(c); });
                break;
            }
            case u'd':
            case u'i': {
                long long value;
                if (longs == 2) {
                    value = va_arg(ap, long long);
                } else if (longs == 1) {
                    value = va_arg(ap, long);
                } else if (sizeModifier) {
                    value = va_arg(ap, std::ptrdiff_t);
                } else {
                    value = va_arg(ap, int);
                }
                // The magnitude is found by unsigned subtraction, because negating the lowest
                // 64-bit value as signed would overflow; unsigned, it gives 2^63 as it should.
                bool negative = value < 0;
                std::uint64_t magnitude =
                    negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value) : value;
                FormatNumber(out, conversion, negative, magnitude, 10, false);
                break;
            }
            case u'u':
            case u'x':
            case u'X': {
                unsigned long long value;
                if (longs == 2) {
                    value = va_arg(ap, unsigned long long);
                } else if (longs == 1) {
                    value = va_arg(ap, unsigned long);
                } else if (sizeModifier) {
                    value = va_arg(ap, std::size_t);
                } else {
                    value = va_arg(ap, unsigned);
                }
                FormatNumber(out, conversion, false, value, *p == u'u' ? 10 : 16, *p == u'X');
                break;
            }
            default:
                // Not a conversion this formatter knows: keep the text as written, consume no argument.
                for (const WCHAR* q = start; q <= p && *q != 0; ++q) out.Put(*q);
                // Steps back when the format ends inside a conversion, as in "50%", so the loop's
                // own step lands on the terminator instead of beyond it.
                if (*p == 0) --p;
                break;
        }
    }
    va_end(ap);
    return out.Finish();
}

// Adds to what `out` already holds.
void AppendUtf8(std::string& out, std::u16string_view text) {
    // Written through a pointer into room for the longest form (three bytes a unit), then cut to size.
    const std::size_t start = out.size();
    out.resize(start + text.size() * 3);
    char* o = out.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        // A high surrogate counts as half of a pair only if a low one follows; the bound is tested
        // before the next unit is read.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which is written
            // below as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {  // from a pair of two units: four bytes
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// Writes at most one unit per byte of `text`, so `out` needs room for `text.size()` units; no
// terminator is added and the count is returned. Malformed input does not stop it: each bad
// stretch becomes U+FFFD and sets `malformed`, which may be null.
std::size_t DecodeUtf8(std::string_view text, char16_t* out, bool* malformed) {
    if (malformed != nullptr) *malformed = false;
    // Most texts are ASCII throughout: their leading run is widened eight bytes at a time, without a
    // check per character.
    std::size_t i = 0;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::uint64_t eight; i + sizeof eight <= text.size(); i += sizeof eight) {
        // Copied rather than read through a cast pointer, as the text may start at any alignment.
        // The mask tests the top bit of every byte, so byte order does not matter.
        std::memcpy(&eight, text.data() + i, sizeof eight);
        if ((eight & kHighBits) != 0) break;
        for (std::size_t k = 0; k < sizeof eight; ++k) out[i + k] = static_cast<char16_t>(text[i + k]);
    }
    // Finishes the ASCII run one byte at a time: the tail shorter than eight, or the bytes before
    // the first one that is not ASCII.
    for (; i < text.size() && static_cast<unsigned char>(text[i]) < 0x80; ++i) out[i] = text[i];
    std::size_t written = i;
    auto put = [&](char16_t unit) { out[written++] = unit; };
    while (i < text.size()) {
        auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        unsigned char lead = byte(i);
        if (lead < 0x80) {
            put(lead);
            ++i;
            continue;
        }
        // The well-formed sequences: the length and the range allowed for the second byte.
        std::size_t need;
        // The second byte's range is narrowed for some leads: after E0 and F0 it shuts out
        // overlong forms, after F4 anything above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        std::uint32_t c;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            c = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no encoded surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            c = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // A stray continuation byte, or a lead that starts no valid sequence (C0, C1, F5 and
            // up). One byte is skipped, so the next gets its own chance.
            put(0xFFFD);
            if (malformed != nullptr) *malformed = true;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t got = 0;
        while (got < need && j < text.size()) {
            unsigned char b = byte(j);
            unsigned char lo = got == 0 ? low : 0x80, hi = got == 0 ? high : 0xBF;
            if (b < lo || b > hi) break;
            // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = (c << 6) | (b & 0x3F);
            ++j;
            ++got;
        }
        if (got < need) {
            put(0xFFFD);  // one replacement for the longest valid beginning
            if (malformed != nullptr) *malformed = true;
            // Resumes at the byte that did not fit, which may start a character: E2 82 41 gives
            // U+FFFD and then "A".
            i = j;
            continue;
        }
        // Four bytes make the only pair of units, so the units never outnumber the bytes.
        if (c >= 0x10000) {
            // For 0x1F600 the rest is 0xF600: the top ten bits, 0x3D, make D83D and the low ten,
            // 0x200, make DE00.
            c -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (c >> 10)));
            put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
        i = j;
    }
    return written;
}

std::u16string FromUtf8(std::string_view text, bool* malformed) {
    // Sized for the worst case of one unit per byte, then cut to what was written.
    std::u16string out(text.size(), u'\0');
    out.resize(DecodeUtf8(text, out.data(), malformed));
    return out;
}
