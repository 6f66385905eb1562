// Window pixels (y down) to design points (y up) through the exact-fit mapping of the frame onto the
// 1024 x 768 design space, and touches arriving at the design point under the finger.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "CoreFixture.h"
#include "RecordingLayer.h"

namespace {

using cf::Size;
using cf::Vec2;

struct MappingCase {
    Size frame;
    Vec2 pixel;
    Vec2 design;
};
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.frame.width << " x " << c.frame.height << " pixel (" << c.pixel.x << ", " << c.pixel.y << ")";
}

class ScreenMappingTest : public cftest::DirectorFixture, public ::testing::WithParamInterface<MappingCase> {
  protected:
    static bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }
};

TEST_P(ScreenMappingTest, PixelToDesignPointAndBack) {
    const MappingCase& c = GetParam();
    director.setFrameSize(c.frame);
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame.width << " x " << c.frame.height);
    EXPECT_EQ(director.getWinSize(), Size(1024, 768)) << "the design size, whatever the frame";
    EXPECT_PRED2(near, director.convertToGL(c.pixel), c.design);
    EXPECT_PRED2(near, director.convertToUI(c.design), c.pixel);
    // The drawing transform is the same mapping with y up.
    EXPECT_PRED2(near, director.designToFrameTransform().apply(c.design),
                 Vec2(c.pixel.x, c.frame.height - c.pixel.y));
}

TEST_P(ScreenMappingTest, TouchArrivesAtTheDesignPointUnderTheFinger) {
    const MappingCase& c = GetParam();
    director.setFrameSize(c.frame);
    cftest::EventLog log;
    cf::Scene* scene = startScene();
    cftest::RecordingLayer* layer = cftest::RecordingLayer::create("L", &log);
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(1024, 768));
    director.queueTouch(cf::TouchPhase::Began, 3, c.pixel);
    steps(1);
    ASSERT_EQ(layer->beganAt.size(), 1u);
    EXPECT_PRED2(near, layer->beganAt[0], c.design);
    EXPECT_PRED2(near, layer->beganInView[0], c.pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ScreenMappingTest,
    ::testing::Values(MappingCase{{2048, 1536}, {0, 0}, {0, 768}},         // top-left corner
                      MappingCase{{2048, 1536}, {2048, 1536}, {1024, 0}},  // bottom-right corner
                      MappingCase{{2048, 1536}, {1024, 768}, {512, 384}},  // centre
                      MappingCase{{2048, 1536}, {512, 1200}, {256, 168}},
                      MappingCase{{1136, 640}, {0, 0}, {0, 768}},
                      MappingCase{{1136, 640}, {1136, 640}, {1024, 0}},
                      MappingCase{{1136, 640}, {568, 320}, {512, 384}},
                      MappingCase{{1136, 640}, {113.6f, 64}, {102.4f, 691.2f}},  // x and y stretch apart
                      MappingCase{{1024, 768}, {100, 700}, {100, 68}}));

}  // namespace
