// The pictures the main window owns for every screen: the eleven icons in the size ScaleFactor selects,
// and the tab strip's button picture ("CmdButton.bmp" beside the executable, else the built-in one).
#include <iterator>

#include "app/main_window.h"
#include "app/main_window_parts.h"
#include "app/metrics.h"
#include "app/startup.h"
#include "platform/base/device_folder.h"
#include "platform/base/wide.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/bitmap_file.h"
#include "platform/resources/resources.h"
#include "res/ids.h"

namespace {

// Loads and releases the pictures behind the handles declared in main_window.h. One table ties
// each icon handle to its two resource ids, and loading and release both walk it, so they cover
// the same icons. The button strip is a bitmap kept selected in a memory context. MeasureScreen
// must have run before LoadSharedPictures, because ScaleFactor picks the ids.
constexpr DWORD ModulePathCapacity = 256;
constexpr const WCHAR* CommandButtonFile = u"CmdButton.bmp";

struct SharedIcon {
    // Points at the global itself, so loading can fill it and release can clear it through the
    // same row.
    HICON* Handle;
    WORD Small;  // ScaleFactor 1
    WORD Large;  // ScaleFactor 2
};
// Handle                      small                         large
const SharedIcon SharedIcons[] = {
    {&FavoriteSelectedIcon, IconFavoriteSelectedSmall, IconFavoriteSelectedLarge},
    {&FavoriteUnselectedIcon, IconFavoriteUnselectedSmall, IconFavoriteUnselectedLarge},
    {&FavoriteHeaderIcon, IconFavoriteHeaderSmall, IconFavoriteHeaderLarge},
    {&ActionIcons[0], IconMobileSmall, IconMobileLarge},
    {&ActionIcons[1], IconWorkSmall, IconWorkLarge},
    {&ActionIcons[2], IconHomeSmall, IconHomeLarge},
    {&ActionIcons[3], IconMessageSmall, IconMessageLarge},
    {&ActionIcons[4], IconMailSmall, IconMailLarge},
    {&DetailIcons[0], IconInstantMessageSmall, IconInstantMessageLarge},
    {&DetailIcons[1], IconWebPageSmall, IconWebPageLarge},
    {&PicturePlaceholderIcon, IconPlaceholderSmall, IconPlaceholderLarge},
};
// Three favourite marks, five action icons, two detail icons and the placeholder make 11; adding
// or dropping a row stops the build until this count is changed too.
static_assert(std::size(SharedIcons) == 11);
static_assert(ActionIconCount == 5 && DetailIconCount == 2);

}  // namespace

HBITMAP LoadCommandButtonBitmap() {
    WCHAR path[ModulePathCapacity] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, ModulePathCapacity);
    // A length that reaches the capacity means the path did not fit, and a cut-off path could name
    // the wrong folder.
    if (length == 0 || length >= ModulePathCapacity) return nullptr;
    WCHAR* folderEnd = nullptr;
    for (WCHAR* at = path; *at != 0; ++at) {
        if (*at == u'\\') folderEnd = at + 1;
    }
    if (folderEnd == nullptr) return nullptr;
    *folderEnd = 0;
    if (!WideAppend(path, ModulePathCapacity, CommandButtonFile)) return nullptr;
    return SHLoadDIBitmap(path);
}

void LoadSharedPictures() {
    // A file beside the executable wins at either scale; only the built-in strip comes in two
    // sizes.
    ButtonStripBitmap = LoadCommandButtonBitmap();
    if (ButtonStripBitmap == nullptr) {
        const WORD builtIn = ScaleFactor == 1 ? BitmapButtonStripSmall : BitmapButtonStripLarge;
        ButtonStripBitmap = LoadBitmapW(ProgramInstance, MAKEINTRESOURCEW(builtIn));
    }
    for (const SharedIcon& icon : SharedIcons)
        *icon.Handle =
            LoadIconW(ProgramInstance, MAKEINTRESOURCEW(ScaleFactor == 1 ? icon.Small : icon.Large));
    ButtonStripDC = CreateCompatibleDC(nullptr);
    // The bitmap stays selected until ReleaseButtonStrip deletes the context, so both must be kept
    // for as long as the strip is drawn.
    if (ButtonStripDC != nullptr && ButtonStripBitmap != nullptr)
        SelectObject(ButtonStripDC, ButtonStripBitmap);
}

void ReleaseSharedIcons() {
    for (const SharedIcon& icon : SharedIcons) {
        if (*icon.Handle != nullptr) DestroyIcon(*icon.Handle);
        *icon.Handle = nullptr;
    }
}

// The context goes first: a bitmap still selected into a context cannot be released.
void ReleaseButtonStrip() {
    if (ButtonStripDC != nullptr) DeleteDC(ButtonStripDC);
    ButtonStripDC = nullptr;
    if (ButtonStripBitmap != nullptr) DeleteObject(ButtonStripBitmap);
    ButtonStripBitmap = nullptr;
}
