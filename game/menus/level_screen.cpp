#include "game/menus/level_screen.h"

#include <string>

#include "game/app/App.h"
#include "game/app/SceneRegistry.h"
#include "game/app/StoredKeys.h"
#include "game/host/demoClass.h"
#include "game/menus/Main_screen.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/ScrollLayer.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"

using namespace menu_layout;

namespace {

constexpr int kBackgroundZ = 2;
constexpr int kBackButtonZ = 10;
constexpr int kScrollLayerZ = 10;
constexpr int kFireworksZ = 40;
/// Touches that start inside this rectangle (design units) may drag the strip.
constexpr cf::Rect kStripTouchRect{10, 0, 1024, 500};
/// Seconds the buttons stay off while the strip slides in after the title screen.
constexpr float kIntroLockSeconds = 3.0f;
/// Seconds between a level tap and the start of the level.
constexpr float kStartDelaySeconds = 1.0f;

/// The scene class of each level, for the log line of a level that has no scene yet.
constexpr const char* kLevelClass[level_screen::kLevelCount + 1] = {"",
                                                                    "Phase1_makeTentView",
                                                                    "Phase_2",
                                                                    "Phase_4",
                                                                    "phase5_dressup",
                                                                    "phase6_hitview",
                                                                    "Phase_7",
                                                                    "Phase8_nightParty",
                                                                    "phase_9",
                                                                    "Phase10_ShootView",
                                                                    "Phase13_Boat_rides",
                                                                    "phase14_sketchView"};

bool isLevelNumber(int n) {
    return n >= 1 && n <= level_screen::kLevelCount;
}

}  // namespace

void level_screen::registerLevel(int level, LevelFactory factory) {
    if (!isLevelNumber(level)) {
        cf::Log::error(
            cf::format("level_screen: no level %d on the strip; its scene is not registered", level));
        return;
    }
    if (factory) {
        scene_registry::add(kLevelClass[level], std::move(factory), level);
    } else if (const scene_registry::Entry* entry = scene_registry::findLevel(level)) {
        scene_registry::add(entry->name, nullptr);
    }
}

bool level_screen::hasLevel(int level) {
    return scene_registry::findLevel(level) != nullptr;
}

cf::Scene* level_screen::scene() {
    cf::Scene* scene = cf::Scene::create();
    scene->addChild(level_screen::create());
    return scene;
}

level_screen* level_screen::create() {
    auto* layer = new level_screen();
    layer->init();
    layer->autorelease();
    return layer;
}

bool level_screen::init() {
    if (!cf::Layer::init()) return false;
    GameState& st = state();

    // 1. Every visit but the first of the process asks the host for a full-screen advert.
    if (st.ad >= 1) demoClass::ShowFullScreenAd();
    st.ad += 1;

    // 2.
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    chosenLevel = 0;
    fireworksShown = 0;

    // 3. The stored progress is copied, but no button is locked by it.
    background = addSpriteXY(this, "fernwick_front-bg.png", {512, 384}, 1, 1, kBackgroundZ);
    st.levelNo = App::current()->store().getInteger(stored_key::kLevelNoSeq);
    backButton = addSprite(this, "level_back.png", {82, 688}, 1, kBackButtonZ);

    // 4. The strip places the buttons and rescales them every frame.
    std::vector<cf::MenuItem*> items;
    for (int i = 1; i <= kLevelCount; ++i) {
        const std::string picture = cf::format("level_%d.png", i);
        cf::MenuItemImage* item =
            cf::MenuItemImage::create(picture, picture, cf::menuHandler(this, &level_screen::Level_Method));
        item->setTag(i);
        item->setScaleX(factorX());
        item->setScaleY(factorX());
        levelItems[i - 1] = item;
        items.push_back(item);
    }
    scrollLayer = ScrollLayer::create(
        items,
        cf::Rect(designPoint(kStripTouchRect.origin.x, kStripTouchRect.origin.y),
                 cf::Size(kStripTouchRect.size.width * factorX(), kStripTouchRect.size.height * factorY())));
    if (scrollLayer) addChild(scrollLayer, kScrollLayerZ);

    // 5. Straight from the title screen the strip slides in; the buttons wait for it.
    if (st.isScrollLayerFirstTime == 0) {
        for (cf::MenuItemImage* item : levelItems) item->setEnabled(false);
        scheduleOnce(&level_screen::level_touch_on, kIntroLockSeconds);
    }
    return true;
}

void level_screen::level_touch_on() {
    for (cf::MenuItemImage* item : levelItems) item->setEnabled(true);
}

void level_screen::Level_Method(cf::Node* item) {
    // The next visit opens on the remembered page, without the slide.
    state().isScrollLayerFirstTime = 1;
    chosenLevel = item ? item->getTag() : 0;
    if (!isLevelNumber(chosenLevel)) return;

    if (fireworksShown == 0) {
        cf::ParticleSystem* burst = cf::ParticleSystem::create("fireworkstars.plist");
        cf::Vec2 at = designPoint(512, 384);
        if (state().isIphone5) at.x += 44;
        burst->setPosition(at);
        burst->setScaleX(factorX());
        burst->setScaleY(factorY());
        addChild(burst, kFireworksZ);
        playEffect("particle.mp3");
        fireworksShown = 1;
    }
    // A second tap before the start only changes the level: the pending timer keeps its time.
    levelToStart = chosenLevel;
    scheduleOnce(&level_screen::navigate, kStartDelaySeconds);
}

void level_screen::navigate() {
    if (!isLevelNumber(levelToStart)) return;
    prepareLevelStart(levelToStart);
    const scene_registry::Entry* entry = scene_registry::findLevel(levelToStart);
    cf::Scene* next = entry ? entry->factory() : nullptr;
    if (!next) {
        cf::Log::debug(cf::format("level_screen: level %d (%s) has no scene yet", levelToStart,
                                  kLevelClass[levelToStart]));
        return;
    }
    cf::Director::current()->replaceScene(next);
}

void level_screen::prepareLevelStart(int level) {
    GameState& st = state();
    // Levels 5, 6 and 9 replace themselves stage by stage; their first stage starts from a clean counter.
    switch (level) {
        case 5:
            st.p6_levelNo = 1;
            break;
        case 6:
            st.Butterfly_touch = 1;
            break;
        case 9:
            st.Phase10_Level_Count = 0;
            break;
        default:
            break;
    }
}

cf::Vec2 level_screen::touchLocation(const cf::TouchSet& touches) const {
    return touches.empty() ? cf::Vec2() : touches.front()->getLocation();
}

void level_screen::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    cf::Log::debug(cf::format("BeganX=%f and BeganY=%f", touchPoint.x, touchPoint.y));
    // Once a level was tapped the back picture stays quiet for the rest of the visit.
    if (!isLevelNumber(chosenLevel) && backButton->boundingBox().containsPoint(touchPoint)) {
        playEffect("Other button.mp3");
        cf::Director::current()->replaceScene(Main_screen::scene());
    }
}

void level_screen::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    cf::Log::debug(cf::format("MovedX=%f and MovedY=%f", touchPoint.x, touchPoint.y));
}

void level_screen::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    cf::Log::debug(cf::format("EndX=%f and EndY=%f", touchPoint.x, touchPoint.y));
}

void level_screen::onBackKey() {
    setTouchEnabled(false);
    cf::Director::current()->replaceScene(Main_screen::scene());
}
