// Contact pictures: fitting, rendering, the per-record pictures and the default picture.
#include "store/pictures.h"

#include "app/metrics.h"
#include "platform/base/files.h"
#include "platform/base/memory.h"
#include "platform/com/com_ref.h"
#include "platform/gdi/gdi.h"
#include "settings/settings.h"
#include "store/contact_tables.h"
#include "store/outlook_access.h"

// Turns image files and store streams into bitmaps scaled to the picture box, and copies files
// into store streams. Both loaders decode through the imaging factory and meet in RenderIntoBox,
// which measures the image, fits it, asks for a thumbnail of that size and has RenderImage draw
// it. A finished bitmap belongs to the contact record or to the default-picture globals, so both
// loaders release the old one before they fill the slot again. The box follows ScaleFactor at the
// time of loading; bitmaps made earlier keep their size when it changes.
HBITMAP DefaultPicture = nullptr;
HDC DefaultPictureDC = nullptr;
// Written by a load that got as far as fitting and not cleared on release, so the sizes count only
// while DefaultPicture is set.
INT DefaultPictureWidth = 0;
INT DefaultPictureHeight = 0;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Bits per pixel of rendered pictures: the screen's, but never fewer than 16.
WORD PictureDepth(HDC memory) {
    // At 8 bits or fewer a section would need a colour table, which RenderImage does not supply. A
    // screen of 8 gives 16, one of 32 gives 32.
    const int screen = GetDeviceCaps(memory, BITSPIXEL);
    return static_cast<WORD>(screen >= 16 ? screen : 16);
}

// The image's size; false when it cannot be read or a side is 0.
bool SizeOf(IImage* image, UINT& width, UINT& height) {
    ImageInfo info{};
    if (FAILED(image->GetImageInfo(&info)) || info.Width == 0 || info.Height == 0) return false;
    width = info.Width;
    height = info.Height;
    return true;
}

// Scales `image` into the picture box and renders it; false when any step fails.
bool RenderIntoBox(IImage* image, HBITMAP& bitmap, FittedSize& size) {
    UINT width = 0;
    UINT height = 0;
    // The upper limit keeps the casts to INT below from turning negative.
    if (!SizeOf(image, width, height) || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
    const INT side = PictureBoxSide();
    size = FitIntoBox(side, side, static_cast<INT>(width), static_cast<INT>(height));
    // A picture far wider or taller than the box would have a side of no pixels.
    if (size.Width <= 0 || size.Height <= 0) return false;
    // RenderImage takes the section's size from the image it is given, so passing the thumbnail
    // instead of the original yields a bitmap of box size.
    ComRef<IImage> thumbnail;
    if (FAILED(image->GetThumbnailImage(static_cast<UINT>(size.Width), static_cast<UINT>(size.Height),
                                        thumbnail.Out()))) {
        return false;
    }
    bitmap = RenderImage(thumbnail.Get(), kWhite);
    return true;
}

}  // namespace

INT PictureBoxSide() {
    return 34 * ScaleFactor;
}

FittedSize FitIntoBox(INT boxWidth, INT boxHeight, INT imageWidth, INT imageHeight) {
    // The width the image would have at the full box height. 480 x 640 in a box of 34 gives 25.5,
    // rounded to 26, which fits: 26 x 34.
    const INT t = MulDiv(imageWidth, boxHeight, imageHeight);
    // MulDiv answers -1 when the result overflows, as for an extremely wide image, and that must
    // take the fill-the-width path too. 640 x 480 gives 45, over 34, so the width becomes 34 and
    // the height 480 * 34 / 640 = 25.5, rounded to 26.
    if (t >= 0 && t <= boxWidth) return {t, boxHeight};
    return {boxWidth, MulDiv(imageHeight, boxWidth, imageWidth)};
}

// The caller owns the returned bitmap and must delete it. It comes back selected into no context,
// so it can be selected or deleted at once.
HBITMAP RenderImage(IImage* image, COLORREF background) {
    UINT width = 0;
    UINT height = 0;
    if (image == nullptr || !SizeOf(image, width, height)) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = kBITMAPINFOHEADERSize;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = PictureDepth(dc);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ before = SelectObject(dc, bitmap);
    bool drawn = false;
    if (before != nullptr) {
        const RECT whole{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        // Opaque text output with no characters just fills the rectangle with the background
        // colour, so the colour has to be set first. Without the fill, transparent parts would
        // show the section's initial contents.
        SetBkColor(dc, background);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &whole, nullptr, 0, nullptr);
        drawn = SUCCEEDED(image->Draw(dc, &whole, nullptr));
        // Putting the old bitmap back frees the new one from this context; while selected it could
        // be neither deleted nor selected elsewhere.
        SelectObject(dc, before);
    }
    DeleteDC(dc);
    if (!drawn) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

void ResetPicture(UINT position) {
    if (position >= ContactCapacity) return;
    ContactRecord& record = ContactTable[position];
    if (record.Picture != nullptr) DeleteObject(record.Picture);
    // Cleared so that a second reset does not delete the same handle again.
    record.Picture = nullptr;
    record.PictureWidth = PictureBoxSide();
    record.PictureHeight = PictureBoxSide();
}

void ReleaseAllPictures() {
    // A relaxed load orders no other memory, so no other thread may still be filling records when
    // this runs.
    const UINT count = ContactCount.load(std::memory_order_relaxed);
    for (UINT p = 0; p < count; ++p) ResetPicture(p);
}

// COM must already be started on the calling thread, because the imaging factory is created here
// without initialising it.
HRESULT LoadRecordPicture(IPOutlookApp2* app, UINT position) {
    if (position >= ContactCapacity) return E_INVALIDARG;
    // Reset before anything can fail, so an early return leaves the record with no picture and
    // box-sized dimensions rather than a stale bitmap.
    ResetPicture(position);
    ContactRecord& record = ContactTable[position];
    ComRef<IItem> item = OpenContactItem(app, record.ItemOid);
    if (!item) return STORE_E_NOTFOUND;
    ComRef<IStream> stream;
    if (const HRESULT opened = item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, stream.Out());
        FAILED(opened)) {
        return opened;
    }
    if (!stream) return E_FAIL;
    ULARGE_INTEGER size{};
    if (const HRESULT sought = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &size); FAILED(sought)) {
        return sought;
    }
    // The size came from seeking to the end; without going back the decoder would start there and
    // find no data.
    if (const HRESULT back = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr); FAILED(back))
        return back;
    if (size.QuadPart == 0) return S_OK;

    ComRef<IImagingFactory> factory;
    if (const HRESULT created = CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IImagingFactory, factory.OutVoid());
        FAILED(created)) {
        return created;
    }
    ComRef<IImage> image;
    if (const HRESULT decoded = factory->CreateImageFromStream(stream.Get(), image.Out()); FAILED(decoded)) {
        return decoded;
    }
    HBITMAP bitmap = nullptr;
    FittedSize fitted{};
    if (!image || !RenderIntoBox(image.Get(), bitmap, fitted)) return E_FAIL;
    // The record takes ownership of the bitmap here, after the last step that can return an error.
    record.Picture = bitmap;
    record.PictureWidth = fitted.Width;
    record.PictureHeight = fitted.Height;
    return S_OK;
}

