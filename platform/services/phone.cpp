// The phone's call request: logged, then handed to the host dialler the device names, if any.
#include "platform/services/phone.h"

#include <string>
#include <vector>

#include "platform/base/events.h"
#include "platform/base/registry.h"
#include "platform/base/wide.h"
#include "platform/services/host_process.h"
#include "platform/services/registry_text.h"

using namespace services;

namespace {

constexpr const char16_t* kPhoneKey = u"Software\\Device\\Phone";
constexpr std::u16string_view kNumberPlaceholder = u"%1";

std::vector<std::u16string> ReadDialer() {
    RegistryKey key(HKEY_LOCAL_MACHINE, kPhoneKey);
    if (!key.Valid()) return {};
    return QueryRegistryStrings(key.Get(), u"Dialer").value_or(std::vector<std::u16string>{});
}

constexpr const char* kEndOfOptions = "--";

// An argument that begins with the number reads as an option to the dialler when the number begins with
// "-"; the options end before it.
void AddArgument(std::vector<std::string>& arguments, const std::u16string& argument, bool beginsWithNumber,
                 std::u16string_view number) {
    if (beginsWithNumber && !number.empty() && number.front() == u'-') arguments.push_back(kEndOfOptions);
    arguments.push_back(ToUtf8(argument));
}

// Every "%1" becomes the number; without any, the number is added as the last argument. Either way the
// number stays inside one argument.
std::vector<std::string> DialerArguments(const std::vector<std::u16string>& dialer,
                                         std::u16string_view number) {
    std::vector<std::string> arguments;
    bool placed = false;
    for (const std::u16string& part : dialer) {
        std::u16string argument;
        std::size_t from = 0;
        for (std::size_t at = part.find(kNumberPlaceholder); at != std::u16string::npos;
             at = part.find(kNumberPlaceholder, from)) {
            argument.append(part, from, at - from).append(number);
            from = at + kNumberPlaceholder.size();
            placed = true;
        }
        argument.append(part, from);
        AddArgument(arguments, argument, part.starts_with(kNumberPlaceholder), number);
    }
    if (!placed) AddArgument(arguments, std::u16string(number), true, number);
    return arguments;
}

}  // namespace

LONG PhoneMakeCall(PHONEMAKECALLINFO* info) {
    if (info == nullptr || info->cbSize != kPHONEMAKECALLINFOSize || info->pszDestAddress == nullptr) {
        return E_INVALIDARG;
    }
    const std::size_t length = WideLengthBounded(info->pszDestAddress, kPhoneMaxDestinationLength + 1);
    if (length == 0 || length > kPhoneMaxDestinationLength) return E_INVALIDARG;
    const std::u16string_view number(info->pszDestAddress, length);

    Event("call").Add("number", number).Write();

    const std::vector<std::u16string> dialer = ReadDialer();
    if (dialer.empty()) return S_OK;
    const int result = StartHostProgram(DialerArguments(dialer, number), ProgramLookup::SearchPath);
    return result == 0 ? S_OK : E_FAIL;
}
