// The device clipboard. One mutex guards it; the event log and the host sink are told outside the lock.
#include "platform/services/clipboard.h"

#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/base/events.h"
#include "platform/base/memory.h"
#include "platform/base/wide.h"

namespace {

// The state behind all the calls below. Apart from construction and destruction, it is read and
// changed with the mutex held, and OpenHere and FreeBlocks expect their caller to hold it.
struct Clipboard {
    std::mutex mutex;
    bool open = false;
    std::thread::id openedBy;
    // The window of the current opening; it becomes the owner only when EmptyClipboard runs.
    HWND openedFor = nullptr;
    HWND owner = nullptr;
    // Each block stands under one format only, because both the destructor and FreeBlocks free
    // every entry once.
    std::map<UINT, HLOCAL> blocks;
    // Set when a block is stored or held blocks are emptied, and cleared by the CloseClipboard
    // that reports it.
    bool changed = false;
    std::function<void(const std::u16string&)> sink;

    ~Clipboard() {
        for (auto& [format, block] : blocks) LocalFree(block);
    }
    bool OpenHere() const { return open && openedBy == std::this_thread::get_id(); }
    void FreeBlocks() {
        for (auto& [format, block] : blocks) LocalFree(block);
        blocks.clear();
    }
};

Clipboard& TheClipboard() {
    // The local heap outlives every static, so the blocks can still be freed when this goes at exit.
    static Clipboard clipboard;
    return clipboard;
}

// LocalSize gives 0 both for a bad handle and for a block of no bytes; only the error code tells
// them apart, so it is cleared first.
bool IsLocalBlock(HLOCAL block) {
    SetLastError(ERROR_SUCCESS);
    return LocalSize(block) != 0 || GetLastError() != ERROR_INVALID_HANDLE;
}

// The text of a CF_UNICODETEXT block: up to its terminator, never past the block's end.
std::u16string TextOf(HLOCAL block) {
    if (block == nullptr) return {};
    // Rounds down, so an odd last byte is ignored: 7 bytes give 3 units.
    const std::size_t units = LocalSize(block) / sizeof(WCHAR);
    const auto* text = static_cast<const WCHAR*>(block);
    return std::u16string(text, WideLengthBounded(text, units));
}

// Closes the clipboard for a thread that ends while holding it open, so it is never held by nobody.
struct OpenedOnThisThread {
    bool holding = false;
    ~OpenedOnThisThread() {
        if (holding) CloseClipboard();
    }
};
// Its destructor runs as the thread ends, still on that thread, so the OpenHere check in
// CloseClipboard passes.
thread_local OpenedOnThisThread openedHere;

}  // namespace

BOOL OpenClipboard(HWND owner) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (clipboard.open && !clipboard.OpenHere()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Openings are not counted: a second one on the same thread replaces the window, and a single
    // CloseClipboard ends both.
    clipboard.open = true;
    clipboard.openedBy = std::this_thread::get_id();
    clipboard.openedFor = owner;
    openedHere.holding = true;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& clipboard = TheClipboard();
    std::unique_lock lock(clipboard.mutex);
    if (!clipboard.OpenHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    clipboard.open = false;
    clipboard.openedFor = nullptr;
    openedHere.holding = false;
    if (!std::exchange(clipboard.changed, false)) return TRUE;
    auto found = clipboard.blocks.find(CF_UNICODETEXT);
    // The text is copied while the lock is held, since another thread may open the clipboard and
    // free the block as soon as it is released.
    const std::u16string text = TextOf(found == clipboard.blocks.end() ? nullptr : found->second);
    const auto sink = clipboard.sink;
    // The mutex is not recursive, so a sink that calls back into the clipboard would deadlock if
    // the lock were still held.
    lock.unlock();

    Event("clipboard").Add("text", text).Write();
    if (sink) sink(text);
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (!clipboard.OpenHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    // Emptying a clipboard that holds nothing is not a change and reports nothing, though the
    // owner is still updated.
    if (!clipboard.blocks.empty()) clipboard.changed = true;
    clipboard.FreeBlocks();
    clipboard.owner = clipboard.openedFor;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (!clipboard.OpenHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    HLOCAL local = block;
    if (local == nullptr || !IsLocalBlock(local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // This search must come before the slot is filled. Handing in the block already held for the
    // format would otherwise free it and then store the dangling pointer.
    for (const auto& [heldFormat, held] : clipboard.blocks) {
        if (held != local) continue;
        if (heldFormat == format) return block;
        // One block under two formats would be freed twice.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A format not held before gets a new null slot here, so there is nothing to free.
    HLOCAL& slot = clipboard.blocks[format];
    if (slot != nullptr) LocalFree(slot);
    slot = local;
    // Any format counts as a change. If only CF_TEXT was stored, closing reports an empty text.
    clipboard.changed = true;
    return block;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (!clipboard.OpenHere()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    auto found = clipboard.blocks.find(format);
    // The result stays valid only until the block is replaced or the clipboard emptied, and the
    // caller must not free it.
    return found == clipboard.blocks.end() ? nullptr : static_cast<HANDLE>(found->second);
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    return clipboard.blocks.count(format) != 0 ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    return clipboard.owner;
}

void SetHostClipboardSink(std::function<void(const std::u16string&)> sink) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    // A CloseClipboard already past its lock works with its own copy, so the old sink may still be
    // called once after this returns.
    clipboard.sink = std::move(sink);
}
