// Small helpers the drawing tests share: a memory context over a fresh bitmap of a given depth.
#pragma once

#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gdi::test {

// Owns its context and bitmap, so copying is deleted: two destructors would otherwise release the
// same handles.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, int bits) {
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateBitmap(width, height, 1, static_cast<UINT>(bits), nullptr);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryCanvas() {
        // The old bitmap goes back in first, because GDI does not let a bitmap be deleted while a
        // context has it selected.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC Dc() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    // The shared_ptr from SurfaceOf ends with this call, so the reference holds only while the
    // canvas keeps its bitmap selected.
    Surface& Pixels() const { return *SurfaceOf(dc_); }
    void Fill(COLORREF colour) const {
        RECT all{0, 0, Pixels().Width(), Pixels().Height()};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

}  // namespace gdi::test
