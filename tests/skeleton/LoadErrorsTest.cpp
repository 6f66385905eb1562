// Bad skeleton and atlas files: each gives an empty node and one log line naming the file and the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SkeletonFixtures.h"
#include "runtime/scene/Director.h"
#include "runtime/skeleton/SkeletonDataCache.h"
#include "runtime/skeleton/SkeletonNode.h"

namespace cf {
namespace {

// Its only region is "img", which is why an attachment that asks for "nothere" fails even with
// this valid atlas.
const char* kGoodAtlas = "p.png\n  size: 64, 64\nimg\n  bounds: 0, 0, 8, 8\n";

// Pastes the pieces into the text unchecked, so each argument except the version must be a
// complete JSON value. That lets a case break one section while the others stay valid. The version
// goes between quotes, and the 4.x curve case passes its own to get the newer key layout.
std::string rig(const std::string& bones, const std::string& slots = "[]", const std::string& skins = "[]",
                const std::string& animations = "{}", const std::string& version = "3.8.99") {
    return R"({"skeleton": {"spine": ")" + version + R"("}, "bones": )" + bones + R"(, "slots": )" + slots +
           R"(, "skins": )" + skins + R"(, "animations": )" + animations + "}";
}

// The root comes first because a parent must be listed before its children, as one of the cases
// below shows.
const std::string kBones = R"([{"name": "root"}, {"name": "b", "parent": "root"}])";

// Empty text means the file is never written, so the case for a file without content has to use a
// single space instead.
struct BadCase {
    const char* what;
    std::string json;    // empty: no skeleton file at all
    std::string atlas;   // empty: no atlas file at all
    const char* reason;  // expected in the log line
};

// Each entry breaks one thing, so its reason can come from one cause. The truncated text is cut
// after 40 characters, inside the "bones" key. In the draw order case, slot s moves from 0 to 1
// while t stays at 1, so both claim place 1. A translate curve needs four numbers each for x and
// y, hence 8 expected against 4 given.
std::vector<BadCase> badCases() {
    return {
        {"missing skeleton file", "", kGoodAtlas, "cannot read the file"},
        {"missing atlas file", rig(kBones), "", "cannot read the file"},
        {"truncated JSON", rig(kBones).substr(0, 40), kGoodAtlas, "not valid JSON"},
        {"empty file", " ", kGoodAtlas, "not valid JSON"},
        {"top level not an object", "[1, 2]", kGoodAtlas, "top level is an array"},
        {"unknown parent bone", rig(R"([{"name": "root"}, {"name": "b", "parent": "ghost"}])"), kGoodAtlas,
         "bone 'b': unknown parent bone 'ghost'"},
        {"parent listed after its child", rig(R"([{"name": "b", "parent": "root"}, {"name": "root"}])"),
         kGoodAtlas, "unknown parent bone 'root'"},
        {"bone without a name", rig(R"([{"x": 1}])"), kGoodAtlas, "bone 0 has no name"},
        {"duplicate bone", rig(R"([{"name": "root"}, {"name": "root"}])"), kGoodAtlas, "listed twice"},
        {"slot naming a missing bone", rig(kBones, R"([{"name": "s", "bone": "ghost"}])"), kGoodAtlas,
         "slot 's': missing bone 'ghost'"},
        {"attachment naming a missing region",
         rig(kBones, R"([{"name": "s", "bone": "b"}])",
             R"([{"name": "default", "attachments": {"s": {"k": {"path": "nothere", "width": 1, "height": 1}}}}])"),
         kGoodAtlas, "region 'nothere' is not in the atlas"},
        {"skin naming a missing slot",
         rig(kBones, "[]", R"([{"name": "default", "attachments": {"ghost": {}}}])"), kGoodAtlas,
         "missing slot 'ghost'"},
        {"number given as text", rig(R"([{"name": "root", "x": "12"}])"), kGoodAtlas,
         "bone 'root': 'x' is a string, not a number"},
        {"bones not an array", rig(R"({"name": "root"})"), kGoodAtlas, "'bones' is an object"},
        {"bad colour", rig(kBones, R"([{"name": "s", "bone": "b", "color": "red"}])"), kGoodAtlas,
         "not an RRGGBB[AA] colour"},
        {"unknown transform mode", rig(R"([{"name": "root", "transform": "sideways"}])"), kGoodAtlas,
         "unknown transform mode 'sideways'"},
        {"animation keying a missing bone",
         rig(kBones, "[]", "[]", R"({"run": {"bones": {"ghost": {"rotate": []}}}})"), kGoodAtlas,
         "animation 'run': missing bone 'ghost'"},
        {"keys out of order",
         rig(kBones, "[]", "[]", R"({"run": {"bones": {"b": {"rotate": [{"time": 1}, {"time": 0.5}]}}}})"),
         kGoodAtlas, "keys are not in time order"},
        {"keys not an array", rig(kBones, "[]", "[]", R"({"run": {"bones": {"b": {"rotate": 5}}}})"),
         kGoodAtlas, "rotate is a number, not an array"},
        {"4.x curve too short",
         rig(kBones, "[]", "[]",
             R"({"run": {"bones": {"b": {"translate": [{"curve": [0.1, 0, 0.9, 1]}, {"time": 1}]}}}})",
             "4.1.02"),
         kGoodAtlas, "curve has 4 numbers, expected 8"},
        {"colliding draw order",
         rig(kBones, R"([{"name": "s", "bone": "b"}, {"name": "t", "bone": "b"}])", "[]",
             R"({"run": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 1}, {"slot": "t", "offset": 0}]}]}})"),
         kGoodAtlas, "draw order offsets collide"},
        {"malformed atlas", rig(kBones), "p.png\nimg\n  bounds: 0, 0, x, 8\n",
         "line 3: bad bounds of region img"},
        {"atlas without pages", rig(kBones), "\n\n", "no pages"},
    };
}

// Gives each test its own directory and an empty shared cache, so files and remembered failures
// cannot leak from one test into the next.
class LoadErrors : public ::testing::Test {
  protected:
    void SetUp() override {
        // This must be a writable array, since mkdtemp replaces the X characters in place with the
        // name it made.
        char pattern[] = "/tmp/cf-skeleton-bad-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
        // The tests pass bare file names, which are found only through this search path.
        director.getFileUtils().setSearchPaths({dir_});
        SkeletonDataCache::shared().clear();
    }
    void TearDown() override {
        // Cached data and pooled nodes are let go here, while the director member still exists; it
        // is destroyed only after TearDown returns.
        SkeletonDataCache::shared().clear();
        AutoreleasePool::drain();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a loader opens the file. Binary mode keeps the bytes as given.
        std::ofstream(std::filesystem::path(dir_) / name, std::ios::binary) << text;
    }

