// Telephony line devices over the lines the device registry configures. Each connection answers from the
// snapshot of lines it took when it was opened.
#include "platform/services/tapi.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/kernel_object.h"
#include "platform/base/threads.h"
#include "platform/services/telephony_lines.h"

using namespace services;

namespace {

struct LineApp {
    std::vector<TelephonyLine> lines;
    HANDLE event = nullptr;
};

struct LineApps {
    std::mutex mutex;
    std::map<std::uintptr_t, LineApp> byHandle;
    // Handles are numbers never given out twice, so a stale one is refused instead of reaching a new app.
    std::uintptr_t next = 0x1000;
};

LineApps& AllLineApps() {
    static LineApps apps;
    return apps;
}

HLINEAPP AsHandle(std::uintptr_t value) {
    return reinterpret_cast<HLINEAPP>(value);
}

// Null when the handle is not an open connection. Call with the mutex held.
LineApp* Find(LineApps& apps, HLINEAPP handle) {
    auto found = apps.byHandle.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == apps.byHandle.end() ? nullptr : &found->second;
}

bool VersionSpoken(DWORD version) {
    return version >= kTapiLowestVersion && version <= kTapiHighestVersion;
}

// The fixed part each version knows: 1.4 ends at dwLineFeatures / dwAddressFeatures.
DWORD DevCapsFixedSize(DWORD version) {
    return version >= 0x00020000 ? kLINEDEVCAPSSize : offsetof(LINEDEVCAPS, dwSettableDevStatus);
}
DWORD AddressCapsFixedSize(DWORD version) {
    return version >= 0x00020000 ? kLINEADDRESSCAPSSize
                                 : offsetof(LINEADDRESSCAPS, dwPredictiveAutoTransferStates);
}

// The bytes a text takes in a record: UTF-16 with its terminator, none at all for an empty text.
DWORD TextBytes(const std::u16string& text) {
    return text.empty() ? 0 : static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
}

// Writes a capability record into the caller's `total` bytes at `destination`: the fixed part of `fixed`
// bytes from `record` (keeping the caller's dwTotalSize), then `text` at the end of the fixed part when it
// fits. `Record` has dwTotalSize, dwNeededSize and dwUsedSize first; `size` and `offset` are the text's
// fields in it.
template <typename Record>
void FillRecord(Record* destination, Record record, DWORD fixed, const std::u16string& text,
                DWORD Record::*size, DWORD Record::*offset) {
    const DWORD textBytes = TextBytes(text);
    record.dwTotalSize = destination->dwTotalSize;
    record.dwNeededSize = fixed + textBytes;
    const bool fits = record.dwNeededSize <= record.dwTotalSize;
    record.dwUsedSize = fits ? record.dwNeededSize : fixed;
    record.*size = fits ? textBytes : 0;
    record.*offset = fits && textBytes != 0 ? fixed : 0;
    std::memcpy(destination, &record, fixed);
    if (fits && textBytes != 0) {
        auto* bytes = reinterpret_cast<unsigned char*>(destination);
        std::memcpy(bytes + fixed, text.c_str(), textBytes);
    }
}

// The checks every capability request shares, in the order the service makes them.
LONG CheckRequest(LineApps& apps, HLINEAPP handle, DWORD device, DWORD apiVersion, DWORD extVersion,
                  LineApp*& app) {
    app = Find(apps, handle);
    if (app == nullptr) return LINEERR_INVALAPPHANDLE;
    if (device >= app->lines.size()) return LINEERR_BADDEVICEID;
    if (!VersionSpoken(apiVersion)) return LINEERR_INCOMPATIBLEAPIVERSION;
    if (extVersion != 0) return LINEERR_INCOMPATIBLEEXTVERSION;
    return 0;
}

// A record whose dwTotalSize does not cover the fixed part: the needed size is still told when there is
// room for it.
template <typename Record>
bool TooSmall(Record* caps, DWORD fixed, DWORD needed) {
    if (caps->dwTotalSize >= fixed) return false;
    if (caps->dwTotalSize >= offsetof(Record, dwNeededSize) + sizeof(DWORD)) caps->dwNeededSize = needed;
    return true;
}

}  // namespace

LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE, LINECALLBACK callback, LPCWSTR, DWORD* numDevices,
                      DWORD* apiVersion, LINEINITIALIZEEXPARAMS* params) {
    if (lineApp == nullptr || numDevices == nullptr || apiVersion == nullptr) return LINEERR_INVALPOINTER;
    const DWORD options = params != nullptr ? params->dwOptions : LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    if (params != nullptr && params->dwTotalSize < kLINEINITIALIZEEXPARAMSSize) {
        if (params->dwTotalSize >= 2 * sizeof(DWORD)) params->dwNeededSize = kLINEINITIALIZEEXPARAMSSize;
        return LINEERR_STRUCTURETOOSMALL;
    }
    if (options == LINEINITIALIZEEXOPTION_USEHIDDENWINDOW && callback == nullptr) return LINEERR_INVALPOINTER;
    if (options != LINEINITIALIZEEXOPTION_USEHIDDENWINDOW && options != LINEINITIALIZEEXOPTION_USEEVENT) {
        return LINEERR_INVALPARAM;
    }

    LineApp app;
    app.lines = ReadTelephonyLines();
    if (options == LINEINITIALIZEEXOPTION_USEEVENT) {
        app.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (app.event == nullptr) return LINEERR_NOMEM;
    }
    const auto devices = static_cast<DWORD>(app.lines.size());
    const HANDLE event = app.event;

    LineApps& apps = AllLineApps();
    std::uintptr_t handle = 0;
    {
        std::lock_guard lock(apps.mutex);
        handle = apps.next++;
        apps.byHandle.emplace(handle, std::move(app));
    }
    if (params != nullptr) {
        params->dwNeededSize = kLINEINITIALIZEEXPARAMSSize;
        params->dwUsedSize = kLINEINITIALIZEEXPARAMSSize;
        if (options == LINEINITIALIZEEXOPTION_USEEVENT) params->Handles.hEvent = event;
    }
    *lineApp = AsHandle(handle);
    *numDevices = devices;
    *apiVersion = kTapiHighestVersion;
    return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD device, DWORD lowVersion, DWORD highVersion,
                             DWORD* negotiatedVersion, LINEEXTENSIONID* extensionId) {
    LineApps& apps = AllLineApps();
    std::lock_guard lock(apps.mutex);
    LineApp* app = Find(apps, lineApp);
    if (app == nullptr) return LINEERR_INVALAPPHANDLE;
    if (device >= app->lines.size()) return LINEERR_BADDEVICEID;
    if (negotiatedVersion == nullptr || extensionId == nullptr) return LINEERR_INVALPOINTER;
    if (lowVersion > highVersion || highVersion < kTapiLowestVersion || lowVersion > kTapiHighestVersion) {
        return LINEERR_INCOMPATIBLEAPIVERSION;
    }
    *negotiatedVersion = highVersion < kTapiHighestVersion ? highVersion : kTapiHighestVersion;
    *extensionId = LINEEXTENSIONID{};
    return 0;
}

LONG lineGetDevCaps(HLINEAPP lineApp, DWORD device, DWORD apiVersion, DWORD extVersion, LINEDEVCAPS* caps) {
    LineApps& apps = AllLineApps();
    std::lock_guard lock(apps.mutex);
    LineApp* app = nullptr;
    if (const LONG result = CheckRequest(apps, lineApp, device, apiVersion, extVersion, app); result != 0) {
        return result;
    }
    if (caps == nullptr) return LINEERR_INVALPOINTER;
    const TelephonyLine& line = app->lines[device];
    const DWORD fixed = DevCapsFixedSize(apiVersion);
    if (TooSmall(caps, fixed, fixed + TextBytes(line.name))) return LINEERR_STRUCTURETOOSMALL;

    LINEDEVCAPS record{};
    record.dwPermanentLineID = device;
    record.dwStringFormat = STRINGFORMAT_UNICODE;
    record.dwAddressModes = LINEADDRESSMODE_ADDRESSID;
    record.dwNumAddresses = static_cast<DWORD>(line.addresses.size());
    record.dwBearerModes = LINEBEARERMODE_VOICE;
    record.dwMediaModes = LINEMEDIAMODE_INTERACTIVEVOICE;
    record.dwMaxNumActiveCalls = 1;
    FillRecord(caps, record, fixed, line.name, &LINEDEVCAPS::dwLineNameSize, &LINEDEVCAPS::dwLineNameOffset);
    return 0;
}

LONG lineGetAddressCaps(HLINEAPP lineApp, DWORD device, DWORD addressId, DWORD apiVersion, DWORD extVersion,
                        LINEADDRESSCAPS* caps) {
    LineApps& apps = AllLineApps();
    std::lock_guard lock(apps.mutex);
    LineApp* app = nullptr;
    if (const LONG result = CheckRequest(apps, lineApp, device, apiVersion, extVersion, app); result != 0) {
        return result;
    }
    const TelephonyLine& line = app->lines[device];
    if (addressId >= line.addresses.size()) return LINEERR_INVALADDRESSID;
    if (caps == nullptr) return LINEERR_INVALPOINTER;
    const std::u16string& number = line.addresses[addressId];
    const DWORD fixed = AddressCapsFixedSize(apiVersion);
    if (TooSmall(caps, fixed, fixed + TextBytes(number))) return LINEERR_STRUCTURETOOSMALL;

    LINEADDRESSCAPS record{};
    record.dwLineDeviceID = device;
    record.dwAddressSharing = LINEADDRESSSHARING_PRIVATE;
    record.dwMaxNumActiveCalls = 1;
    FillRecord(caps, record, fixed, number, &LINEADDRESSCAPS::dwAddressSize,
               &LINEADDRESSCAPS::dwAddressOffset);
    return 0;
}

LONG lineShutdown(HLINEAPP lineApp) {
    HANDLE event = nullptr;
    {
        LineApps& apps = AllLineApps();
        std::lock_guard lock(apps.mutex);
        auto found = apps.byHandle.find(reinterpret_cast<std::uintptr_t>(lineApp));
        if (found == apps.byHandle.end()) return LINEERR_INVALAPPHANDLE;
        event = found->second.event;
        apps.byHandle.erase(found);
    }
    if (event != nullptr) CloseHandle(event);
    return 0;
}
