/*
 * Compares the total area after each operation instead of the rectangles themselves, so a region
 * may be cut up in any way, while a pixel that is lost or counted twice still shows.
 */
#include "platform/window/region.h"

#include <gtest/gtest.h>

namespace {

long long Area(const wm::Region& region) {
    long long area = 0;
    for (const RECT& r : region.Rects())
        area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return area;
}

TEST(Region, union_subtract_and_intersect_keep_rectangles_disjoint) {
    // In the first case 5 x 5 = 25 pixels are shared, so the union has 100 + 100 - 25 = 175 and
    // the difference 100 - 25 = 75.
    struct Case {
        const char* name;
        RECT a, b;
        long long unionArea, minusArea, intersectArea;
    } cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, 175, 75, 25},
        {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, 200, 100, 0},
        {"inside", {0, 0, 10, 10}, {2, 2, 4, 4}, 100, 96, 4},
        {"empty", {0, 0, 10, 10}, {5, 5, 5, 9}, 100, 100, 0},
    };
    for (const Case& c : cases) {
        wm::Region joined(c.a);
        joined.Add(c.b);
        wm::Region minus(c.a);
        minus.Subtract(c.b);
        wm::Region meet(c.a);
        meet.IntersectWith(c.b);
        EXPECT_EQ(Area(joined), c.unionArea) << c.name;
        EXPECT_EQ(Area(minus), c.minusArea) << c.name;
        EXPECT_EQ(Area(meet), c.intersectArea) << c.name;
    }
}

}  // namespace
