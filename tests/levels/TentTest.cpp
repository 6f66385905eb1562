// Level 1, the tent: the quiet first seconds, the colour popup, handles dropped short and grabbed again, the
// grab on touch began only, the hammer's touch lock, the painting cheers, the settings panel on every touch
// end, the girl's moods, the completion with its pictures and the progress it stores; and children playing
// the level from the title screen to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/Common_Bg_campView.h"
#include "game/components/HintAnimation.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Phase1_makeTentView.h"
#include "game/menus/level_screen.h"
#include "runtime/render/CpuRenderer.h"
#include "runtime/render/Image.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/Screenshot.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/levels/LevelSession.h"
#include "tests/levels/TentChild.h"

using levels_test::LevelSession;
using levels_test::TentChild;
using levels_test::worldCentre;
using Level = Phase1_makeTentView;

namespace {

const std::set<std::string> kWellDone = {"weldone .mp3", "amazing .mp3", "that's great .mp3", "nice 1 .mp3"};
const std::set<std::string> kPaintingCheers = {"good color.mp3", "weldone .mp3", "amazing .mp3",
                                               "that's great .mp3", "nice 1 .mp3"};

int storedProgress(LevelSession& s) {
    return s.app().store().getInteger(stored_key::kLevelNoSeq);
}

std::string girlAnimation(Level* level) {
    cf::TrackEntry* entry = level->girl->getCurrent(1);
    return entry ? entry->getAnimationName() : "";
}

/// What plays on the girl's track and what is queued after it.
std::vector<std::string> girlQueue(Level* level) {
    std::vector<std::string> names;
    for (cf::TrackEntry* e = level->girl->getCurrent(1); e; e = e->getNext())
        names.push_back(e->getAnimationName());
    return names;
}

/// The effect files played since `from` that belong to `names`.
size_t countOf(LevelSession& s, const std::set<std::string>& names, size_t from) {
    size_t n = 0;
    for (const std::string& f : s.effects(from)) n += names.count(f);
    return n;
}

cf::Image loadPicture(const std::string& path) {
    cf::Image image;
    std::string bytes, error;
    if (cf::readFileBytes(path, bytes)) cf::Image::decode(bytes, image, error);
    return image;
}

cf::Color4B pixelOf(const cf::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

/// How many opaque pixels of the picture are within `tol` of `colour`.
int pixelsLike(const cf::Image& image, cf::Color3B colour, int tol = 12) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const cf::Color4B c = pixelOf(image, x, y);
            if (c.a == 255 && std::abs(c.r - colour.r) <= tol && std::abs(c.g - colour.g) <= tol &&
                std::abs(c.b - colour.b) <= tol)
                ++n;
        }
    return n;
}

class Tent : public ::testing::Test {
  protected:
    Level* open() {
        level = s.open<Level>();
        return level;
    }
    /// Opens the level and plays it up to the open cloth panel.
    Level* openAtTheClothPanel(int colour = 2) {
        open();
        EXPECT_TRUE(child.chooseColour(colour));
        EXPECT_TRUE(child.unroll());
        return level;
    }

    LevelSession s{"tent"};
    TentChild child{s};
    Level* level = nullptr;
};

