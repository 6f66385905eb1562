// SkeletonNode: loading through the director, drawing, bounds, time scale, dumps and images in slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SkeletonFixtures.h"
#include "runtime/base/Ref.h"
#include "runtime/render/Image.h"
#include "runtime/render/Renderer.h"
#include "runtime/scene/Director.h"
#include "runtime/skeleton/SkeletonDataCache.h"
#include "runtime/skeleton/SkeletonNode.h"

namespace cf {
namespace {

constexpr float kEps = 1e-3f;

class RecordingRenderer : public Renderer {
  public:
    std::vector<QuadDraw> quads;
    void drawQuad(const QuadDraw& q) override { quads.push_back(q); }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void setColorMask(ColorMask m) override { mask_ = m; }
    ColorMask getColorMask() const override { return mask_; }

  private:
    ColorMask mask_;
};

// A director whose asset path is a fresh folder holding the fixture files; page images are put straight
// into its texture cache.
class NodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cf-skeleton-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
        director.getFileUtils().setSearchPaths({dir_});
        addTexture("rig.png", 256, 128);
        write("rig.json", test::kRig38);
        write("rig.atlas", test::kAtlas);
        SkeletonDataCache::shared().clear();
    }
    void TearDown() override {
        SkeletonDataCache::shared().clear();
        AutoreleasePool::drain();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(std::filesystem::path(dir_) / name, std::ios::binary) << text;
    }
    void addTexture(const std::string& name, int w, int h) {
        director.getTextureCache().addTexture(name, Texture::createEmpty(w, h, name));
    }
    SkeletonNode* rig() {
        SkeletonNode* node = SkeletonNode::createWithFile("rig.json", "rig.atlas");
        EXPECT_TRUE(node->hasSkeleton());
        return node;
    }

    Director director;
    std::string dir_;
};

TEST_F(NodeTest, NodesOfTheSameFilesShareTheirData) {
    SkeletonNode* a = rig();
    SkeletonNode* b = rig();
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_NE(a->getSkeleton(), b->getSkeleton());
    EXPECT_EQ(SkeletonDataCache::shared().size(), 1u);
    // The region's page is the texture cache's picture.
    const auto* torso = static_cast<const RegionAttachment*>(a->findSlot("torso")->getAttachment().get());
    EXPECT_EQ(torso->getRegion()->page->texture.get(), director.getTextureCache().find("rig.png"));
}

TEST_F(NodeTest, FilesOfTheSameNameElsewhereAreLoadedAfresh) {
    const SkeletonData* first = rig()->getSkeletonData();
    // Another folder with a rig.json of its own (one bone more) searched first.
    std::string other = dir_ + "/other";
    std::filesystem::create_directory(other);
    std::string json = test::kRig38;
    json.replace(json.find(R"({"name": "root"})"), 16, R"({"name": "root"}, {"name": "extra"})");
    std::ofstream(other + "/rig.json") << json;
    director.getFileUtils().setSearchPaths({other, dir_});
    SkeletonNode* again = rig();
    EXPECT_NE(again->getSkeletonData(), first);
    EXPECT_TRUE(again->findBone("extra"));
    EXPECT_EQ(SkeletonDataCache::shared().size(), 2u);
}

TEST_F(NodeTest, DrawsRegionsInSlotOrderWithSlotAndNodeColour) {
    SkeletonNode* node = rig();
    node->setPosition(100, 50);
    node->setScale(2);
    node->setOpacity(128);
    node->setColor({255, 0, 255});
    RecordingRenderer r;
    node->visit(r, AffineTransform::identity(), 255);
    ASSERT_EQ(r.quads.size(), 2u) << "the glove slot shows nothing";
    const QuadDraw& torso = r.quads[0];
    EXPECT_EQ(torso.texture, director.getTextureCache().find("rig.png"));
    // Slot colour (1, 0.5, 0, 0.5) x node colour (1, 0, 1) x opacity 0.5, premultiplied.
    EXPECT_EQ(torso.color, (Color4B{64, 0, 0, 64}));
    EXPECT_EQ(torso.blend, (BlendFunc{ONE, ONE_MINUS_SRC_ALPHA}));
    // Torso corners in the node: BL (20, 0), BR (20, 40), TL (0, 0), TR (0, 40); then x2 and moved.
    const Vec2 pos[4] = {{140, 50}, {140, 130}, {100, 50}, {100, 130}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(torso.v[i].pos.x, pos[i].x, kEps) << i;
        EXPECT_NEAR(torso.v[i].pos.y, pos[i].y, kEps) << i;
    }
    EXPECT_NEAR(torso.v[0].uv.x, 0, kEps);
    EXPECT_NEAR(torso.v[0].uv.y, 20.0f / 128, kEps);
    EXPECT_NEAR(torso.v[3].uv.x, 40.0f / 256, kEps);
    EXPECT_NEAR(torso.v[3].uv.y, 0, kEps);
    EXPECT_EQ(r.quads[1].color, (Color4B{128, 0, 128, 128}));

    // An animated draw order changes the order of the quads.
    node->setAnimation(0, "order", false);
    node->update(0.5f);
    r.quads.clear();
    node->visit(r, AffineTransform::identity(), 255);
    ASSERT_EQ(r.quads.size(), 2u);
    EXPECT_EQ(r.quads[1].color, (Color4B{64, 0, 0, 64})) << "the torso now draws last";

    node->setDebugBonesEnabled(true);
    r.quads.clear();
    node->visit(r, AffineTransform::identity(), 255);
    EXPECT_EQ(r.quads.size(), 2u + 2 * 4) << "a bar and a joint per bone";
    EXPECT_FALSE(r.quads.back().texture);
}

