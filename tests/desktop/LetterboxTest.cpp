#include <gtest/gtest.h>

#include "frontends/desktop/Letterbox.h"

namespace cf {
namespace {

TEST(Letterbox, KeepsTheFrameAspectCentredInAnyWindow) {
    struct Case {
        Size frame, window;
        Viewport expected;
    } cases[] = {
        {{1024, 768}, {1024, 768}, {0, 0, 1024, 768}},        // exact fit: no bars
        {{1024, 768}, {2048, 1536}, {0, 0, 2048, 1536}},      // larger, same shape
        {{1024, 768}, {1600, 768}, {288, 0, 1024, 768}},      // wider: bars left and right
        {{1024, 768}, {1024, 1000}, {0, 116, 1024, 768}},     // taller: bars above and below
        {{1136, 640}, {1024, 768}, {0, 95.5f, 1024, 577}},    // a wide frame in a 4:3 window
        {{1024, 768}, {1024.4f, 768}, {0, 0, 1024.4f, 768}},  // within half a pixel: no hairline bar
        {{1024, 768}, {0, 0}, {0, 0, 0, 0}},                  // a window of no size
        {{0, 0}, {800, 600}, {0, 0, 800, 600}},               // no frame yet: the whole window
    };
    for (const Case& c : cases) {
        Viewport v = letterbox(c.frame, c.window);
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
        EXPECT_NEAR(v.x, c.expected.x, 0.01f);
        EXPECT_NEAR(v.y, c.expected.y, 0.6f);
        EXPECT_NEAR(v.width, c.expected.width, 0.01f);
        EXPECT_NEAR(v.height, c.expected.height, 0.6f);
    }
}

}  // namespace
}  // namespace cf