void ReleaseDefaultPicture() {
    // The context first: a bitmap selected into a context cannot be deleted.
    if (DefaultPictureDC != nullptr) DeleteDC(DefaultPictureDC);
    if (DefaultPicture != nullptr) DeleteObject(DefaultPicture);
    DefaultPictureDC = nullptr;
    DefaultPicture = nullptr;
}

void LoadDefaultPicture() {
    // The old picture goes first, so a return below leaves none rather than the previous one.
    ReleaseDefaultPicture();
    if (Settings.ICON_PATH[0] == 0) return;
    // Success includes S_FALSE, when the thread had already started COM; that call also counts and
    // needs its own CoUninitialize. A thread that runs another threading model fails here and gets
    // no default picture.
    const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (!initialised) return;
    {
        // The enclosing block ends the life of these references before CoUninitialize; releasing
        // them afterwards would call into COM after its shutdown.
        ComRef<IImagingFactory> factory;
        ComRef<IImage> image;
        HBITMAP bitmap = nullptr;
        FittedSize fitted{};
        if (SUCCEEDED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IImagingFactory, factory.OutVoid())) &&
            SUCCEEDED(factory->CreateImageFromFile(Settings.ICON_PATH, image.Out())) && image &&
            RenderIntoBox(image.Get(), bitmap, fitted)) {
            DefaultPicture = bitmap;
            DefaultPictureWidth = fitted.Width;
            DefaultPictureHeight = fitted.Height;
        }
        // A context with nothing selected would draw its blank default bitmap, so it exists only with
        // a picture in it.
        if (DefaultPicture != nullptr) {
            DefaultPictureDC = CreateCompatibleDC(nullptr);
            // When selecting fails only the context is dropped, so DefaultPicture can be set while
            // DefaultPictureDC is null.
            if (DefaultPictureDC != nullptr && SelectObject(DefaultPictureDC, DefaultPicture) == nullptr) {
                DeleteDC(DefaultPictureDC);
                DefaultPictureDC = nullptr;
            }
        }
    }
    CoUninitialize();
}

HRESULT CopyFileToStream(const WCHAR* path, IStream* stream, bool truncate) {
    if (stream == nullptr) return E_POINTER;
    // Share mode 0 asks for exclusive access, so a file that another handle holds open also ends
    // in E_INVALIDARG.
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return E_INVALIDARG;
    struct FileCloser {
        HANDLE file;
        ~FileCloser() { CloseHandle(file); }
    } closer{file};

    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file, &sizeHigh);
    if (size == INVALID_FILE_SIZE) return E_FAIL;
    // The store keeps pictures up to this size; a larger file could never be stored whole.
    if (sizeHigh != 0 || size > LargestPictureFile) return E_OUTOFMEMORY;
    // Shrinking matters when the new file is shorter: the old content's tail would otherwise stay
    // behind it. Writing starts at the stream's current position, so the caller passes a stream
    // that stands at its start.
    if (truncate) {
        ULARGE_INTEGER newSize{};
        newSize.QuadPart = size;
        if (const HRESULT sized = stream->SetSize(newSize); FAILED(sized)) return sized;
    }
    // An empty file still gets one byte, so null can only mean failure; the read loop is then
    // skipped and zero bytes are written.
    BYTE* buffer = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, size > 0 ? size : 1));
    if (buffer == nullptr) return E_OUTOFMEMORY;
    struct BufferFreer {
        BYTE* buffer;
        ~BufferFreer() { HeapFree(GetProcessHeap(), 0, buffer); }
    } freer{buffer};

    DWORD total = 0;
    while (total < size) {
        DWORD read = 0;
        // ReadFile may deliver less than asked, hence the loop. Zero bytes before the full size
        // means the file ended early, and without this test the loop would never finish.
        if (!ReadFile(file, buffer + total, size - total, &read, nullptr) || read == 0) return E_FAIL;
        total += read;
    }
    ULONG written = 0;
    const HRESULT wrote = stream->Write(buffer, size, &written);
    if (FAILED(wrote)) return wrote;
    // A short write that reports success would leave a cut picture in the store.
    if (written != size) return STG_E_MEDIUMFULL;
    return stream->Commit(0);
}
