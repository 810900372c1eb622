// The device's telephony service: line devices, their capabilities and their addresses (numbers).
//
// Lines are configured in the device registry under HKEY_LOCAL_MACHINE\Software\Device\Telephony\Lines,
// one numbered subkey a line ("Name", "Addresses"); a device without that key has no lines. Each
// connection (lineInitializeEx) takes a snapshot of the lines it then answers about.
//
// Capability records are variable-length: the caller sets dwTotalSize to the bytes it owns, the service
// always reports dwNeededSize and fills the variable part (texts after the fixed part, found through their
// Size/Offset fields, UTF-16 with the terminator counted) only when it fits. All fields are 32-bit, so the
// host layout is the device layout.
#pragma once

#include "platform/base/types.h"

struct LineAppObject;
using HLINEAPP = LineAppObject*;
using LPHLINEAPP = HLINEAPP*;

// No messages are ever delivered through it: lines here neither ring nor change state.
using LINECALLBACK = void (*)(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2, DWORD_PTR param3);

inline constexpr LONG LINEERR_ALLOCATED = static_cast<LONG>(0x80000001);
inline constexpr LONG LINEERR_BADDEVICEID = static_cast<LONG>(0x80000002);
inline constexpr LONG LINEERR_INCOMPATIBLEAPIVERSION = static_cast<LONG>(0x8000000C);
inline constexpr LONG LINEERR_INCOMPATIBLEEXTVERSION = static_cast<LONG>(0x8000000D);
inline constexpr LONG LINEERR_INVALAPPHANDLE = static_cast<LONG>(0x80000015);
inline constexpr LONG LINEERR_INVALADDRESSID = static_cast<LONG>(0x80000016);
inline constexpr LONG LINEERR_INVALPARAM = static_cast<LONG>(0x80000032);
inline constexpr LONG LINEERR_INVALPOINTER = static_cast<LONG>(0x80000035);
inline constexpr LONG LINEERR_NODEVICE = static_cast<LONG>(0x80000043);
inline constexpr LONG LINEERR_NOMEM = static_cast<LONG>(0x80000044);
inline constexpr LONG LINEERR_OPERATIONFAILED = static_cast<LONG>(0x80000048);
inline constexpr LONG LINEERR_STRUCTURETOOSMALL = static_cast<LONG>(0x8000004D);

inline constexpr DWORD LINEINITIALIZEEXOPTION_USEHIDDENWINDOW = 1;
inline constexpr DWORD LINEINITIALIZEEXOPTION_USEEVENT = 2;
inline constexpr DWORD LINEINITIALIZEEXOPTION_USECOMPLETIONPORT = 3;

// The interface versions the service speaks: 1.4 up to 2.0.
inline constexpr DWORD kTapiLowestVersion = 0x00010004;
inline constexpr DWORD kTapiHighestVersion = 0x00020000;

inline constexpr DWORD STRINGFORMAT_UNICODE = 2;
inline constexpr DWORD LINEADDRESSMODE_ADDRESSID = 1;
inline constexpr DWORD LINEBEARERMODE_VOICE = 1;
inline constexpr DWORD LINEMEDIAMODE_INTERACTIVEVOICE = 4;
inline constexpr DWORD LINEADDRESSSHARING_PRIVATE = 1;

struct LINEINITIALIZEEXPARAMS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwOptions;
    union {
        HANDLE hEvent;
        HANDLE hCompletionPort;
    } Handles;
    DWORD dwCompletionKey;
};
// On the phone the handle is 32 bits wide; the host record is wider.
inline constexpr DWORD kLINEINITIALIZEEXPARAMSSize = 24;

struct LINEEXTENSIONID {
    DWORD dwExtensionID0;
    DWORD dwExtensionID1;
    DWORD dwExtensionID2;
    DWORD dwExtensionID3;
};

struct LINEDIALPARAMS {
    DWORD dwDialPause;
    DWORD dwDialSpeed;
    DWORD dwDigitDuration;
    DWORD dwWaitForDialtone;
};

