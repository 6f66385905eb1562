#include <gtest/gtest.h>

#include "runtime/input/Touch.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Menu.h"
#include "tests/render/RecordingRenderer.h"

using namespace cf;

namespace {

constexpr float kStep = 1.0f / 60;

// A vertical list: view 200x300 at (100, 50), content 200x1000, in a running scene.
class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        view_ = ScrollView::create(Size(200, 300));
        view_->setPosition(100, 50);
        view_->setDirection(ScrollView::Direction::Vertical);
        view_->setContentSize(Size(200, 1000));
        scene->addChild(view_);
        director_.runWithScene(scene);
    }
    void TearDown() override { AutoreleasePool::drain(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) view_->update(kStep);
    }
    /// A finger from `from` moving by `delta` per step for n steps, then lifted (or, with lift false,
    /// still down: the caller releases the returned touch).
    Touch* drag(Vec2 from, Vec2 delta, int n, bool lift = true) {
        Touch* t = new Touch(1, from, from);
        EXPECT_TRUE(view_->touchBegan(t));
        Vec2 p = from;
        for (int i = 0; i < n; ++i) {
            p += delta;
            t->moveTo(p, p);
            view_->touchMoved(t);
            view_->update(kStep);
        }
        if (!lift) return t;
        view_->touchEnded(t);
        t->release();
        return nullptr;
    }

    Director director_;
    ScrollView* view_ = nullptr;
};

}  // namespace

TEST_F(ScrollViewTest, OffsetsClampToTheContentWhenNotBouncing) {
    EXPECT_EQ(view_->minContainerOffset(), Vec2(0, -700));
    view_->setBounceable(false);
    view_->setContentOffset({0, 100});
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
    view_->setContentOffset({0, -5000});
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -700));
    view_->setContentOffset({0, -300});
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -300));
    // Content smaller than the view keeps its top at the view's top.
    view_->setContentSize(Size(200, 100));
    view_->setContentOffset({0, 0});
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 200));
    // Content narrower than the view keeps its left edge at the view's left, also after a bounce back.
    view_->setBounceable(true);
    view_->setContentSize(Size(120, 1000));
    view_->setContentOffsetInDuration({0, -400}, 0.1f);
    steps(10);
    drag({150, 200}, {0, 0}, 1);
    steps(30);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -400));
    view_->setContentOffset({0, 50});
    drag({150, 200}, {0, 0}, 1);
    steps(30);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, AnimatedOffsetsGlideAndEndExactly) {
    view_->setContentOffsetInDuration({0, -600}, 0.5f);
    EXPECT_TRUE(view_->isScrolling());
    steps(15);
    EXPECT_NEAR(view_->getContentOffset().y, -300, 1);
    steps(20);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -600));
    EXPECT_FALSE(view_->isScrolling());
    view_->setContentOffset({0, -100}, true);
    steps(9);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -100));
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongItsAxisThenDecelerates) {
    view_->setContentOffset({0, -700});
    Touch* finger = drag({150, 100}, {3, 10}, 10, false);
    // The first 7 points only arm the drag; x is locked for a vertical list.
    EXPECT_EQ(view_->getContentOffset().x, 0);
    EXPECT_NEAR(view_->getContentOffset().y, -700 + 100 - 10, 10.5);
    EXPECT_TRUE(view_->isTouchMoved());
    Touch* t = new Touch(1, {150, 200}, {150, 200});
    view_->touchEnded(t);  // not the claimed finger: ignored
    t->release();
    EXPECT_TRUE(view_->isDragging());
    view_->touchEnded(finger);
    EXPECT_FALSE(view_->isDragging());
    finger->release();
}

TEST_F(ScrollViewTest, FlicksSlowDownAndPullsPastAnEdgeBounceBack) {
    view_->setContentOffset({0, -700});
    drag({150, 100}, {0, 10}, 12);
    float afterDrag = view_->getContentOffset().y;
    steps(10);
    float coasted = view_->getContentOffset().y;
    EXPECT_GT(coasted, afterDrag + 20);  // keeps moving after the finger left
    steps(300);
    EXPECT_FALSE(view_->isScrolling());
    float rest = view_->getContentOffset().y;
    EXPECT_GE(rest, -700);
    EXPECT_LE(rest, 0);

    // Pull the top of the list down past the edge: it springs back to the edge.
    view_->setContentOffset({0, -700});
    drag({150, 300}, {0, -15}, 8);
    EXPECT_LT(view_->getContentOffset().y, -700);
    steps(60);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -700));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreNotClaimedAndDrawingIsClipped) {
    Touch* outside = new Touch(2, {50, 50}, {50, 50});
    EXPECT_FALSE(view_->touchBegan(outside));
    outside->release();
    cf::test::RecordingRenderer r;
    view_->visit(r, AffineTransform::identity(), 255);
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0], Rect(100, 50, 200, 300));
    EXPECT_EQ(r.pops, 1);
}

// Through the director's touch queue: a menu inside the list still gets its taps, and a drag elsewhere in
// the view scrolls the list.
TEST(ScrollViewInput, MenusInsideWorkAndDragsScroll) {
    Director d;
    d.setFrameSize({1024, 768});
    d.setDesignResolution({1024, 768}, ResolutionPolicy::ExactFit);
    Scene* scene = Scene::create();
    ScrollView* view = ScrollView::create(Size(200, 300));
    view->setPosition(100, 50);
    view->setDirection(ScrollView::Direction::Vertical);
    view->setContentSize(Size(200, 1000));
    view->setContentOffset({0, -700});  // the top 300 points of the content show
    int taps = 0;
    MenuItem* item = MenuItem::create([&taps](Node*) { ++taps; });
    item->setContentSize(Size(100, 40));
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(100, 950);  // content point: shows at view y 250, world (200, 300)
    Menu* menu = Menu::create({item});
    menu->setPosition(0, 0);
    view->getContainer()->addChild(menu);
    scene->addChild(view);
    d.runWithScene(scene);
    auto px = [](float x, float y) { return Vec2(x, 768 - y); };  // design point -> window pixels
    d.queueTouch(TouchPhase::Began, 1, px(200, 300));
    d.step(1.0f / 60);
    d.queueTouch(TouchPhase::Ended, 1, px(200, 300));
    d.step(1.0f / 60);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(view->getContentOffset().y, -700);

    // Drag up from an empty part of the list.
    d.queueTouch(TouchPhase::Began, 2, px(150, 100));
    d.step(1.0f / 60);
    for (int i = 1; i <= 10; ++i) {
        d.queueTouch(TouchPhase::Moved, 2, px(150, 100 + 10.0f * i));
        d.step(1.0f / 60);
    }
    d.queueTouch(TouchPhase::Ended, 2, px(150, 200));
    d.step(1.0f / 60);
    EXPECT_GT(view->getContentOffset().y, -700 + 80);
    EXPECT_EQ(taps, 1);
    AutoreleasePool::drain();
}