TEST_F(Tent, TheFirstFiveSecondsOnlyTheTreeAnswers) {
    const size_t from = s.mark();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(level->step, Level::kWaitingStep);
    EXPECT_EQ(s.state().set_bg1, level->campBackdrop);
    EXPECT_EQ(s.state().btn_setting_panel1, level->settingPanel());
    EXPECT_EQ(level->getChildren().front(), level->campBackdrop);
    EXPECT_EQ(girlAnimation(level), "Ideal");
    EXPECT_FLOAT_EQ(level->girl->getTimeScale(), 0.5f);
    s.driver().wait(0.2);
    EXPECT_EQ(
        s.effects(from),
        (std::vector<std::string>{"hey kids are on summer camp let's help them to built the tent.mp3"}));

    // Taps where the popup's tents and the tent will be, a drag across the middle: nothing.
    for (cf::Vec2 p : {cf::Vec2{212, 380}, cf::Vec2{412, 380}, cf::Vec2{340, 320}, cf::Vec2{512, 250}})
        child.tapAt(p);
    child.dragFinger({200, 300}, {800, 400});
    EXPECT_EQ(level->step, Level::kWaitingStep);
    EXPECT_EQ(level->colourPopup, nullptr);
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", from), 0u);
    // The tree still shakes.
    child.tapAt(worldCentre(level->campBackdrop->tree));
    EXPECT_EQ(s.count("effect.play", "object tap.mp3", from), 1u);

    s.driver().wait(4.5);  // 5.0 s after the start
    ASSERT_NE(level->colourPopup, nullptr);
    EXPECT_EQ(level->step, 0);
    EXPECT_FALSE(level->campBackdrop->isTouchEnabled());
    EXPECT_FALSE(level->settingPanel()->panelMenu->isTouchEnabled());
    s.driver().wait(0.2);
    EXPECT_EQ(s.count("effect.play", "choose the tent color .mp3", from), 1u);
    // Each prompt first stops the one before it.
    double welcomeId = 0, stopped = 0;
    for (const auto& e : s.events(from)) {
        if (e.type == "effect.play" && e.file.rfind("hey kids", 0) == 0) welcomeId = e.id;
        if (e.type == "effect.stop") stopped = e.id;
    }
    EXPECT_GT(welcomeId, 0);
    EXPECT_EQ(stopped, welcomeId);
}

TEST_F(Tent, TheChosenColourNamesEveryTentPicture) {
    open();
    const size_t from = s.mark();
    ASSERT_TRUE(child.chooseColour(3));
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", from), 1u);
    EXPECT_TRUE(level->campBackdrop->isTouchEnabled());
    EXPECT_TRUE(level->settingPanel()->panelMenu->isTouchEnabled());
    s.driver().wait(1.1);
    EXPECT_FLOAT_EQ(level->colourPopup->getScale(), 0);
    ASSERT_NE(level->rolledTent, nullptr);
    EXPECT_EQ(level->rolledTent->getTexture()->getName(), "p1_cl3_tent_1.png");
    EXPECT_EQ(level->standingTent->getTexture()->getName(), "p1_cl3_make_tent_1.png");
    EXPECT_EQ(level->closedBedding->getTexture()->getName(), "p1_matteress_close_color_3.png");
    EXPECT_EQ(s.count("effect.play", "unfold the tent .mp3", from), 1u);
    EXPECT_EQ(level->tentTarget->getPosition(), cf::Vec2(340, 320));
    ASSERT_TRUE(child.unroll());
    EXPECT_EQ(level->rolledTent->getTexture()->getName(), "p1_cl3_tent_3.png");
    EXPECT_EQ(s.count("effect.play", "tap on the tent.mp3", from), 1u);
}

TEST_F(Tent, ADroppedHandleFliesBackAndTheRingWaitsForTheNextGrab) {
    openAtTheClothPanel();
    ASSERT_TRUE(child.dropHandleShort(0));
    EXPECT_EQ(level->step, Level::kFirstHandleStep);
    EXPECT_EQ(level->hints->ring0->getOpacity(), 0);  // parked
    // A finger that starts beside the handle and slides over it does not pick it up.
    const cf::Vec2 handle = worldCentre(level->handles[0]);
    child.dragFinger(handle + cf::Vec2(120, 0), handle + cf::Vec2(0, 0));
    EXPECT_EQ(level->step, Level::kFirstHandleStep);
    EXPECT_EQ(level->handles[0]->getPosition(), cf::Vec2(112, 384));
    // Grabbed again: the ring shows the corner, and this time the handle gets there.
    s.driver().down(1, handle.x, handle.y);
    s.driver().wait(0.2);
    EXPECT_EQ(level->step, Level::kFirstHandleStep + 1);
    EXPECT_EQ(level->hints->ring0->getPosition(), cf::Vec2(262, 192));
    s.driver().up(1, handle.x, handle.y);
    s.driver().step();
    ASSERT_TRUE(child.placeHandle(0));
    EXPECT_EQ(level->step, 6);
}

