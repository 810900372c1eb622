/*
 * Checks the telephony calls end to end: each test sets up registry values through TestDevice,
 * opens a connection and compares what the service answers. The values have to be written before
 * the connection is opened, because the service reads the lines once, at that moment, and answers
 * from that snapshot. Capability records go through a buffer that plays the caller's memory, so
 * the tests choose how many bytes the service may fill and then read the text back by its size and
 * offset fields. A connection opened by the helper class is shut down when the test's scope ends,
 * while the last test opens and closes its own.
 */
#include "platform/services/tapi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/threads.h"
#include "platform/services/test_device.h"

namespace {

// Parent key of the lines. Tests append a subkey such as \0 or \10, and only subkeys with a number
// for a name count as lines.
const std::u16string kLines = u"Software\\Device\\Telephony\\Lines";

// A capability record buffer of `bytes`, aligned for the record's fields.
class CapsBuffer {
public:
    // Rounds up to whole words: 262 bytes take 66 words, or 264 bytes. The non-zero fill makes a
    // field the service failed to write show up as garbage instead of passing for a zero.
    explicit CapsBuffer(std::size_t bytes) : words_((bytes + 3) / 4, 0xA5A5A5A5u) {
        // The first word is dwTotalSize in both capability records. It gets the exact byte count,
        // not the rounded one, so the service sees the limit the test asked for. `bytes` must be
        // at least 1, or there is no first word.
        words_[0] = static_cast<DWORD>(bytes);
    }
    // The pointer refers to this buffer's storage and is valid only as long as the buffer lives.
    // Nothing checks that the whole record fits, so with a short buffer read only the fields it
    // covers.
    template <typename Record>
    Record* As() {
        return reinterpret_cast<Record*>(words_.data());
    }
    // The UTF-16 text at `offset`, `size` bytes long with its terminator.
    std::u16string Text(DWORD offset, DWORD size) const {
        // An absent text has size 0 and no terminator, so it must return before back() and
        // pop_back(), which need a character.
        if (size == 0) return {};
        std::u16string text(size / 2, u'\0');
        std::memcpy(text.data(), reinterpret_cast<const char*>(words_.data()) + offset, size);
        EXPECT_EQ(text.back(), u'\0');
        text.pop_back();
        return text;
    }

private:
    std::vector<DWORD> words_;
};

// Opens in event mode, which needs no callback. Declare it after the TestDevice and after the line
// values are set.
class Connection {
public:
    Connection() {
        LINEINITIALIZEEXPARAMS params{};
        // This is the device's record size, the least the service accepts, and not sizeof, which
        // is larger on the host.
        params.dwTotalSize = kLINEINITIALIZEEXPARAMSSize;
        params.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
        DWORD version = kTapiHighestVersion;
        result = lineInitializeEx(&app, nullptr, nullptr, u"ExTapi_Lib", &devices, &version, &params);
        event = params.Handles.hEvent;
    }
    ~Connection() {
        // A failed open left no handle to close, so only a successful one is shut down.
        if (result == 0) {
            EXPECT_EQ(lineShutdown(app), 0);
        }
    }
    // The line name of `device`, asked with a record just big enough for the fixed part and then grown.
    std::u16string LineName(DWORD device) {
        // 252 bytes hold the fixed part alone. For "IrDA" the first call succeeds without the text
        // and reports 252 + 10 = 262, which is the size of the second buffer. With an empty name
        // both sizes are 252 and the result is empty.
        CapsBuffer caps(kLINEDEVCAPSSize);
        EXPECT_EQ(lineGetDevCaps(app, device, kTapiHighestVersion, 0, caps.As<LINEDEVCAPS>()), 0);
        const DWORD needed = caps.As<LINEDEVCAPS>()->dwNeededSize;
        CapsBuffer grown(needed);
        EXPECT_EQ(lineGetDevCaps(app, device, kTapiHighestVersion, 0, grown.As<LINEDEVCAPS>()), 0);
        const LINEDEVCAPS* record = grown.As<LINEDEVCAPS>();
        return grown.Text(record->dwLineNameOffset, record->dwLineNameSize);
    }
    // Returns the service's code and leaves `number` untouched on failure, so callers must check
    // the code first. The buffer leaves 512 - 228 = 284 bytes for the text, or 141 characters and
    // the terminator; a longer number would come back empty with a result of 0.
    LONG Address(DWORD device, DWORD address, std::u16string& number) {
        CapsBuffer caps(512);
        const LONG result =
            lineGetAddressCaps(app, device, address, kTapiHighestVersion, 0, caps.As<LINEADDRESSCAPS>());
        const LINEADDRESSCAPS* record = caps.As<LINEADDRESSCAPS>();
        if (result == 0) number = caps.Text(record->dwAddressOffset, record->dwAddressSize);
        return result;
    }

