// Reading DIALOG resources: the template text is the resource's bytes.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/wide.h"
#include "platform/controls/dialog_internal.h"

#include "platform/resources/resources.h"

namespace controls {
namespace {

// A DIALOG resource is located, its bytes are handed to the template parser, and failures go to
// standard error under the resource's name or number.
std::string NameOf(LPCWSTR name) {
    if (name == nullptr) return "(none)";
    if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<UINT_PTR>(name));
    return ToUtf8(std::u16string_view(name, WideLengthBounded(name, 256)));
}

}  // namespace

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name) {
    HRSRC found = FindResourceW(instance, name, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = found ? SizeofResource(instance, found) : 0;
    // One test covers a failure at any of the lookup steps, since each passes null on to the next.
    if (bytes == nullptr) {
        std::fprintf(stderr, "dialog %s: no such dialog resource\n", NameOf(name).c_str());
        return std::nullopt;
    }
    std::string error;
    // The view is bounded by the resource size, so the text needs no terminator.
    auto parsed = ParseDialogTemplate(std::string_view(static_cast<const char*>(bytes), size), &error);
    if (!parsed) std::fprintf(stderr, "dialog %s: %s\n", NameOf(name).c_str(), error.c_str());
    return parsed;
}

}  // namespace controls