TEST_F(Tent, PlacedHandlesCheerAndTheFourthAsksForTheNails) {
    openAtTheClothPanel();
    for (int k = 0; k < 3; ++k) {
        const size_t from = s.mark();
        ASSERT_TRUE(child.placeHandle(k)) << k;
        s.driver().wait(2.7);
        EXPECT_EQ(countOf(s, kWellDone, from), 1u) << k;
        EXPECT_EQ(s.count("effect.play", "handle drag.mp3", from), 1u) << k;
        EXPECT_FLOAT_EQ(level->folds[k]->getScaleX(), 1.0f) << k;
    }
    const size_t from = s.mark();
    ASSERT_TRUE(child.placeHandle(3));
    s.driver().wait(2.8);
    EXPECT_EQ(countOf(s, kWellDone, from), 0u);
    EXPECT_EQ(s.count("effect.play", "put the nails on the ground .mp3", from), 1u);
    // The targets went to the nail spots; nail 1 waits on the left.
    EXPECT_EQ(level->cornerTargets[0]->getPosition(), cf::Vec2(202, 152));
    EXPECT_EQ(level->nails[0]->getPosition(), cf::Vec2(112, 384));
}

TEST_F(Tent, AStrikeLocksTouchesForTwoAndAHalfSecondsAndSinksTheNail) {
    openAtTheClothPanel();
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(child.placeHandle(k));
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(child.placeNail(k));
    ASSERT_TRUE(child.waitUntil([&] { return level->hammer->getPosition() == cf::Vec2(112, 284); }, 1));
    // The finger brings the hammer down onto nail 1, one move a step, until the strike.
    cf::Vec2 finger = worldCentre(level->hammer);
    const cf::Vec2 nail = worldCentre(level->nails[0]) - cf::Vec2(0, 10);
    s.driver().down(1, finger.x, finger.y);
    s.driver().step();
    for (int i = 0; i < 60 && level->step == 21; ++i) {
        finger = finger + (nail - finger) * 0.1f;
        s.driver().move(1, finger.x, finger.y);
        s.driver().step();
    }
    ASSERT_EQ(level->step, 22);
    EXPECT_FALSE(level->isTouchEnabled());
    s.driver().up(1, finger.x, finger.y);
    EXPECT_EQ(level->nails[0]->getTexture()->getName(), "p1_nail_1.png");
    s.driver().wait(1.75);
    EXPECT_EQ(level->nails[0]->getTexture()->getName(), "p1_nail_2.png");
    // Still locked: a grab of the hammer now does nothing.
    const size_t from = s.mark();
    child.tapAt(worldCentre(level->hammer));
    EXPECT_EQ(level->step, 22);
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", from), 0u);
    s.driver().wait(0.7);  // 2.5 s after the strike
    EXPECT_TRUE(level->isTouchEnabled());
    ASSERT_TRUE(child.strikeNail(1));
    EXPECT_EQ(level->step, 24);
}

TEST_F(Tent, EveryTouchEndShowsTheSettingsPanelAgain) {
    openAtTheClothPanel();
    SettingPanel* panel = level->settingPanel();
    // Dragging the handle hides the panel; the drop shows it.
    const cf::Vec2 handle = worldCentre(level->handles[0]);
    ASSERT_TRUE(child.waitUntil([&] { return level->handles[0]->getPosition() == cf::Vec2(112, 384); }, 1));
    s.driver().down(1, handle.x, handle.y);
    s.driver().step();
    s.driver().move(1, handle.x + 30, handle.y);
    s.driver().step();
    EXPECT_FALSE(panel->settingItem->isVisible());
    s.driver().up(1, handle.x + 30, handle.y);
    s.driver().step();
    EXPECT_TRUE(panel->settingItem->isVisible());
    // Any touch end, wherever it is.
    panel->SettingPenalHide();
    child.tapAt({600, 700});
    EXPECT_TRUE(panel->settingItem->isVisible());
}

