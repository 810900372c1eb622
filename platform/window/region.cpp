/*
 * Does set arithmetic on pixels with two small steps, cutting one rectangle by another and
 * intersecting two. Adding and subtracting go through SubtractInto, intersecting through
 * RectIntersection, and since neither step yields overlapping pieces, lists without overlaps stay
 * that way. Left and top edges belong to a rectangle, right and bottom ones do not, so rectangles
 * that only touch share no pixel. Nothing here locks; a region shared by threads relies on its
 * owner's lock.
 */
#include "platform/window/region.h"

#include <algorithm>

namespace wm {

bool RectIsEmpty(const RECT& rect) {
    // Edges in the wrong order count as empty too, which is how RectIntersection notices that two
    // rectangles do not meet.
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT RectIntersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (RectIsEmpty(r)) return RECT{0, 0, 0, 0};
    return r;
}

RECT RectOffset(const RECT& rect, int dx, int dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

bool RectContains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

Region::Region(const RECT& rect) {
    Add(rect);
}

RECT Region::Bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Intersects(const RECT& rect) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT& r) { return !RectIsEmpty(RectIntersection(r, rect)); });
}

// Pieces of `from` outside `cut`: up to four bands (above, below, left, right).
static void SubtractInto(const RECT& from, const RECT& cut, std::vector<RECT>& out) {
    RECT overlap = RectIntersection(from, cut);
    if (RectIsEmpty(overlap)) {
        out.push_back(from);
        return;
    }
    // The bands above and below take the full width, those at the sides only the height of the
    // overlap, so no corner is counted twice. Cutting (5, 5, 15, 15) from (0, 0, 10, 10) leaves
    // (0, 0, 10, 5) and (0, 5, 5, 10).
    if (from.top < overlap.top) out.push_back(RECT{from.left, from.top, from.right, overlap.top});
    if (overlap.bottom < from.bottom) out.push_back(RECT{from.left, overlap.bottom, from.right, from.bottom});
    if (from.left < overlap.left) out.push_back(RECT{from.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < from.right)
        out.push_back(RECT{overlap.right, overlap.top, from.right, overlap.bottom});
}

void Region::Add(const RECT& rect) {
    if (RectIsEmpty(rect)) return;
    // Keep the list disjoint: add only the parts of `rect` that are not covered yet.
    std::vector<RECT> pieces{rect};
    for (const RECT& existing : rects_) {
        std::vector<RECT> next;
        for (const RECT& piece : pieces) SubtractInto(piece, existing, next);
        pieces.swap(next);
        // Already covered in full, so the list stays as it is.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& other) {
    for (const RECT& r : other.rects_) Add(r);
}

void Region::Subtract(const RECT& rect) {
    if (RectIsEmpty(rect)) return;
    std::vector<RECT> next;
    for (const RECT& r : rects_) SubtractInto(r, rect, next);
    rects_.swap(next);
}

void Region::Subtract(const Region& other) {
    for (const RECT& r : other.rects_) Subtract(r);
}

void Region::IntersectWith(const RECT& rect) {
    std::vector<RECT> next;
    for (const RECT& r : rects_) {
        RECT i = RectIntersection(r, rect);
        if (!RectIsEmpty(i)) next.push_back(i);
    }
    rects_.swap(next);
}

void Region::IntersectWith(const Region& other) {
    std::vector<RECT> next;
    for (const RECT& a : rects_) {
        for (const RECT& b : other.rects_) {
            // Each pair that meets gives one piece. As neither list overlaps itself, no two pieces
            // can.
            RECT i = RectIntersection(a, b);
            if (!RectIsEmpty(i)) next.push_back(i);
        }
    }
    rects_.swap(next);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) r = RectOffset(r, dx, dy);
}

}  // namespace wm
