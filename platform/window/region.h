// A set of screen or client pixels as a list of non-overlapping rectangles: what of a window is visible,
// what of it needs painting. Small lists only; every operation is a plain sweep over the rectangles.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace wm {

bool RectIsEmpty(const RECT& rect);
RECT RectIntersection(const RECT& a, const RECT& b);  // empty (all zero) when they do not meet
RECT RectOffset(const RECT& rect, int dx, int dy);
bool RectContains(const RECT& rect, POINT point);

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);

    bool IsEmpty() const { return rects_.empty(); }
    const std::vector<RECT>& Rects() const { return rects_; }
    RECT Bounds() const;  // all zero when empty
    bool Intersects(const RECT& rect) const;

    void Clear() { rects_.clear(); }
    void Add(const RECT& rect);
    void Add(const Region& other);
    void Subtract(const RECT& rect);
    void Subtract(const Region& other);
    void IntersectWith(const RECT& rect);
    void IntersectWith(const Region& other);
    void Offset(int dx, int dy);

private:
    std::vector<RECT> rects_;
};

}  // namespace wm