TEST_F(Tent, TheGirlTurnsSadWhenNobodyTouchesAndWakesUpOnATouch) {
    open();
    s.driver().wait(7.4);
    EXPECT_TRUE(level->isScheduled(&Level::girlRandomAnimation));
    EXPECT_FALSE(level->isScheduled(&Level::girlSadAnimation));
    s.driver().wait(0.2);  // 15 ticks: 7.5 s
    EXPECT_FALSE(level->isScheduled(&Level::girlRandomAnimation));
    EXPECT_TRUE(level->isScheduled(&Level::girlSadAnimation));
    // Queued after what she still plays (each entry waits for the end of the one before).
    s.driver().wait(0.2);
    const std::vector<std::string> queue = girlQueue(level);
    const std::string variant = level->sadVariant == 1 ? "Ideal_Sad" : "Ideal_Sad2";
    EXPECT_EQ(queue.back(), variant);
    s.driver().wait(
        3.0);  // the sad timer: the sad look, then (the girl still sad but no longer at 7.5 s) no loop
    EXPECT_EQ(girlQueue(level).back(), variant + "_EB");

    child.tapAt({600, 700});
    EXPECT_EQ(level->idleTicks, 0);
    EXPECT_FALSE(level->isScheduled(&Level::girlSadAnimation));
    EXPECT_TRUE(level->isScheduled(&Level::girlRandomAnimation));
    EXPECT_EQ(girlQueue(level), (std::vector<std::string>{"Ideal"}));
}

TEST_F(Tent, EachStrokeAcrossTheFlagCheersOnceAndStrokesOutsidePaintUnseen) {
    open();
    ASSERT_TRUE(child.playToThePaintingPanel(1));
    ASSERT_TRUE(level->paintingOn);
    size_t from = s.mark();
    ASSERT_TRUE(child.pickBrush(2));
    s.driver().wait(0.7);
    const size_t firstPrompt = s.count("effect.play", "choose your favorite color.mp3", from) +
                               s.count("effect.play", "good color.mp3", from);
    EXPECT_EQ(firstPrompt, 1u);
    EXPECT_EQ(s.count("effect.play", "color touch tap.mp3", from), 1u);

    // Two strokes across the flag: a cheer each, 0.6 s after the stroke reaches the flag.
    for (float dy : {-20.0f, 20.0f}) {
        from = s.mark();
        child.paintAcrossFlag(dy);
        s.driver().wait(0.7);
        EXPECT_EQ(countOf(s, kPaintingCheers, from), 1u) << dy;
    }
    // A second brush tap owes no prompt any more.
    from = s.mark();
    ASSERT_TRUE(child.pickBrush(4));
    s.driver().wait(0.7);
    EXPECT_EQ(s.count("effect.play", "choose your favorite color.mp3", from) +
                  s.count("effect.play", "good color.mp3", from),
              0u);

    // A stroke along the strip of the painting texture above the flag's box: no cheer, but paint.
    const cf::Rect flag = level->flagOutline->getBoundingBox();
    cf::RenderTexture* paint = level->paintingTexture;
    const cf::Rect texture = paint->getBoundingBox();
    const float y = (flag.getMaxY() + texture.getMaxY()) / 2;
    ASSERT_GT(texture.getMaxY(), flag.getMaxY() + 2);
    from = s.mark();
    child.dragFinger({texture.getMinX() + 40, y}, {texture.getMaxX() - 40, y});
    s.driver().wait(0.7);
    EXPECT_EQ(countOf(s, kPaintingCheers, from), 0u);
    const cf::Texture* t = paint->getTexture();
    const int row = static_cast<int>(y - texture.getMinY());
    const uint8_t* px = t->pixels() + (static_cast<size_t>(row) * t->getWidth() + t->getWidth() / 2) * 4;
    EXPECT_GT(px[3], 200) << "the stroke is in the painting texture";
    // ... and hidden by the panel on screen.
    const cf::Image screen = cf::renderScreen(s.director());
    const cf::Color4B seen = pixelOf(screen, 512, 767 - static_cast<int>(y));
    const cf::Color3B blue = Level::brushColours()[3];
    EXPECT_GT(std::abs(seen.r - blue.r) + std::abs(seen.g - blue.g) + std::abs(seen.b - blue.b), 60)
        << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
}

