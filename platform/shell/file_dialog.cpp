// The open-file dialogs: a full-screen window listing a device folder (as rows, or as a grid of thumbnails
// for pictures) with folder navigation, and the OK and Cancel soft keys.
#include <algorithm>
#include <memory>

#include "platform/base/wide.h"
#include "platform/controls/control_state.h"
#include "platform/controls/dialog.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/filedialog.h"
#include "platform/shell/folder_listing.h"
#include "platform/shell/menubar.h"
#include "platform/shell/shell_internal.h"
#include "platform/shell/thumbnails.h"
#include "platform/window/modal.h"
#include "platform/window/screen.h"

namespace shell {

namespace {

constexpr const WCHAR* kDialogClass = u"FileDialog";
constexpr int kColumns = 3;        // of the thumbnail grid
constexpr int kThumbnailBox = 56;  // pixels at 96 dpi
// Kept per thread. RunDialog sets it to 0 at its start and a cancel leaves it there, so FALSE
// together with 0 tells the caller that nothing was chosen, not that something failed.
thread_local DWORD lastError = 0;

// The state of one open dialog. RunDialog makes it, Dialogs() owns it from Adopt on, and
// WM_NCDESTROY frees it, so a pointer to it is good only while the window lives.
struct Dialog {
    bool thumbnails = false;
    std::vector<std::u16string> patterns;
    std::u16string folder;
    std::vector<FolderEntry> entries;
    // Index into entries, or -1 for no selection. Enter resets it, since an index means nothing in
    // another folder's listing.
    int selected = -1;
    // Index of the entry in the top left cell. It stays a multiple of the column count, which
    // keeps the rows of the grid aligned while scrolling.
    int first = 0;
    // Ends the modal loop. On its own it means cancel; Activate sets accepted along with it when a
    // file is chosen.
    bool done = false;
    bool accepted = false;
    // Made only for the thumbnail view. PaintEntry uses it unchecked because its row view returns
    // earlier.
    std::unique_ptr<ThumbnailCache> cache;
};

controls::ControlStates<Dialog>& Dialogs() {
    static controls::ControlStates<Dialog> dialogs;
    return dialogs;
}

Dialog* DialogOf(HWND window) {
    return Dialogs().Find(window);
}

struct Geometry {
    int header;  // height of the folder line
    int cellWidth, cellHeight;
    int columns;
    int visibleRows;
    RECT upButton;
};

// Painting, taps and keys all take their layout from here, so a tap hits the cell that was drawn.
// For a grid in a 240 by 268 client at scale 1 with a line height of 16, the header is 24, a cell
// is 80 wide and 56 + 16 + 8 = 80 high, and (268 - 24) / 80 gives 3 rows.
Geometry GeometryOf(HWND window, const Dialog& dialog) {
    RECT client{};
    GetClientRect(window, &client);
    const int s = Scale();
    const int line = SystemLineHeight();
    Geometry g{};
    g.header = line + 8 * s;
    g.columns = dialog.thumbnails ? kColumns : 1;
    g.cellWidth = client.right / g.columns;
    g.cellHeight = dialog.thumbnails ? kThumbnailBox * s + line + 8 * s : line + 8 * s;
    // At least one row, so a page is never empty even when the client area is lower than one cell.
    g.visibleRows = std::max<int>((client.bottom - g.header) / g.cellHeight, 1);
    g.upButton = {client.right - 40 * s, 2 * s, client.right - 2 * s, g.header - 2 * s};
    return g;
}

// Expects an index at or after dialog.first. With 3 columns and first at 3, index 7 has position 4
// and so lands in row 1, column 1.
RECT CellRect(const Geometry& g, const Dialog& dialog, int index) {
    const int position = index - dialog.first;
    const int row = position / g.columns;
    const int column = position % g.columns;
    const int top = g.header + row * g.cellHeight;
    return {column * g.cellWidth, top, (column + 1) * g.cellWidth, top + g.cellHeight};
}

// Scrolls by whole rows and no further than needed. With 3 columns, 3 visible rows and first at 0,
// selecting 10 passes the page of 9, so first becomes (3 - 3 + 1) * 3 = 3 and entries 3 to 11 fit.
// Selecting 1 from there brings first back to 1 - 1 % 3 = 0.
void KeepVisible(const Geometry& g, Dialog& dialog) {
    if (dialog.selected < 0) return;
    const int page = g.visibleRows * g.columns;
    if (dialog.selected < dialog.first) dialog.first = dialog.selected - dialog.selected % g.columns;
    if (dialog.selected >= dialog.first + page)
        dialog.first = (dialog.selected / g.columns - g.visibleRows + 1) * g.columns;
    dialog.first = std::max(dialog.first, 0);
}

// Each change of folder goes through here, so that the selection, the scroll position and the
// cached thumbnails start over together with the listing.
void Enter(HWND window, Dialog& dialog, const std::u16string& folder) {
    dialog.folder = folder;
    dialog.entries = ListFolder(folder, dialog.patterns);
    dialog.selected = -1;
    dialog.first = 0;
    if (dialog.cache) dialog.cache->Clear();
    InvalidateRect(window, nullptr, FALSE);
}

// Keeps the user's place: leaving \Docs\Notes lists \Docs and selects "Notes" in it. The root has
// no parent, so there the call does nothing.
void GoUp(HWND window, Dialog& dialog) {
    if (dialog.folder == u"\\") return;
    // Taken before Enter, which overwrites dialog.folder.
    const std::u16string left = dialog.folder.substr(dialog.folder.find_last_of(u'\\') + 1);
    Enter(window, dialog, ParentFolder(dialog.folder));
    for (std::size_t i = 0; i < dialog.entries.size(); ++i) {
        if (dialog.entries[i].folder && dialog.entries[i].name == left) dialog.selected = static_cast<int>(i);
    }
    KeepVisible(GeometryOf(window, dialog), dialog);
}

// Return, OK or a second tap: a folder opens, a file is the choice.
void Activate(HWND window, Dialog& dialog) {
    // Covers both no selection and an empty folder: OK or Return then does nothing and the dialog
    // stays open.
    if (dialog.selected < 0 || dialog.selected >= static_cast<int>(dialog.entries.size())) return;
    const FolderEntry& entry = dialog.entries[static_cast<std::size_t>(dialog.selected)];
    // The entry refers into dialog.entries, which Enter replaces, so it must not be touched after
    // that call.
    if (entry.folder) {
        Enter(window, dialog, JoinPath(dialog.folder, entry.name));
        return;
    }
    // The window stays up at this point; RunDialog reads the selection once its loop has ended.
    dialog.accepted = true;
    dialog.done = true;
}

// Draws an outlined box with a small tab on its left half, sized from the shorter side of r. For a
// square of 24 at scale 1, w is 24 / 3 + 4 = 12, which gives a box 24 wide and 16 high with a tab
// 2 high above it.
void DrawFolderGlyph(HDC dc, const RECT& r, COLORREF ink) {
    const int s = Scale();
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const int w = std::min<int>(r.right - r.left, r.bottom - r.top) / 3 + 4 * s;
    controls::DrawOutline(dc, {cx - w, cy - w * 2 / 3, cx + w, cy + w * 2 / 3}, ink);
    controls::FillSolid(dc, {cx - w, cy - w * 2 / 3 - 2 * s, cx, cy - w * 2 / 3}, ink);
}

void PaintEntry(HDC dc, Dialog& dialog, const Geometry& g, int index) {
    const FolderEntry& entry = dialog.entries[static_cast<std::size_t>(index)];
    const RECT cell = CellRect(g, dialog, index);
    const bool selected = index == dialog.selected;
    const int s = Scale();
    const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    if (selected) controls::FillSolid(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
    if (!dialog.thumbnails) {
        const int icon = cell.bottom - cell.top;
        if (entry.folder) DrawFolderGlyph(dc, {cell.left, cell.top, cell.left + icon, cell.bottom}, ink);
        DrawLabel(dc, entry.name, {cell.left + icon + 2 * s, cell.top, cell.right - 2 * s, cell.bottom}, ink,
                  DT_LEFT);
        return;
    }
    const int box = kThumbnailBox * s;
    // Centres the box across the cell: with a cell 80 wide and a box of 56 it runs from 12 to 68.
    const RECT picture{cell.left + (g.cellWidth - box) / 2, cell.top + 3 * s,
                       cell.left + (g.cellWidth + box) / 2, cell.top + 3 * s + box};
    if (entry.folder) {
        DrawFolderGlyph(dc, picture, ink);
    } else {
        SIZE size{};
        // The size comes back with the bitmap because a thumbnail may be smaller than the box; one
        // of 56 by 28 is drawn 14 pixels down in a box of 56. Without a bitmap the entry gets a
        // grey outline and can still be chosen.
        HBITMAP bitmap = dialog.cache->Get(JoinPath(dialog.folder, entry.name), &size);
        if (bitmap) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ before = SelectObject(memory, bitmap);
            BitBlt(dc, picture.left + (box - size.cx) / 2, picture.top + (box - size.cy) / 2, size.cx,
                   size.cy, memory, 0, 0, SRCCOPY);
            // GDI does not delete a bitmap that is selected into a DC, so the previous object goes
            // back before the memory DC is dropped.
            if (before) SelectObject(memory, before);
            DeleteDC(memory);
        } else {
            controls::DrawOutline(dc, picture, GetSysColor(COLOR_GRAYTEXT));
        }
    }
    DrawLabel(dc, entry.name, {cell.left + s, picture.bottom + s, cell.right - s, cell.bottom - s}, ink,
              DT_CENTER);
}

// Fills the whole client area on each paint, which is why WM_ERASEBKGND can report the background
// as done.
void Paint(HWND window, Dialog& dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    const Geometry g = GeometryOf(window, dialog);
    const int s = Scale();
    controls::FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
    controls::FillSolid(dc, {0, 0, client.right, g.header}, GetSysColor(COLOR_BTNFACE));
    controls::FillSolid(dc, {0, g.header - 1, client.right, g.header}, GetSysColor(COLOR_BTNSHADOW));
    DrawLabel(dc, dialog.folder, {3 * s, 0, g.upButton.left - 2 * s, g.header}, GetSysColor(COLOR_BTNTEXT),
              DT_LEFT | DT_END_ELLIPSIS);
    // The button is hidden in the root. A tap on its place still reaches GoUp, which returns at
    // once there.
    if (dialog.folder != u"\\") {
        HGDIOBJ before = SelectObject(dc, controls::SystemFont());
        controls::DrawPushButtonFace(dc, g.upButton, u"Up", false, false, false);
        if (before) SelectObject(dc, before);
    }
    const int page = g.visibleRows * g.columns;
    // The last page may be partly filled: with first at 3, a page of 9 and 10 entries, the loop
    // stops at 10.
    const int last = std::min<int>(dialog.first + page, static_cast<int>(dialog.entries.size()));
    for (int i = dialog.first; i < last; ++i) PaintEntry(dc, dialog, g, i);
    if (dialog.entries.empty()) {
        DrawLabel(dc, u"No files", {0, g.header, client.right, g.header + g.cellHeight},
                  GetSysColor(COLOR_GRAYTEXT), DT_CENTER);
    }
    EndPaint(window, &paint);
}

// A folder opens at the first tap, while a file is selected by the first tap and chosen by a
// second one on the same entry. Taps in the header never reach the entries.
void OnTap(HWND window, Dialog& dialog, POINT at) {
    const Geometry g = GeometryOf(window, dialog);
    if (at.y < g.header) {
        if (PointIn(g.upButton, at)) GoUp(window, dialog);
        return;
    }
    const int page = g.visibleRows * g.columns;
    const int last = std::min<int>(dialog.first + page, static_cast<int>(dialog.entries.size()));
    for (int i = dialog.first; i < last; ++i) {
        if (!PointIn(CellRect(g, dialog, i), at)) continue;
        // Must be read before the selection changes, or each first tap would count as the second.
        const bool again = dialog.selected == i;
        dialog.selected = i;
        InvalidateRect(window, nullptr, FALSE);
        if (dialog.entries[static_cast<std::size_t>(i)].folder || again) Activate(window, dialog);
        // Stops here because Activate may have entered another folder, and last was computed from
        // the old listing.
        return;
    }
}

void OnKey(HWND window, Dialog& dialog, WPARAM key) {
    const Geometry g = GeometryOf(window, dialog);
    const int count = static_cast<int>(dialog.entries.size());
    // The first arrow key selects entry 0 whatever its direction; later ones are held inside the
    // list. In a grid of 10 entries, Down from 8 aims at 11 and ends on 9.
    auto move = [&](int step) {
        if (count == 0) return;
        dialog.selected = dialog.selected < 0 ? 0 : std::clamp(dialog.selected + step, 0, count - 1);
        KeepVisible(g, dialog);
        InvalidateRect(window, nullptr, FALSE);
    };
    switch (key) {
        case VK_UP: move(-g.columns); break;
        case VK_DOWN: move(g.columns); break;
        case VK_LEFT:
            // Rows have nothing to the left, so there the key leaves the folder; in the grid it
            // moves by one cell.
            if (dialog.thumbnails) {
                move(-1);
            } else {
                GoUp(window, dialog);
            }
            break;
        case VK_RIGHT:
            if (dialog.thumbnails) move(1);
            break;
        case VK_BACK: GoUp(window, dialog); break;
        case VK_RETURN: Activate(window, dialog); break;
        case VK_ESCAPE: dialog.done = true; break;
        default: break;
    }
}

// The OK and Cancel soft keys.
void OnCommand(HWND window, Dialog& dialog, int command) {
    // OK acts like Return, so with a folder selected it opens that folder and the dialog goes on.
    if (command == IDOK) {
        Activate(window, dialog);
    } else if (command == IDCANCEL) {
        dialog.done = true;
    }
}

LRESULT DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Frees the state first, so the lookup below finds nothing and the message itself gets default
    // handling.
    if (message == WM_NCDESTROY) Dialogs().Destroy(window);
    Dialog* dialog = DialogOf(window);
    // Messages sent while CreateWindowExW is still running arrive before Adopt and take this path
    // too.
    if (!dialog) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: Paint(window, *dialog); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: OnTap(window, *dialog, PointFromLParam(lParam)); return 0;
        case WM_KEYDOWN: OnKey(window, *dialog, wParam); return 0;
        // Asks dialog keyboard handling to leave arrows, Return and Escape to this window, where
        // OnKey needs them.
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_COMMAND: OnCommand(window, *dialog, LOWORD(wParam)); return 0;
        // Only marks the end. Default handling would destroy the window, and the state with it,
        // before RunDialog could restore the owner and close in its own order.
        case WM_CLOSE: dialog->done = true; return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Fills the caller's buffers; false (FNERR_BUFFERTOOSMALL) when the path does not fit, leaving them as they
// were.
bool Deliver(const std::u16string& path, const std::u16string& name, LPWSTR file, DWORD maxFile, LPWSTR title,
             DWORD maxTitle, WORD* fileOffset, WORD* fileExtension) {
    // The terminator needs a place too: "\readme.txt" has 11 characters and fits from a capacity
    // of 12. The second limit exists because both offsets are returned as WORD.
    if (path.size() + 1 > maxFile || path.size() > 0xFFFF) {
        lastError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    WideCopy(file, maxFile, std::u16string_view(path));
    // The title is optional: when it is absent or too small it is skipped and the call still
    // succeeds.
    if (title && maxTitle > name.size()) WideCopy(title, maxTitle, std::u16string_view(name));
    const std::size_t offset = path.size() - name.size();
    // For "\Docs\Notes\a.txt" the path has 17 characters and the name 5, so the name starts at 12;
    // the dot is at 1 in the name, which puts the extension at 12 + 1 + 1 = 14. A name without a
    // dot gives the path length, the place of the terminator.
    const std::size_t dot = name.find_last_of(u'.');
    *fileOffset = static_cast<WORD>(offset);
    *fileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : offset + dot + 1);
    return true;
}

// The common form of the two public records, so both run the same dialog. Its pointers lead into
// the caller's memory and must hold until the modal call returns. Both callers fill it by
// position, so a change in member order must be made there as well.
struct Request {
    HWND owner;
    LPCWSTR filter;
    DWORD filterIndex;
    LPWSTR file;
    DWORD maxFile;
    LPWSTR title;
    DWORD maxTitle;
    LPCWSTR initialDir;
    LPCWSTR caption;
    WORD* fileOffset;
    WORD* fileExtension;
    bool thumbnails;
};

// Blocks until the user chooses or cancels: it sets up the state and window, disables the owner,
// runs the modal loop, copies the choice out, and only then closes the window and fills the
// caller's buffers.
BOOL RunDialog(const Request& request) {
    lastError = 0;
    if (!request.file || request.maxFile == 0) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (!EnsureWindowClass(kDialogClass, DialogProcedure)) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    auto made = std::make_unique<Dialog>();
    // Stays usable after made is moved into Dialogs() below, until the window is destroyed.
    Dialog* dialog = made.get();
    dialog->thumbnails = request.thumbnails;
    // The picture view goes by its own fixed patterns and ignores the caller's filter.
    dialog->patterns = request.thumbnails
                           ? std::vector<std::u16string>{u"*.jpg", u"*.jpeg", u"*.png", u"*.gif", u"*.bmp"}
                           : FilterPatterns(request.filter, request.filterIndex);
    // The same size as the box in PaintEntry, so thumbnails fit without scaling when drawn.
    if (request.thumbnails) dialog->cache = std::make_unique<ThumbnailCache>(kThumbnailBox * Scale());
    // The buffer is outside input: only a terminated text inside its capacity names a start.
    const std::size_t given = WideLengthBounded(request.file, request.maxFile);
    const std::u16string start =
        given < request.maxFile ? std::u16string(request.file, given) : std::u16string();
    const std::u16string initial =
        request.initialDir ? std::u16string(request.initialDir, WideLengthBounded(request.initialDir, 1024))
                           : u"";
    // The last resort of StartFolder, after the file buffer and the initial folder.
    const std::u16string fallback = request.thumbnails && IsFolder(u"\\My Documents\\My Pictures")
                                        ? u"\\My Documents\\My Pictures"
                                        : u"\\";
    const std::u16string caption =
        request.caption ? std::u16string(request.caption, WideLengthBounded(request.caption, 256))
                        : (request.thumbnails ? u"Select Picture" : u"Open");
    // A dialog is owned by a top-level window: disabling only a child owner (a property sheet's page)
    // would drop its focus into the sheet, which then gives it to whatever control the sheet began with.
    HWND owner = request.owner;
    while (owner && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    const int top = TopBarHeight();
    // Fills the space between the top bar and the menu bar: with a screen 320 high and bars of 26
    // each, 268 remain. The window starts hidden, so the listing and the soft keys are in place
    // before it shows.
    HWND window =
        CreateWindowExW(WS_EX_CAPTIONOKBTN, kDialogClass, caption.c_str(), WS_POPUP, 0, top, ScreenWidth(),
                        ScreenHeight() - top - MenuBarHeight(), owner, nullptr, nullptr, nullptr);
    if (!window) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    Dialogs().Adopt(window, std::move(made));
    Enter(window, *dialog, StartFolder(start, initial, fallback));
    SHMENUBARINFO bar{kSHMENUBARINFOSize, window, 0, kDialogBarId, ShellInstance(), 0, 0, nullptr, 0};
    SHCreateMenuBar(&bar);
    // An owner that was already disabled is left so afterwards; only what is disabled here is
    // enabled again.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    // The window may also be destroyed from elsewhere, which frees the state, so IsWindow has to
    // be tested before dialog->done is read.
    RunModalLoop(window, [&] { return !IsWindow(window) || dialog->done; });
    // The dialog's state goes with its window: read it only while the window lives.
    const bool accepted = IsWindow(window) && dialog->accepted && dialog->selected >= 0;
    // Copies, because DestroyWindow below frees the entries they come from.
    std::u16string name, path;
    if (accepted) {
        name = dialog->entries[static_cast<std::size_t>(dialog->selected)].name;
        path = JoinPath(dialog->folder, name);
    }
    // Comes before DestroyWindow: a disabled owner cannot be activated, and the system would pass
    // activation to some other window.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(window)) DestroyWindow(window);
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    if (!accepted) return FALSE;
    // When the path does not fit, the dialog is already closed, so the caller gets FALSE with
    // FNERR_BUFFERTOOSMALL and the user's choice is lost.
    return Deliver(path, name, request.file, request.maxFile, request.title, request.maxTitle,
                   request.fileOffset, request.fileExtension)
               ? TRUE
               : FALSE;
}

}  // namespace

}  // namespace shell

using namespace shell;

// The size is checked before other fields are read, since it tells whether the record has the
// expected layout. This form always uses the row view.
BOOL GetOpenFileNameW(OPENFILENAMEW* record) {
    if (!record || record->lStructSize != kOPENFILENAMEWSize) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    return RunDialog({record->hwndOwner, record->lpstrFilter, record->nFilterIndex, record->lpstrFile,
                      record->nMaxFile, record->lpstrFileTitle, record->nMaxFileTitle,
                      record->lpstrInitialDir, record->lpstrTitle, &record->nFileOffset,
                      &record->nFileExtension, false});
}

// Differs from GetOpenFileNameW in its record and in ExFlags, which can ask for the thumbnail
// grid.
BOOL GetOpenFileNameEx(OPENFILENAMEEX* record) {
    if (!record || record->lStructSize != kOPENFILENAMEEXSize) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    return RunDialog({record->hwndOwner, record->lpstrFilter, record->nFilterIndex, record->lpstrFile,
                      record->nMaxFile, record->lpstrFileTitle, record->nMaxFileTitle,
                      record->lpstrInitialDir, record->lpstrTitle, &record->nFileOffset,
                      &record->nFileExtension, (record->ExFlags & OFN_EXFLAG_THUMBNAILVIEW) != 0});
}

// Reading does not clear the value; it stands until the next dialog call on the same thread.
DWORD CommDlgExtendedError() {
    return lastError;
}