TEST_F(NodeTest, BoundingBoxFollowsThePoseInTheParentSpace) {
    SkeletonNode* node = rig();
    node->setPosition(100, 50);
    node->setScale(2);
    // Setup pose: torso spans (0, 0)-(20, 40), sleeve (26, 67)-(36, 72).
    Rect local = node->localBounds();
    EXPECT_NEAR(local.getMinX(), 0, kEps);
    EXPECT_NEAR(local.getMinY(), 0, kEps);
    EXPECT_NEAR(local.getMaxX(), 36, kEps);
    EXPECT_NEAR(local.getMaxY(), 72, kEps);
    Rect box = node->boundingBox();
    EXPECT_NEAR(box.getMinX(), 100, kEps);
    EXPECT_NEAR(box.getMaxX(), 172, kEps);
    EXPECT_NEAR(box.getMaxY(), 194, kEps);

    // Posed: the body turned to 135 degrees, the sleeve hidden. The 40 x 20 torso at 45 degrees off the
    // axes reaches (20 + 10) x 0.7071 from its centre (10, 20) in x and in y.
    node->setAttachment("sleeve", "");
    node->setAnimation(0, "lin", false);
    node->update(0.5f);
    const float reach = 30 * std::sqrt(0.5f);
    box = node->boundingBox();
    EXPECT_NEAR(box.getMinX(), 100 + 2 * (10 - reach), kEps);
    EXPECT_NEAR(box.getMinY(), 50 + 2 * (20 - reach), kEps);
    EXPECT_NEAR(box.size.width, 4 * reach, kEps);
    EXPECT_NEAR(box.size.height, 4 * reach, kEps);

    // A transparent slot does not count; with nothing shown the box is empty, at the node's position.
    node->findSlot("torso")->color.a = 0;
    box = node->boundingBox();
    EXPECT_EQ(box, Rect(100, 50, 0, 0));
    // Node opacity does not matter (hidden or faded nodes keep their box).
    node->findSlot("torso")->color.a = 1;
    node->setOpacity(0);
    EXPECT_GT(node->boundingBox().size.width, 0);
}

TEST_F(NodeTest, TimeScaleTracksAndDump) {
    SkeletonNode* node = rig();
    node->setTimeScale(0.5f);
    EXPECT_TRUE(node->setAnimation(1, "lin", true));
    node->update(1);
    ASSERT_TRUE(node->getCurrent(1));
    EXPECT_FLOAT_EQ(node->getCurrent(1)->getTrackTime(), 0.5f);
    EXPECT_FALSE(node->getCurrent(0));
    EXPECT_NEAR(node->findBone("body")->getRotation(), 90 + 45, kEps);

    Json dump = node->dump();
    const Json* tracks = dump.find("tracks");
    ASSERT_TRUE(tracks);
    EXPECT_EQ(tracks->dump(), R"([null,"lin"])");

    {
        test::LogCapture log;
        EXPECT_FALSE(node->setAnimation(1, "fly", true));
        EXPECT_TRUE(log.has({"rig.json", "fly"}));
    }
    EXPECT_EQ(node->getCurrent(1)->getAnimationName(), "lin");

    node->addAnimation(1, "step", false, 0);
    node->clearTrack(1);
    EXPECT_EQ(node->dump().find("tracks")->dump(), "[null,null]");
    node->setToSetupPose();
    EXPECT_NEAR(node->findBone("body")->getRotation(), 90, kEps);
    EXPECT_NEAR(node->findBone("body")->getWorldX(), 10, kEps);
}

TEST_F(NodeTest, DrawBeforeTheFirstUpdateShowsFrameZero) {
    SkeletonNode* node = rig();
    node->setAnimation(0, "fade", false);
    // Not updated yet: the setup pose, the sleeve shown.
    EXPECT_TRUE(node->findSlot("sleeve")->getAttachment());
    RecordingRenderer r;
    node->visit(r, AffineTransform::identity(), 255);
    EXPECT_EQ(r.quads.size(), 1u) << "frame 0 of fade hides the sleeve";
}

