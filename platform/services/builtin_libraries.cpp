/*
 * Finds a built-in library by file name, ignoring case, with a linear search of a constant table;
 * each library's row refers to its own array of exports.
 */
#include "platform/services/builtin_libraries.h"

#include "platform/base/wide.h"
#include "platform/services/phone.h"

namespace services {

namespace {

template <typename Function>
FARPROC Export(Function* function) {
    // Exports of different signatures share one pointer type, so callers must cast back before
    // calling.
    return reinterpret_cast<FARPROC>(function);
}

// name             ordinal  function
const BuiltinExport kPhoneExports[] = {
    {"PhoneMakeCall", 5, Export(&PhoneMakeCall)},
};

const BuiltinLibrary kBuiltinLibraries[] = {
    {u"phone.dll", kPhoneExports},
};

}  // namespace

const BuiltinLibrary* FindBuiltinLibrary(std::u16string_view fileName) {
    for (const BuiltinLibrary& library : kBuiltinLibraries) {
        if (WideEqualNoCase(library.name, fileName)) return &library;
    }
    return nullptr;
}

}  // namespace services
