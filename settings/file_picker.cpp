// Picking a file for an options page.
#include "settings/file_picker.h"

#include "platform/base/wide.h"
#include "platform/controls/dialog.h"
#include "platform/resources/resources.h"
#include "platform/services/library.h"

namespace {

constexpr const WCHAR* OutsidePickerLibrary = u"gsgetfile.dll";
constexpr const WCHAR* OutsidePickerExport = u"gsGetOpenFileName";
using OutsidePicker = BOOL (*)(OPENFILENAMEW*);

// The record's file buffer: 255 characters and a terminator the picker cannot overwrite.
constexpr DWORD PickedPathCapacity = 255;
constexpr DWORD PickFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
static_assert(PickFlags == 0x1006);

}  // namespace

// Needs a capacity of at least 1. The text is bounded to capacity - 1 characters before the
// search, so in a longer text the last backslash is sought only within that part.
void PickStartFolder(const WCHAR* text, WCHAR* folder, std::size_t capacity) {
    const std::size_t length = WideLengthBounded(text, capacity - 1);
    if (length == 0) {
        WideCopy(folder, capacity, u"\\");
        return;
    }
    std::size_t end = length;
    while (end > 0 && text[end - 1] != u'\\') --end;
    if (end == 0) end = length;  // no backslash: the text stays whole
    WideCopy(folder, capacity, std::u16string_view(text, end));
}

void CleanChosenPath(WCHAR* path) {
    std::size_t length = WideLength(path);
    if (length >= 2 && path[0] == u'\\' && path[1] == u'\\') {
        // The last step copies the terminator too, since path[length] is still inside the string.
        for (std::size_t i = 0; i < length; ++i) path[i] = path[i + 1];
        --length;
    }
    // Uses the shortened length, and tests it because an empty path has no last character.
    if (length > 0 && path[length - 1] == u'.') path[length - 1] = 0;
}

// A cancelled outside picker is a final answer: its zero is returned and no second dialog opens.
// The platform's dialog runs only when the library or its export cannot be found. The library is
// freed after the picker returns, because its code must stay loaded during the call.
BOOL ShowOpenFileDialog(OPENFILENAMEW* record) {
    if (HMODULE library = LoadLibraryW(OutsidePickerLibrary)) {
        const auto picker = reinterpret_cast<OutsidePicker>(GetProcAddressW(library, OutsidePickerExport));
        if (picker != nullptr) {
            const BOOL chosen = picker(record);
            FreeLibrary(library);
            return chosen;
        }
        FreeLibrary(library);
    }
    return GetOpenFileNameW(record);
}

bool PickFile(HWND owner, WCHAR* text, std::size_t capacity, int controlId, const WCHAR* filter) {
    // One buffer carries the start folder in and the chosen path out. Being local, it leaves the
    // caller's text untouched when the pick is cancelled.
    WCHAR file[PickedPathCapacity + 1] = {};
    PickStartFolder(text, file, PickedPathCapacity + 1);
    OPENFILENAMEW record{};
    record.lStructSize = kOPENFILENAMEWSize;
    record.hwndOwner = owner;
    record.hInstance = GetModuleHandleW(nullptr);
    record.lpstrFilter = filter;
    record.nFilterIndex = 1;
    record.lpstrFile = file;
    record.nMaxFile = PickedPathCapacity;
    record.lpstrTitle = u"Open";
    record.Flags = PickFlags;
    record.lpstrDefExt = u"txt";
    if (!ShowOpenFileDialog(&record)) return false;
    file[PickedPathCapacity] = 0;  // an outside picker may leave the buffer unterminated
    // Cleaning comes before both copies, so the edit box and the caller's text get the same path,
    // except that the text may be cut to its own capacity.
    CleanChosenPath(file);
    SetDlgItemTextW(owner, controlId, file);
    WideCopy(text, capacity, file);
    return true;
}