    LONG result = -1;
    HLINEAPP app = nullptr;
    // Starts at a value no test expects, so a count that was never written is not mistaken for
    // zero lines.
    DWORD devices = 0xFFFFFFFF;
    HANDLE event = nullptr;
};

TEST(Telephony, a_device_without_lines_has_no_line_devices) {
    TestDevice device;
    Connection connection;
    ASSERT_EQ(connection.result, 0);
    EXPECT_EQ(connection.devices, 0u);
    ASSERT_NE(connection.event, nullptr);
    // The event is created unsignalled, and a zero wait only polls it.
    EXPECT_EQ(WaitForSingleObject(connection.event, 0), WAIT_TIMEOUT);
    DWORD version = 0;
    LINEEXTENSIONID extension{};
    // With no lines even device 0 is out of range, and that is checked before the versions.
    EXPECT_EQ(lineNegotiateAPIVersion(connection.app, 0, kTapiHighestVersion, kTapiHighestVersion, &version,
                                      &extension),
              LINEERR_BADDEVICEID);
}

TEST(Telephony, lines_are_numbered_by_their_keys_and_named_verbatim) {
    TestDevice device;
    TestDevice::SetString(kLines + u"\\0", u"Name", u"IrDA");
    TestDevice::SetString(kLines + u"\\1", u"Name", u"cellular line");
    TestDevice::SetString(kLines + u"\\2", u"Name", u"Cellular Line");
    TestDevice::SetStrings(kLines + u"\\2", u"Addresses", {u"+81 90 1234 5678", u"+81 80 0000 0001"});
    // Key 10 has to become device 3, after key 2. Sorting the names as text would put it before 2
    // and shift the names below. The Modem key is not a number and adds no device.
    TestDevice::SetString(kLines + u"\\10", u"Name", u"Cellular Line 2");
    TestDevice::SetString(kLines + u"\\Modem", u"Name", u"not a line");

    Connection connection;
    ASSERT_EQ(connection.result, 0);
    ASSERT_EQ(connection.devices, 4u);
    const std::u16string names[] = {u"IrDA", u"cellular line", u"Cellular Line", u"Cellular Line 2"};
    for (DWORD d = 0; d < 4; ++d) {
        DWORD version = 0;
        // Starts non-zero so that the zeros checked below must have been written by the call.
        LINEEXTENSIONID extension{1, 1, 1, 1};
        ASSERT_EQ(lineNegotiateAPIVersion(connection.app, d, kTapiHighestVersion, kTapiHighestVersion,
                                          &version, &extension),
                  0);
        EXPECT_EQ(version, 0x00020000u);
        EXPECT_EQ(extension.dwExtensionID0 | extension.dwExtensionID3, 0u);
        EXPECT_EQ(connection.LineName(d), names[d]);
    }
    std::u16string number;
    EXPECT_EQ(connection.Address(2, 0, number), 0);
    EXPECT_EQ(number, u"+81 90 1234 5678");
    EXPECT_EQ(connection.Address(2, 1, number), 0);
    EXPECT_EQ(number, u"+81 80 0000 0001");
    EXPECT_EQ(connection.Address(2, 2, number), LINEERR_INVALADDRESSID);
}

TEST(Telephony, a_record_too_small_for_its_text_reports_the_needed_size_then_fills_when_grown) {
    TestDevice device;
    const std::u16string longName(400, u'N');
    TestDevice::SetString(kLines + u"\\0", u"Name", longName);
    Connection connection;
    ASSERT_EQ(connection.devices, 1u);

    CapsBuffer small(512);
    ASSERT_EQ(lineGetDevCaps(connection.app, 0, kTapiHighestVersion, 0, small.As<LINEDEVCAPS>()), 0);
    const LINEDEVCAPS* record = small.As<LINEDEVCAPS>();
    EXPECT_EQ(record->dwTotalSize, 512u);
    // 400 characters and a terminator take 802 bytes, so 252 + 802 = 1054 are needed. That exceeds
    // 512, yet the call succeeds: only the fixed part counts as used and the name's size is 0.
    EXPECT_EQ(record->dwNeededSize, kLINEDEVCAPSSize + 401 * 2);
    EXPECT_EQ(record->dwUsedSize, kLINEDEVCAPSSize);
    EXPECT_EQ(record->dwLineNameSize, 0u);
    // A line with no Addresses value still counts one address, an empty one.
    EXPECT_EQ(record->dwNumAddresses, 1u);

    CapsBuffer grown(record->dwNeededSize);
    ASSERT_EQ(lineGetDevCaps(connection.app, 0, kTapiHighestVersion, 0, grown.As<LINEDEVCAPS>()), 0);
    const LINEDEVCAPS* filled = grown.As<LINEDEVCAPS>();
    EXPECT_EQ(filled->dwUsedSize, filled->dwNeededSize);
    EXPECT_EQ(filled->dwLineNameOffset, kLINEDEVCAPSSize);
    EXPECT_EQ(grown.Text(filled->dwLineNameOffset, filled->dwLineNameSize), longName);

    // Not even the fixed part fits: refused, and the needed size is still told.
    CapsBuffer tiny(64);
    EXPECT_EQ(lineGetDevCaps(connection.app, 0, kTapiHighestVersion, 0, tiny.As<LINEDEVCAPS>()),
              LINEERR_STRUCTURETOOSMALL);
    // 64 bytes are below the fixed 252 but reach past dwNeededSize, which ends at byte 8, so the
    // service can still write it.
    EXPECT_EQ(tiny.As<LINEDEVCAPS>()->dwNeededSize, kLINEDEVCAPSSize + 401 * 2);
}

TEST(Telephony, a_line_without_numbers_has_one_empty_address) {
    TestDevice device;
    TestDevice::SetString(kLines + u"\\0", u"Name", u"Cellular Line");
    Connection connection;
    CapsBuffer caps(512);
    ASSERT_EQ(lineGetAddressCaps(connection.app, 0, 0, kTapiHighestVersion, 0, caps.As<LINEADDRESSCAPS>()),
              0);
    const LINEADDRESSCAPS* record = caps.As<LINEADDRESSCAPS>();
    // An empty text takes no bytes, not even a terminator, so the needed size is exactly the fixed
    // part.
    EXPECT_EQ(record->dwAddressSize, 0u);
    EXPECT_EQ(record->dwNeededSize, kLINEADDRESSCAPSSize);
    EXPECT_EQ(record->dwLineDeviceID, 0u);
}

TEST(Telephony, damaged_line_values_read_as_far_as_they_are_sound) {
    TestDevice device;
    // A name of the wrong type, and numbers with an odd byte and no terminator.
    TestDevice::SetBytes(kLines + u"\\0", u"Name", 4, std::string("\x01\x00\x00\x00", 4));
    // The literal is split because \0 followed by 45 would be read as one octal escape. The
    // explicit length of 6 keeps the text after the embedded zero. With the extra X the value is
    // 13 bytes, and the half character at its end is dropped.
    const std::u16string numbers(
        u"123\0"
        u"45",
        6);
    TestDevice::SetBytes(
        kLines + u"\\0", u"Addresses", 7,
        std::string(reinterpret_cast<const char*>(numbers.data()), numbers.size() * 2) + "X");
    Connection connection;
    ASSERT_EQ(connection.devices, 1u);
    // The wrongly typed name reads as empty, but the line itself still counts.
    EXPECT_EQ(connection.LineName(0), u"");
    std::u16string number;
    EXPECT_EQ(connection.Address(0, 0, number), 0);
    EXPECT_EQ(number, u"123");
    EXPECT_EQ(connection.Address(0, 1, number), 0);
    EXPECT_EQ(number, u"45");
}

TEST(Telephony, refuses_what_the_service_cannot_answer) {
    TestDevice device;
    TestDevice::SetString(kLines + u"\\0", u"Name", u"Cellular Line");
    Connection connection;
    const HLINEAPP app = connection.app;
    CapsBuffer caps(512);
    auto* devCaps = caps.As<LINEDEVCAPS>();
    auto* addressCaps = caps.As<LINEADDRESSCAPS>();
    DWORD version = 0;
    LINEEXTENSIONID extension{};
    // Handles are handed out from 0x1000 upwards, so this one can never belong to a connection.
    const HLINEAPP stale = reinterpret_cast<HLINEAPP>(0x7);

    // The calls run in order while the array is built, and the loop afterwards only compares the
    // stored results.
    struct Case {
        const char* what;
        LONG result;
        LONG expected;
    } cases[] = {
        {"unknown connection", lineGetDevCaps(stale, 0, kTapiHighestVersion, 0, devCaps),
         LINEERR_INVALAPPHANDLE},
        {"no such device", lineGetDevCaps(app, 1, kTapiHighestVersion, 0, devCaps), LINEERR_BADDEVICEID},
        {"version 3.0", lineGetDevCaps(app, 0, 0x00030000, 0, devCaps), LINEERR_INCOMPATIBLEAPIVERSION},
        {"an extension", lineGetDevCaps(app, 0, kTapiHighestVersion, 1, devCaps),
         LINEERR_INCOMPATIBLEEXTVERSION},
        {"no record", lineGetDevCaps(app, 0, kTapiHighestVersion, 0, nullptr), LINEERR_INVALPOINTER},
        {"no such address", lineGetAddressCaps(app, 0, 1, kTapiHighestVersion, 0, addressCaps),
         LINEERR_INVALADDRESSID},
        {"versions above", lineNegotiateAPIVersion(app, 0, 0x00030000, 0x00030001, &version, &extension),
         LINEERR_INCOMPATIBLEAPIVERSION},
        {"versions below", lineNegotiateAPIVersion(app, 0, 0x00010000, 0x00010003, &version, &extension),
         LINEERR_INCOMPATIBLEAPIVERSION},
        {"no version out", lineNegotiateAPIVersion(app, 0, 0x00010004, 0x00020000, nullptr, &extension),
         LINEERR_INVALPOINTER},
        {"shutdown twice", lineShutdown(stale), LINEERR_INVALAPPHANDLE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

    // A range that reaches into what the service speaks gets the highest common version.
    ASSERT_EQ(lineNegotiateAPIVersion(app, 0, 0x00010004, 0x00030000, &version, &extension), 0);
    EXPECT_EQ(version, kTapiHighestVersion);
    // Version 1.4 records end before the 2.0 fields.
    CapsBuffer older(offsetof(LINEDEVCAPS, dwSettableDevStatus));
    ASSERT_EQ(lineGetDevCaps(app, 0, 0x00010004, 0, older.As<LINEDEVCAPS>()), 0);
    // The 1.4 part is 252 - 12 = 240 bytes, exactly this buffer. The name would need 28 more, so
    // it is left out. Asked with version 2.0, the same buffer would be refused as too small.
    EXPECT_EQ(older.As<LINEDEVCAPS>()->dwUsedSize, offsetof(LINEDEVCAPS, dwSettableDevStatus));
}

TEST(Telephony, initialisation_checks_its_options) {
    TestDevice device;
    HLINEAPP app = nullptr;
    DWORD devices = 0;
    DWORD version = kTapiHighestVersion;
    LINEINITIALIZEEXPARAMS params{};
    // Below the required 24 bytes but enough to hold dwNeededSize, so the refusal also tells the
    // right size.
    params.dwTotalSize = 12;
    params.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
    EXPECT_EQ(lineInitializeEx(&app, nullptr, nullptr, u"x", &devices, &version, &params),
              LINEERR_STRUCTURETOOSMALL);
    EXPECT_EQ(params.dwNeededSize, kLINEINITIALIZEEXPARAMSSize);
    // A hidden window needs a callback to deliver to.
    EXPECT_EQ(lineInitializeEx(&app, nullptr, nullptr, u"x", &devices, &version, nullptr),
              LINEERR_INVALPOINTER);
    params.dwTotalSize = kLINEINITIALIZEEXPARAMSSize;
    params.dwOptions = LINEINITIALIZEEXOPTION_USECOMPLETIONPORT;
    // The missing callback does not matter here, as only the hidden-window option needs one; the
    // option itself is refused.
    EXPECT_EQ(lineInitializeEx(&app, nullptr, nullptr, u"x", &devices, &version, &params),
              LINEERR_INVALPARAM);
    // The output pointers are checked before the options, so the null count decides the result
    // although the refused option is still set.
    EXPECT_EQ(lineInitializeEx(&app, nullptr, nullptr, u"x", nullptr, &version, &params),
              LINEERR_INVALPOINTER);

    // A closed connection's handle is refused from then on.
    params.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
    ASSERT_EQ(lineInitializeEx(&app, nullptr, nullptr, u"x", &devices, &version, &params), 0);
    EXPECT_EQ(version, kTapiHighestVersion);
    EXPECT_EQ(lineShutdown(app), 0);
    EXPECT_EQ(lineShutdown(app), LINEERR_INVALAPPHANDLE);
    // lineShutdown closed the event along with the connection, so the handle the caller kept can
    // no longer be waited on.
    EXPECT_EQ(WaitForSingleObject(params.Handles.hEvent, 0), WAIT_FAILED);
}

}  // namespace