TEST_F(Tent, CompletionNeverLowersTheStoredProgress) {
    struct Case {
        int before;
        int after;
    } cases[] = {{1, 2}, {2, 2}, {7, 7}};
    for (const Case& c : cases) {
        LevelSession run("tent-progress");
        TentChild kid(run);
        run.launch(0.1);
        run.app().store().setInteger(stored_key::kLevelNoSeq, c.before);
        run.director().replaceScene(Level::scene());
        run.driver().step();
        ASSERT_TRUE(kid.playToThePaintingPanel(4)) << c.before;
        const size_t from = run.mark();
        ASSERT_TRUE(kid.pressDone());
        EXPECT_EQ(run.app().store().getInteger(stored_key::kLevelNoSeq), c.after) << c.before;
        for (double v : run.stored(stored_key::kLevelNoSeq, from)) EXPECT_GE(v, c.before);
        EXPECT_GE(run.count("store.flush", "", from), 1u);
        // Level selection comes 5 s later, with nothing pressed.
        run.driver().wait(4.9);
        EXPECT_NE(run.layer<Level>(), nullptr);
        run.driver().wait(0.2);
        EXPECT_NE(run.layer<level_screen>(), nullptr) << c.before;
    }
}

TEST_F(Tent, TheBackKeyLeavesAtOnce) {
    openAtTheClothPanel();
    const size_t from = s.mark();
    s.driver().back();
    s.driver().step();
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(s.count("effects.stopAll", "", from), 1u);
}

// ---- children playing the level from the title screen

/// The flag picture: the child's colours inside the flag, nothing outside.
void expectPaintedFlag(const cf::Image& flag, const std::vector<cf::Color3B>& colours) {
    ASSERT_FALSE(flag.empty());
    EXPECT_EQ(flag.width, 360);
    EXPECT_EQ(flag.height, 180);
    for (auto [x, y] :
         {std::pair{1, 1}, {flag.width - 2, 1}, {1, flag.height - 2}, {flag.width - 2, flag.height - 2}})
        EXPECT_EQ(pixelOf(flag, x, y).a, 0) << x << "," << y;
    for (const cf::Color3B& c : colours) EXPECT_GT(pixelsLike(flag, c), 500) << int(c.r) << "," << int(c.g);
    // Unpainted cloth inside the outline stays white.
    EXPECT_GT(pixelsLike(flag, {255, 255, 255}, 3), 1000);
}

TEST(TentChildren, PitchesTheTentAndFliesTheFlagItPainted) {
    LevelSession s("tent-child");
    s.playFromTitle(1);
    TentChild child(s);
    Level* level = child.level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "Phase1_makeTentView"}));
    child.screenshotPrefix = "level1-";
    ASSERT_TRUE(child.playToThePaintingPanel(2));
    ASSERT_TRUE(child.pickBrush(2));
    child.paintAcrossFlag(-30);
    child.paintAcrossFlag(-10);
    ASSERT_TRUE(child.pickBrush(4));
    child.paintAcrossFlag(20);
    child.paintAcrossFlag(40);
    s.screenshot("level1-painted.png");
    ASSERT_TRUE(child.pressDone());
    s.driver().wait(1.0);
    s.screenshot("level1-complete.png");

    const std::vector<cf::Color3B> painted{Level::brushColours()[1], Level::brushColours()[3]};
    expectPaintedFlag(loadPicture(s.director().getFileUtils().writableFile("Photo_click_0.png")), painted);
    const cf::Image capture = loadPicture(s.director().getFileUtils().writableFile(Level::kCaptureFile));
    EXPECT_EQ(capture.width, 1024);
    EXPECT_EQ(s.count("file.written", "Image_Save1.png"), 1u);
    EXPECT_EQ(s.count("file.written", "Photo_click_0.png"), 1u);
    // The cut flag flies on the tent.
    ASSERT_NE(level->paintedFlag, nullptr);
    EXPECT_EQ(level->paintedFlag->getPosition(), cf::Vec2(750, 430));
    EXPECT_TRUE(s.logged("Image Captured Successfully"));

    s.driver().wait(4.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(s.scenes().back(), "level_screen");
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq), (std::vector<double>{1, 2}));
    EXPECT_EQ(storedProgress(s), 2);
}

