// The game's own skeletons from the generated asset pack: they load cleanly, carry the bones and
// animations the game names, and play and draw. Skipped when the pack has not been built.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "SkeletonFixtures.h"
#include "runtime/render/Renderer.h"
#include "runtime/scene/Director.h"
#include "runtime/skeleton/SkeletonDataCache.h"
#include "runtime/skeleton/SkeletonNode.h"

namespace cf {
namespace {

// Counts the quads that carry a texture and ignores clips and colour masks. A quad without a
// texture adds nothing, so a positive count shows that a picture was attached and drawn.
class CountingRenderer : public Renderer {
  public:
    int textured = 0;
    void drawQuad(const QuadDraw& q) override { textured += q.texture ? 1 : 0; }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void setColorMask(ColorMask) override {}
    ColorMask getColorMask() const override { return {}; }
};

// An empty bone list means that no bones are looked up for that skeleton.
struct PackSkeleton {
    const char* json;
    const char* atlas;
    std::vector<const char*> animations;
    std::vector<const char*> bones;
};

// The lists must stay above kPack, which copies them during static initialisation in the order of
// this file.
const std::vector<const char*> kChildAnimations = {"Ideal",
                                                   "Ideal_EB",
                                                   "Ideal_Leftside",
                                                   "Ideal_Leftside_EB",
                                                   "Ideal_Rightside",
                                                   "Ideal_Rightside_EB",
                                                   "Ideal_Happy",
                                                   "Ideal_Happy_EB",
                                                   "Ideal_Sad",
                                                   "Ideal_Sad_EB",
                                                   "Ideal_Sad2",
                                                   "Ideal_Sad2_EB",
                                                   "Eat"};
// The bones level 3 hangs its injuries on.
const std::vector<const char*> kPatientBones = {"bone22",     "bone25", "Face",        "Eye_Ball_R",
                                                "Eye_Ball_L", "bone13", "Lips/Normal", "FAce_Main"};
const std::vector<const char*> kMouse = {"Up_Down", "Hammer_on_Head"};

// Names are looked up exactly as spelled, capitals and odd spellings included, so they have to
// match the files rather than ordinary English.
const PackSkeleton kPack[] = {
    {"Girl_1.json", "Girl_1.atlas", kChildAnimations, {}},
    {"Girl_2.json", "Girl_2.atlas", kChildAnimations, {}},
    {"Char_1.json", "Char_1.atlas", kChildAnimations, kPatientBones},
    {"boy_2.json", "boy_2.atlas", kChildAnimations, kPatientBones},
    {"Mouse_1.json", "Mouse_1.atlas", kMouse, {}},
    {"Mouse_2.json", "Mouse_2.atlas", kMouse, {}},
    {"Mouse_3.json", "Mouse_3.atlas", kMouse, {}},
    {"Mouse_4.json", "Mouse_1.atlas", kMouse, {}},  // shares the first groundhog's atlas
    {"bee.json", "bee.atlas", {"Fly"}, {}},
    {"Butterfly_1.json", "Butterfly_1.atlas", {"Fly"}, {}},
    {"Butterfly_2.json", "Butterfly_2.atlas", {"Fly"}, {}},
    {"Butterfly_3.json", "Butterfly_3.atlas", {"Fly"}, {}},
    {"phase_13.json", "phase_13.atlas", {"run"}, {}},
    {"rafter_boy2.json",
     "rafter_boy2.atlas",
     {"rafting_iblink", "go_on_any_blocker_for_jump", "jump_form_the_top_of_any_blocker"},
     {}},
};

TEST(Pack, TheGamesSkeletonsLoadPlayAndDraw) {
    const std::string pack = CAMPFIRE_TEST_PACK_DIR;
    // One file stands for the whole pack: if it is absent the test is skipped, but if it is there,
    // a missing file elsewhere in the pack is a failure.
    if (!std::filesystem::exists(pack + "/Girl_1.json")) GTEST_SKIP() << "no asset pack at " << pack;
    Director director;
    director.getFileUtils().setSearchPaths({pack});
    SkeletonDataCache::shared().clear();
    for (const PackSkeleton& p : kPack) {
        SCOPED_TRACE(p.json);
        // Installed before the node is created, so that it catches messages from loading as well
        // as from playing.
        test::LogCapture log;
        SkeletonNode* node = SkeletonNode::createWithFile(p.json, p.atlas);
        ASSERT_TRUE(node->hasSkeleton());
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        for (const char* bone : p.bones) EXPECT_TRUE(node->findBone(bone)) << bone;
        for (const char* name : p.animations) {
            SCOPED_TRACE(name);
            const SkeletonAnimation* a = node->getSkeletonData()->findAnimation(name);
            ASSERT_TRUE(a);
            EXPECT_GT(a->duration, 0);
            // Tracks are cleared and the setup pose restored before each animation, otherwise the
            // last pose of the previous one could carry over and hide a fault.
            node->clearTracks();
            node->setToSetupPose();
            ASSERT_TRUE(node->setAnimation(1, name, true));
            // 90 steps of 1/60 second play 1.5 seconds, so a shorter animation also passes through
            // its loop point.
            for (int i = 0; i < 90; ++i) {
                node->update(1.0f / 60);
                Rect box = node->boundingBox();
                // Checked after every step and fatal, so a NaN or infinite size stops the test at
                // the first bad frame instead of being repeated.
                ASSERT_TRUE(std::isfinite(box.size.width) && std::isfinite(box.size.height));
            }
            // Only the pose after the last step has to have some width; earlier frames need only
            // be finite.
            EXPECT_GT(node->boundingBox().size.width, 0);
            // A new renderer starts the count at zero, so each animation must draw a textured quad
            // of its own.
            CountingRenderer r;
            node->visit(r, AffineTransform::identity(), 255);
            EXPECT_GT(r.textured, 0);
        }
        // The earlier check covers loading; this one covers lines logged while the animations were
        // played and drawn.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
    // The local director is still alive while the cache and the pooled nodes are let go.
    SkeletonDataCache::shared().clear();
    AutoreleasePool::drain();
}

}  // namespace
}  // namespace cf
