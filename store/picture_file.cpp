// Picking a picture file in the shell's thumbnail dialog and storing it as the chosen contact's picture.
#include "index/tab_index.h"
#include "platform/base/files.h"
#include "platform/base/memory.h"
#include "platform/base/wide.h"
#include "platform/com/com_ref.h"
#include "platform/shell/filedialog.h"
#include "store/outlook_access.h"
#include "store/pictures.h"
#include "store/wait_cursor.h"

bool ChoosePictureFile(WCHAR* destination, std::size_t capacity) {
    auto* chosen =
        static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, MAX_PATH * sizeof(WCHAR)));
    if (chosen == nullptr) return false;
    OPENFILENAMEEX record{};
    record.lStructSize = kOPENFILENAMEEXSize;
    record.lpstrFile = chosen;
    record.nMaxFile = MAX_PATH;
    record.ExFlags = OFN_EXFLAG_THUMBNAILVIEW;
    const BOOL picked = GetOpenFileNameEx(&record);
    bool stored = false;
    {
        WaitCursor wait;
        // A path that does not fit is refused whole: a cut path would name another file.
        if (picked && destination != nullptr && capacity > 0 &&
            WideLengthBounded(chosen, MAX_PATH) < capacity) {
            stored = WideCopy(destination, capacity, chosen);
        }
    }
    HeapFree(GetProcessHeap(), 0, chosen);
    return stored;
}

void SetContactPicture() {
    WCHAR path[MAX_PATH] = {};
    if (!ChoosePictureFile(path, MAX_PATH)) return;
    WaitCursor wait;
    OutlookConnection connection(OutlookConnection::Use::Items);
    if (!connection.IsOpen()) return;
    if (SelectedTab >= TabListCount || SelectedPosition >= TabIndex[SelectedTab].Count) return;
    const UINT p = RecordAt(SelectedTab, SelectedPosition);
    ComRef<IItem> item = OpenContactItem(connection.Items(), OidAt(SelectedTab, SelectedPosition));
    if (!item) return;
    ComRef<IStream> stream;
    if (FAILED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, stream.Out())) || !stream) {
        return;
    }
    if (FAILED(CopyFileToStream(path, stream.Get(), true))) return;
    if (FAILED(item->Save())) return;
    // The record shows what the store now holds; a file that is not a picture leaves it without one.
    static_cast<void>(LoadRecordPicture(connection.Items(), p));
}
