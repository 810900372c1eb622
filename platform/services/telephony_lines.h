// The line devices the device registry configures: HKEY_LOCAL_MACHINE\Software\Device\Telephony\Lines,
// one subkey a line, named by a decimal number that orders the lines; "Name" (REG_SZ) is the line's name,
// "Addresses" (REG_MULTI_SZ) the numbers of its addresses.
#pragma once

#include <string>
#include <vector>

namespace services {

inline constexpr const char16_t* kTelephonyLinesKey = u"Software\\Device\\Telephony\\Lines";
// More lines than this are not read.
inline constexpr std::size_t kMostTelephonyLines = 64;

struct TelephonyLine {
    std::u16string name;
    // The numbers of the line's addresses; a line always has at least one address, and an address whose
    // number the line does not know has an empty text.
    std::vector<std::u16string> addresses;
};

// The configured lines in the order of their subkey numbers; subkeys not named by a number are skipped.
// No key, no lines.
std::vector<TelephonyLine> ReadTelephonyLines();

}  // namespace services