TEST_F(NodeTest, ImageFilesInSlots) {
    addTexture("patch.png", 30, 10);
    SkeletonNode* node = rig();
    ASSERT_TRUE(node->setTexture("patch.png", "torso"));
    const auto* patch = static_cast<const RegionAttachment*>(node->findSlot("torso")->getAttachment().get());
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->getName(), "torso");
    EXPECT_FLOAT_EQ(patch->width, 30);
    EXPECT_FLOAT_EQ(patch->scaleX, 0.7f);
    // Centred on the old attachment's place, 0.7 of the picture's pixel size.
    const float expected[8] = {-10.5f, -3.5f, -10.5f, 3.5f, 10.5f, 3.5f, 10.5f, -3.5f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(patch->getOffsets()[i], expected[i], kEps) << i;
    EXPECT_FLOAT_EQ(patch->getUVs()[RegionAttachment::TR], 1);
    RecordingRenderer r;
    node->visit(r, AffineTransform::identity(), 255);
    EXPECT_EQ(r.quads[0].texture, director.getTextureCache().find("patch.png"));

    // The pupil variant: scale 0.9, moved by whole pixels (2.7 -> 2) inside the picture.
    ASSERT_TRUE(node->EyeRotation_setTexture("patch.png", "sleeve", 2.7f, 1));
    const auto* pupil = static_cast<const RegionAttachment*>(node->findSlot("sleeve")->getAttachment().get());
    EXPECT_FLOAT_EQ(pupil->rotation, 90) << "placed like the sleeve it replaces";
    EXPECT_FLOAT_EQ(pupil->x, 10);
    // Unrotated corners would be x (-15 + 2) x 0.9 .. (15 + 2) x 0.9 and y (-5 + 1) x 0.9 .. (5 + 1) x 0.9;
    // turned 90 and moved by x 10: BL = (10 + 3.6, -11.7).
    EXPECT_NEAR(pupil->getOffsets()[RegionAttachment::BL], 13.6f, kEps);
    EXPECT_NEAR(pupil->getOffsets()[RegionAttachment::BL + 1], -11.7f, kEps);

    test::LogCapture log;  // the missing picture's log line stays out of the output
    EXPECT_FALSE(node->setTexture("patch.png", "glove")) << "the slot shows no region now";
    EXPECT_FALSE(node->setTexture("patch.png", "no slot"));
    EXPECT_FALSE(node->setTexture("missing.png", "torso"));
    EXPECT_EQ(node->findSlot("torso")->getAttachment().get(), patch) << "failures change nothing";
    EXPECT_FALSE(node->findSlot("glove")->getAttachment());
    // The setup pose brings the file's attachment back.
    node->setSlotsToSetupPose();
    EXPECT_EQ(node->findSlot("torso")->getAttachment()->getName(), "torso");
    EXPECT_FLOAT_EQ(
        static_cast<const RegionAttachment*>(node->findSlot("torso")->getAttachment().get())->width, 40);
}

TEST_F(NodeTest, PremultipliedPagesAreNotPremultipliedTwice) {
    // Half-transparent red stored premultiplied is (128, 0, 0, 128); drawn as is, not as (64, 0, 0, 128).
    Image image;
    image.width = 2;
    image.height = 1;
    image.rgba = {128, 0, 0, 128, 255, 255, 255, 255};
    ASSERT_TRUE(image.savePng(dir_ + "/pma.png"));
    write("pma.atlas", "pma.png\n  size: 2, 1\n  pma: true\nr\n  bounds: 0, 0, 2, 1\n");
    write("pma.json",
          R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "r"}],
        "skins": [{"name": "default", "attachments": {"s": {"r": {"width": 2, "height": 1}}}}]})");
    SkeletonNode* node = SkeletonNode::createWithFile("pma.json", "pma.atlas");
    ASSERT_TRUE(node->hasSkeleton());
    const auto* r = static_cast<const RegionAttachment*>(node->findSlot("s")->getAttachment().get());
    const Texture* t = r->getRegion()->page->texture.get();
    ASSERT_TRUE(t);
    const uint8_t* px = t->pixels();
    EXPECT_NEAR(px[0], 128, 1);
    EXPECT_EQ(px[3], 128);
    EXPECT_EQ(px[4], 255);
}

TEST_F(NodeTest, AnEmptyNodeDoesNothing) {
    test::LogCapture log;
    SkeletonNode* node = SkeletonNode::createWithFile("absent.json", "rig.atlas");
    EXPECT_FALSE(node->hasSkeleton());
    node->setPosition(7, 8);
    EXPECT_FALSE(node->setAnimation(0, "lin", true));
    EXPECT_FALSE(node->addAnimation(0, "lin", true));
    EXPECT_FALSE(node->getCurrent(0));
    EXPECT_FALSE(node->findBone("root"));
    EXPECT_FALSE(node->setAttachment("torso", "torso"));
    EXPECT_FALSE(node->setTexture("rig.png", "torso"));
    node->clearTracks();
    node->setToSetupPose();
    node->update(1);
    RecordingRenderer r;
    node->setDebugBonesEnabled(true);
    node->visit(r, AffineTransform::identity(), 255);
    EXPECT_TRUE(r.quads.empty());
    EXPECT_EQ(node->boundingBox(), Rect(7, 8, 0, 0));
    EXPECT_EQ(node->dump().find("tracks")->dump(), "[]");
}

}  // namespace
}  // namespace cf