    Director director;
    std::string dir_;
};

TEST_F(LoadErrors, EveryBadFileGivesAnEmptyNodeAndSaysWhy) {
    int n = 0;
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.what);
        // Fresh names per case: the cache remembers files.
        std::string json = "bad" + std::to_string(n) + ".json", atlas = "bad" + std::to_string(n) + ".atlas";
        ++n;
        if (!c.json.empty()) write(json, c.json);
        if (!c.atlas.empty()) write(atlas, c.atlas);
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        test::LogCapture log;
        SkeletonNode* node = SkeletonNode::createWithFile(json, atlas);
        ASSERT_TRUE(node);
        EXPECT_FALSE(node->hasSkeleton());
        // The log must name the file at fault. Reasons starting with "line" come from the atlas
        // parser, as does "no pages", and a case without atlas text blames the missing atlas. A
        // region absent from a valid atlas is blamed on the skeleton that asked for it.
        const std::string& blamed =
            c.atlas.empty() || std::string(c.reason).find("line") == 0 || std::string(c.reason) == "no pages"
                ? atlas
                : json;
        EXPECT_TRUE(log.has({blamed.c_str(), c.reason}))
            << (log.lines.empty() ? "(no log)" : log.lines.back());
        // The node is usable all the same.
        node->setAnimation(0, "run", true);
        // Playing and updating a node without a skeleton must do no harm, and its box must stay at
        // zero size.
        node->update(0.1f);
        EXPECT_EQ(node->boundingBox().size, Size());
    }
}

TEST_F(LoadErrors, AFileIsReportedOnceAndTheGoodPartsStillLoad) {
    write("bad.json", "{");
    write("good.atlas", kGoodAtlas);
    write("good.json", rig(kBones));
    test::LogCapture log;
    SkeletonNode::createWithFile("bad.json", "good.atlas");
    SkeletonNode::createWithFile("bad.json", "good.atlas");
    // Two loads of the same broken file must leave one line naming it, so the failure itself has
    // to be remembered. The count looks at the file name, not at the wording.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("bad.json") != std::string::npos; }),
              1);
    // The atlas was already requested together with the broken skeleton, and that failure must not
    // spoil it for a good one.
    EXPECT_TRUE(SkeletonNode::createWithFile("good.json", "good.atlas")->hasSkeleton());
}

TEST_F(LoadErrors, WhatCannotBePlayedFaithfullyIsLoggedButLoads) {
    write("a.atlas", kGoodAtlas);
    // The slot's setup attachment is the mesh "m", and the only animation key is an ik key at 3
    // seconds, so both unsupported features affect something that can be checked.
    write("c.json",
          R"({"bones": [{"name": "root"}], "ik": [{"name": "leg", "bones": ["root"], "target": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
        "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [], "vertices": []},
                                                              "p": {"type": "point"}, "c": {"type": "clipping"}}}}],
        "animations": {"x": {"ik": {"leg": [{"time": 3}]}}}})");
    test::LogCapture log;
    SkeletonNode* node = SkeletonNode::createWithFile("c.json", "a.atlas");
    ASSERT_TRUE(node->hasSkeleton());
    EXPECT_TRUE(log.has({"c.json", "'ik' constraints are not applied"}));
    EXPECT_TRUE(log.has({"c.json", "mesh attachments are not drawn"}));
    // The ik key still counts towards the length of the animation although the constraint is not
    // applied.
    EXPECT_FLOAT_EQ(node->getSkeletonData()->findAnimation("x")->duration, 3);
    // The slot names a mesh, which is not drawn, so it is left with no attachment.
    EXPECT_FALSE(node->findSlot("s")->getAttachment());
}

// A plain TEST without the fixture, so no Director is constructed. The suite needs its own name
// because googletest does not allow TEST and TEST_F to share one.
TEST(LoadErrorsNoDirector, CreatingWithoutADirectorGivesAnEmptyNode) {
    test::LogCapture log;
    SkeletonNode* node = SkeletonNode::createWithFile("x.json", "x.atlas");
    EXPECT_FALSE(node->hasSkeleton());
    EXPECT_TRUE(log.has({"x.json", "no director"}));
    // There is no TearDown here, so the test empties the pool itself.
    AutoreleasePool::drain();
}

}  // namespace
}  // namespace cf
