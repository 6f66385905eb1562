// Frame animations: which picture a sprite shows when, loops, restoring the original, missing images.
#include "runtime/render/Texture.h"
#include "runtime/scene/Sprite.h"
#include "tests/action/ActionTestSupport.h"

namespace cf::test {
namespace {

// Plays frame animations on a sprite and checks, after a chosen number of fixed steps, which
// picture the sprite shows. SetUp puts four named pictures in the director's texture cache and
// adds a sprite showing the last of them; threeFrames builds an animation from the other three,
// and shown reads back the name of the current texture. With 1/60 s steps a 0.1 s frame takes 6
// steps, so the frames of threeFrames(0.1f) begin at steps 0, 6 and 12 and one loop ends at step
// 18.
class AnimateTest : public ActionTest {
  protected:
    // The base SetUp has to run first because it creates scene_, which the sprite is added to
    // below.
    void SetUp() override {
        ActionTest::SetUp();
        // Pictures of different sizes, so a sprite's content size tells which one it shows.
        const char* names[] = {"f1.png", "f2.png", "f3.png", "orig.png"};
        for (int i = 0; i < 4; ++i)
            director_.getTextureCache().addTexture(names[i], Texture::createEmpty(i + 1, i + 1, names[i]));
        sprite_ = Sprite::create("orig.png");
        scene_->addChild(sprite_);
    }
    std::string shown() const {
        Texture* t = sprite_->getTexture();
        // A sprite without a texture gives a fixed text, so a comparison fails instead of reading
        // through a null pointer.
        return t ? t->getName() : "(none)";
    }
    Animation* threeFrames(float delay, unsigned loops = 1) {
        return Animation::create({"f1.png", "f2.png", "f3.png"}, delay, loops);
    }
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, FramesChangeWhenTheirTimeComesAndTheLastOneStays) {
    Animate* animate = Animate::create(threeFrames(0.1f));
    EXPECT_NEAR(animate->getDuration(), 0.3f, 1e-6);
    sprite_->runAction(animate);
    // Nothing has been stepped yet, so runAction alone must not change the picture.
    EXPECT_EQ(shown(), "orig.png");
    const struct {
        int step;
        const char* picture;
    } timeline[] = {{1, "f1.png"},  {5, "f1.png"},  {6, "f2.png"}, {11, "f2.png"},
                    {12, "f3.png"}, {18, "f3.png"}, {30, "f3.png"}};
    int at = 0;
    for (const auto& point : timeline) {
        // The table holds absolute step numbers, so only the distance from the previous point is
        // stepped.
        steps(point.step - at);
        at = point.step;
        EXPECT_EQ(shown(), point.picture) << "step " << point.step;
    }
    EXPECT_EQ(sprite_->getContentSize(), Size(3, 3));  // the sprite takes each picture's size
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoringTheOriginalFrameHappensWhenTheAnimationEndsOrIsStopped) {
    sprite_->setTextureRect(Rect(1, 1, 2, 2));  // a part of the original picture
    for (bool stopEarly : {false, true}) {
        SCOPED_TRACE(stopEarly ? "stopped" : "ended");
        Animation* animation = threeFrames(0.1f);
        animation->setRestoreOriginalFrame(true);
        sprite_->runAction(Animate::create(animation));
        // 17 steps are 0.283 s, still in the third frame, and the 18th ends the run; 8 steps are
        // 0.133 s, inside the second frame.
        steps(stopEarly ? 8 : 17);
        EXPECT_EQ(shown(), stopEarly ? "f2.png" : "f3.png");
        if (stopEarly) sprite_->stopAllActions();
        // After a stop no step is made, so the original must be back as soon as stopAllActions
        // returns.
        steps(stopEarly ? 0 : 1);
        EXPECT_EQ(shown(), "orig.png");
        EXPECT_EQ(sprite_->getTextureRect(), Rect(1, 1, 2, 2));
    }
}

TEST_F(AnimateTest, LoopsPlayTheFramesAgainAndRepeatForeverKeepsGoing) {
    sprite_->runAction(Animate::create(threeFrames(0.1f, 2)));
    steps(18);
    EXPECT_EQ(shown(), "f1.png");  // the second loop has begun
    steps(6);
    EXPECT_EQ(shown(), "f2.png");
    steps(12);
    EXPECT_EQ(shown(), "f3.png");
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);

    // The fire on the title: four pictures, 0.3 s each, for ever.
    sprite_->runAction(RepeatForever::create(
        Animate::create(Animation::create({"f1.png", "f2.png", "f3.png", "orig.png"}, 0.3f))));
    const char* expected[] = {"f1.png", "f2.png", "f3.png", "orig.png"};
    for (int k = 0; k < 12; ++k) {
        // A 0.3 s frame takes 18 steps; checking at steps 1, 19, 37 and so on lands one step past
        // each change, and twelve checks cover three loops.
        steps(k == 0 ? 1 : 18);
        EXPECT_EQ(shown(), expected[k % 4]) << "frame " << k;
    }
}

TEST_F(AnimateTest, ReversedAnimationPlaysTheFramesBackwards) {
    sprite_->runAction(Animate::create(threeFrames(0.1f))->reverse());
    steps(1);
    EXPECT_EQ(shown(), "f3.png");
    steps(17);
    EXPECT_EQ(shown(), "f1.png");
}

TEST_F(AnimateTest, AMissingPictureEmptiesTheSpriteAndTheAnimationGoesOn) {
    sprite_->runAction(Animate::create(Animation::create({"f1.png", "no such picture.png", "f3.png"}, 0.1f)));
    steps(6);
    EXPECT_EQ(sprite_->getTexture(), nullptr);
    EXPECT_EQ(sprite_->getContentSize(), Size(0, 0));
    EXPECT_FALSE(errors_.empty());
    // The missing picture still takes up its 0.1 s, so the third frame comes at step 12 as usual.
    steps(6);
    EXPECT_EQ(shown(), "f3.png");
}

TEST_F(AnimateTest, NodesThatAreNotSpritesAreLeftAlone) {
    Node* n = addNode();
    n->runAction(Animate::create(threeFrames(0.1f)));
    steps(18);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getContentSize(), Size(0, 0));
}

}  // namespace
}  // namespace cf::test
