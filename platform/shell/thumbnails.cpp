/*
 * Makes small bitmaps of picture files and keeps them by path, so a file is decoded once however
 * often it is asked for. A miss in the cache runs the decoder, which loads the picture through the
 * imaging service, scales it to fit a square box and draws it on white. The cache owns the
 * bitmaps: callers must not delete them, and they hold until the cache is cleared or destroyed.
 */
#include "platform/shell/thumbnails.h"

#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/imaging.h"
#include "platform/window/window.h"

namespace shell {

namespace {

// Releases its interface at the end of the scope, on success and failure alike.
template <typename T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

// Keeps the proportions and fills the box on the longer side, enlarging small pictures too. For a
// box of 50, 640 x 480 first gives a width of 67, which is too wide, so the result is 50 x 38.
SIZE FitInto(int box, UINT width, UINT height) {
    if (width == 0 || height == 0) return {0, 0};
    const int w = MulDiv(static_cast<int>(width), box, static_cast<int>(height));
    // MulDiv returns -1 on overflow, which sends extremely wide pictures to the other branch. The
    // minimum of 1 keeps very thin ones from vanishing.
    if (w >= 0 && w <= box) return {std::max(w, 1), box};
    return {box, std::max(MulDiv(static_cast<int>(height), box, static_cast<int>(width)), 1)};
}

HBITMAP Decode(const std::u16string& path, int box, SIZE* size) {
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HBITMAP result = nullptr;
    {
        // The inner block releases these interfaces before CoUninitialize runs below.
        Released<IImagingFactory> factory;
        Released<IImage> image;
        Released<IImage> thumbnail;
        ImageInfo info{};
        if (SUCCEEDED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IImagingFactory, reinterpret_cast<void**>(&factory.p))) &&
            SUCCEEDED(factory.p->CreateImageFromFile(path.c_str(), &image.p)) &&
            SUCCEEDED(image.p->GetImageInfo(&info))) {
            const SIZE fit = FitInto(box, info.Width, info.Height);
            if (fit.cx > 0 && SUCCEEDED(image.p->GetThumbnailImage(
                                  static_cast<UINT>(fit.cx), static_cast<UINT>(fit.cy), &thumbnail.p))) {
                HDC screen = GetDC(nullptr);
                HDC dc = CreateCompatibleDC(screen);
                // Made from the screen DC because a new memory DC holds a monochrome bitmap and
                // would yield another.
                HBITMAP bitmap = CreateCompatibleBitmap(screen, fit.cx, fit.cy);
                ReleaseDC(nullptr, screen);
                HGDIOBJ before = SelectObject(dc, bitmap);
                const RECT whole{0, 0, fit.cx, fit.cy};
                controls::FillSolid(dc, whole, RGB(255, 255, 255));
                const bool drawn = bitmap && SUCCEEDED(thumbnail.p->Draw(dc, &whole, nullptr));
                // The bitmap has to leave the DC before it is handed out or deleted.
                if (before) SelectObject(dc, before);
                DeleteDC(dc);
                if (drawn) {
                    result = bitmap;
                    *size = fit;
                } else if (bitmap) {
                    DeleteObject(bitmap);
                }
            }
        }
    }
    // Only a successful initialisation is balanced; a thread already set up in another mode fails
    // it, yet can still use COM.
    if (SUCCEEDED(initialised)) CoUninitialize();
    return result;
}

}  // namespace

ThumbnailCache::~ThumbnailCache() {
    Clear();
}

void ThumbnailCache::Clear() {
    for (auto& [path, entry] : entries_) {
        if (entry.bitmap) DeleteObject(entry.bitmap);
    }
    entries_.clear();
}

HBITMAP ThumbnailCache::Get(const std::u16string& path, SIZE* size) {
    auto it = entries_.find(path);
    if (it == entries_.end()) {
        Entry entry;
        // A failed decode is stored as a null bitmap, so a bad file is not tried again until
        // Clear.
        entry.bitmap = Decode(path, box_, &entry.size);
        it = entries_.emplace(path, entry).first;
    }
    *size = it->second.size;
    return it->second.bitmap;
}

}  // namespace shell
