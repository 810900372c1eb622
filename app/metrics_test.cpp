// The screen metrics of every supported screen.
#include "app/metrics.h"

#include <gtest/gtest.h>

#include "platform/window/screen.h"

namespace {

// Creates a screen for each case, measures it and checks both globals. The cases step from 479 to
// 480 to pin where the scale doubles, and swap the sides to show that orientation does not matter.
TEST(MeasureScreen, doubles_past_479_pixels_and_spans_the_longer_side) {
    struct Case {
        int width, height, scale, extent;
    };
    const Case cases[] = {
        {240, 320, 1, 320}, {320, 240, 1, 320}, {479, 479, 1, 479},
        {480, 640, 2, 640}, {640, 480, 2, 640}, {480, 480, 2, 480},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateScreen(c.width, c.height, 16));
        MeasureScreen();
        EXPECT_EQ(ScaleFactor, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(ScreenExtent, c.extent) << c.width << "x" << c.height;
    }
}

}  // namespace