struct LINEDEVCAPS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwProviderInfoSize;
    DWORD dwProviderInfoOffset;
    DWORD dwSwitchInfoSize;
    DWORD dwSwitchInfoOffset;
    DWORD dwPermanentLineID;
    DWORD dwLineNameSize;
    DWORD dwLineNameOffset;
    DWORD dwStringFormat;
    DWORD dwAddressModes;
    DWORD dwNumAddresses;
    DWORD dwBearerModes;
    DWORD dwMaxRate;
    DWORD dwMediaModes;
    DWORD dwGenerateToneModes;
    DWORD dwGenerateToneMaxNumFreq;
    DWORD dwGenerateDigitModes;
    DWORD dwMonitorToneMaxNumFreq;
    DWORD dwMonitorToneMaxNumEntries;
    DWORD dwMonitorDigitModes;
    DWORD dwGatherDigitsMinTimeout;
    DWORD dwGatherDigitsMaxTimeout;
    DWORD dwMedCtlDigitMaxListSize;
    DWORD dwMedCtlMediaMaxListSize;
    DWORD dwMedCtlToneMaxListSize;
    DWORD dwMedCtlCallStateMaxListSize;
    DWORD dwDevCapFlags;
    DWORD dwMaxNumActiveCalls;
    DWORD dwAnswerMode;
    DWORD dwRingModes;
    DWORD dwLineStates;
    DWORD dwUUIAcceptSize;
    DWORD dwUUIAnswerSize;
    DWORD dwUUIMakeCallSize;
    DWORD dwUUIDropSize;
    DWORD dwUUISendUserUserInfoSize;
    DWORD dwUUICallInfoSize;
    LINEDIALPARAMS MinDialParams;
    LINEDIALPARAMS MaxDialParams;
    LINEDIALPARAMS DefaultDialParams;
    DWORD dwNumTerminals;
    DWORD dwTerminalCapsSize;
    DWORD dwTerminalCapsOffset;
    DWORD dwTerminalTextEntrySize;
    DWORD dwTerminalTextSize;
    DWORD dwTerminalTextOffset;
    DWORD dwDevSpecificSize;
    DWORD dwDevSpecificOffset;
    DWORD dwLineFeatures;
    DWORD dwSettableDevStatus;
    DWORD dwDeviceClassesSize;
    DWORD dwDeviceClassesOffset;
};
inline constexpr DWORD kLINEDEVCAPSSize = 252;
static_assert(sizeof(LINEDEVCAPS) == kLINEDEVCAPSSize);
static_assert(offsetof(LINEDEVCAPS, dwLineNameSize) == 32 && offsetof(LINEDEVCAPS, dwLineNameOffset) == 36);

struct LINEADDRESSCAPS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwLineDeviceID;
    DWORD dwAddressSize;
    DWORD dwAddressOffset;
    DWORD dwDevSpecificSize;
    DWORD dwDevSpecificOffset;
    DWORD dwAddressSharing;
    DWORD dwAddressStates;
    DWORD dwCallInfoStates;
    DWORD dwCallerIDFlags;
    DWORD dwCalledIDFlags;
    DWORD dwConnectedIDFlags;
    DWORD dwRedirectionIDFlags;
    DWORD dwRedirectingIDFlags;
    DWORD dwCallStates;
    DWORD dwDialToneModes;
    DWORD dwBusyModes;
    DWORD dwSpecialInfo;
    DWORD dwDisconnectModes;
    DWORD dwMaxNumActiveCalls;
    DWORD dwMaxNumOnHoldCalls;
    DWORD dwMaxNumOnHoldPendingCalls;
    DWORD dwMaxNumConference;
    DWORD dwMaxNumTransConf;
    DWORD dwAddrCapFlags;
    DWORD dwCallFeatures;
    DWORD dwRemoveFromConfCaps;
    DWORD dwRemoveFromConfState;
    DWORD dwTransferModes;
    DWORD dwParkModes;
    DWORD dwForwardModes;
    DWORD dwMaxForwardEntries;
    DWORD dwMaxSpecificEntries;
    DWORD dwMinFwdNumRings;
    DWORD dwMaxFwdNumRings;
    DWORD dwMaxCallCompletions;
    DWORD dwCallCompletionConds;
    DWORD dwCallCompletionModes;
    DWORD dwNumCompletionMessages;
    DWORD dwCompletionMsgTextEntrySize;
    DWORD dwCompletionMsgTextSize;
    DWORD dwCompletionMsgTextOffset;
    DWORD dwAddressFeatures;
    DWORD dwPredictiveAutoTransferStates;
    DWORD dwNumCallTreatments;
    DWORD dwCallTreatmentListSize;
    DWORD dwCallTreatmentListOffset;
    DWORD dwDeviceClassesSize;
    DWORD dwDeviceClassesOffset;
    DWORD dwMaxCallDataSize;
    DWORD dwCallFeatures2;
    DWORD dwMaxNoAnswerTimeout;
    DWORD dwConnectedModes;
    DWORD dwOfferingModes;
    DWORD dwAvailableMediaModes;
};
inline constexpr DWORD kLINEADDRESSCAPSSize = 228;
static_assert(sizeof(LINEADDRESSCAPS) == kLINEADDRESSCAPSSize);
static_assert(offsetof(LINEADDRESSCAPS, dwAddressSize) == 16 &&
              offsetof(LINEADDRESSCAPS, dwAddressOffset) == 20);

// Results are 0 on success or a negative LINEERR_ code.
//
// `apiVersion` holds, on the way in, the highest version the caller knows and, on the way out, the
// highest the service speaks. With LINEINITIALIZEEXOPTION_USEEVENT the options record receives an event
// handle that belongs to the connection and is closed by lineShutdown. A null options record asks for the
// hidden-window notification, which needs a callback.
LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE instance, LINECALLBACK callback, LPCWSTR appName,
                      DWORD* numDevices, DWORD* apiVersion, LINEINITIALIZEEXPARAMS* params);
// The extension id is all zero: the service offers no extensions.
LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD device, DWORD lowVersion, DWORD highVersion,
                             DWORD* negotiatedVersion, LINEEXTENSIONID* extensionId);
// `extVersion` must be 0 (no extension was negotiated).
LONG lineGetDevCaps(HLINEAPP lineApp, DWORD device, DWORD apiVersion, DWORD extVersion, LINEDEVCAPS* caps);
LONG lineGetAddressCaps(HLINEAPP lineApp, DWORD device, DWORD addressId, DWORD apiVersion, DWORD extVersion,
                        LINEADDRESSCAPS* caps);
LONG lineShutdown(HLINEAPP lineApp);