TEST(TentChildren, DropsAHandleShortGrabsItAgainAndGoesOn) {
    LevelSession s("tent-child-drop");
    s.playFromTitle(1);
    TentChild child(s);
    Level* level = child.level();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(child.chooseColour(1));
    ASSERT_TRUE(child.unroll());
    ASSERT_TRUE(child.placeHandle(0));
    ASSERT_TRUE(child.dropHandleShort(1));
    EXPECT_EQ(level->step, 6);
    ASSERT_TRUE(child.placeHandle(1));
    ASSERT_TRUE(child.placeHandle(2));
    ASSERT_TRUE(child.placeHandle(3));
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(child.placeNail(k)) << k;
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(child.strikeNail(k)) << k;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(child.liftTent()) << i;
    EXPECT_EQ(level->standingTent->getTexture()->getName(), "p1_cl1_make_tent_4.png");
    ASSERT_TRUE(child.bringBedding());
    ASSERT_TRUE(child.openFlag());
    ASSERT_TRUE(child.pickBrush(5));
    child.paintAcrossFlag(0);
    ASSERT_TRUE(child.pressDone());
    expectPaintedFlag(loadPicture(s.director().getFileUtils().writableFile("Photo_click_0.png")),
                      {Level::brushColours()[4]});
    s.driver().wait(5.2);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(storedProgress(s), 2);
}

TEST(TentChildren, OnAWidePhoneTheStrokesLandUnderTheFingerToo) {
    // The level stands 44 units to the right; the child paints where the flag shows.
    LevelSession s("tent-child-wide", 7, {1136, 640});
    s.playFromTitle(1);
    TentChild child(s);
    ASSERT_NE(child.level(), nullptr);
    ASSERT_EQ(child.level()->getPositionX(), 44);
    ASSERT_TRUE(child.playToThePaintingPanel(3));
    ASSERT_TRUE(child.pickBrush(1));
    child.paintAcrossFlag(-25);
    ASSERT_TRUE(child.pickBrush(5));
    child.paintAcrossFlag(25);
    s.screenshot("level1-wide-painted.png");
    ASSERT_TRUE(child.pressDone());
    expectPaintedFlag(loadPicture(s.director().getFileUtils().writableFile("Photo_click_0.png")),
                      {Level::brushColours()[0], Level::brushColours()[4]});
    s.driver().wait(1.0);
    s.screenshot("level1-wide-complete.png");
    s.driver().wait(4.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
}

}  // namespace

// The popups fly in turning over the camp, and the screen leaves out what their opaque panels cover. Every
// frame of their flights must come out exactly as when everything is drawn in full.
TEST(TentChildren, FramesLeavingOutCoveredPartsAreTheSameAsDrawnInFull) {
    LevelSession s("tent-covered");
    s.playFromTitle(1);
    TentChild child(s);
    ASSERT_NE(child.level(), nullptr);
    const int w = 1024, h = 768;
    std::vector<uint8_t> held(static_cast<size_t>(w) * h * 4), full(held.size());
    auto render = [&](std::vector<uint8_t>& px, bool leaveOut) {
        cf::CpuRenderer::setOcclusion(leaveOut);
        cf::CpuRenderer r(px.data(), w, h, cf::CpuRenderer::screenView(s.director().getWinSize(), w, h));
        r.clearForFrame({0, 0, 0, 255});
        s.director().drawScene(r);
        r.finish();
        cf::CpuRenderer::setOcclusion(true);
        return r.pixelCount();
    };
    // A popup in flight: a child layer of the level turned part way.
    auto flying = [&] {
        cf::Node* level = child.level();
        if (!level) return false;
        for (cf::Node* n : level->getChildren()) {
            const float turn = std::fmod(std::fabs(n->getRotation()), 360.0f);
            if (turn > 0.5f && turn < 359.5f && n->getScale() > 0.05f) return true;
        }
        return false;
    };
    int compared = 0, differing = 0, leftOut = 0;
    s.driver().setStepHooks(nullptr, [&] {
        if (!flying()) return;
        // Drawn in full once first: the renderer's per-texture tables (clear ends, half-size copies) come
        // on the second sight of a texture and change what is drawn from then on.
        render(full, false);
        const uint64_t drawn = render(held, true);
        if (drawn < render(full, false)) ++leftOut;
        ++compared;
        if (held != full) ++differing;
    });
    ASSERT_TRUE(child.playToThePaintingPanel(3));
    s.driver().setStepHooks(nullptr, nullptr);
    EXPECT_GT(compared, 45);  // three popups, most of each flight
    EXPECT_EQ(differing, 0);
    EXPECT_GT(leftOut, compared / 2);  // the panels did cover things
}
