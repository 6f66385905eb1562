#include "game/levels/Phase_2.h"

#include <numeric>
#include <string>

#include "game/app/App.h"
#include "game/components/SettingPanel.h"
#include "game/levels/LevelSupport.h"
#include "game/menus/QimMultiLanguageString.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"

using namespace level_support;

namespace {

// z-orders in the level layer.
constexpr int kBurstZ = 50;
constexpr int kBoardZ = 100000;
constexpr int kAnimalZ = 1;
constexpr int kFrontAnimalZ = 11;  // animals 4 and 7 stand in front of the big tree
constexpr int kBushZ = 2;
constexpr int kFrontTreeZ = 10;
constexpr int kPopZ = 10;
// z-orders inside the board layer.
constexpr int kBoardShadeZ = 10;
constexpr int kBoardPictureZ = 20;
constexpr int kBoardTextZ = 21;
constexpr int kBoardButtonZ = 22;

/// Where the animals sit (design units), by animal number.
constexpr cf::Vec2 kAnimalPlaces[Phase_2::kAnimalCount] = {
    {231.518677f, 399.88855f},  {848.091187f, 127.837875f}, {89.170364f, 393.889801f},
    {108.62571f, 180.901207f},  {950.88031f, 150.408485f},  {364.301453f, 242.624451f},
    {777.079163f, 312.582642f}, {873.86f, 300.585175f},     {499.516144f, 141.991135f},
    {452.012665f, 480.222931f}, {184.987961f, 247.650406f}};

/// The board pictures' places (design units, in the board layer), by board slot.
constexpr cf::Vec2 kPicturePlaces[Phase_2::kTargetCount] = {{439, 495}, {439, 416}, {439, 339}, {439, 250},
                                                            {599, 495}, {599, 417}, {599, 333}, {599, 260}};

/// The cheering voice of a find, by random & 7.
constexpr const char* kFindVoices[8] = {
    "perfect animal .mp3",         "correct .mp3", "oh you fond out .mp3", "great you found out .mp3",
    "few more animals to go .mp3", "nice.mp3",     "doing great .mp3",     "correct .mp3"};

constexpr const char* kTapSound = "object tap.mp3";
constexpr float kPulseSeconds = 5.0f;
/// Below this x scale the board counts as shrunk (reopening it then clicks).
constexpr float kShrunkBoardScale = 0.45f;
/// The help button is charged when fully opaque; dimmed while it recharges.
constexpr uint8_t kHelpChargedOpacity = 255;
constexpr uint8_t kHelpDimmedOpacity = 150;
/// Where found animals go: far off screen, so their boxes never meet a touch again.
constexpr cf::Vec2 kFoundParking{1500000, 500};

cf::Label* addText(cf::Node* parent, const std::string& text, const std::string& font, float size,
                   cf::Vec2 pos, float k, int z) {
    cf::Label* label = cf::Label::create(text, font, size);
    label->setColor({0, 0, 255});
    label->setPosition(designPoint(pos.x, pos.y));
    label->setScaleX(k * factorX());
    label->setScaleY(k * factorY());
    parent->addChild(label, z);
    return label;
}

/// An image button alone in its own menu at the design point `menuAt`.
cf::Menu* addButton(cf::Node* parent, cf::MenuItemImage* item, cf::Vec2 menuAt, int z) {
    cf::Menu* menu = cf::Menu::create({item});
    menu->setPosition(designPoint(menuAt.x, menuAt.y));
    parent->addChild(menu, z);
    return menu;
}

}  // namespace

bool Phase_2::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    chooseAnimals();
    playEffect("can you find the animal.mp3");

    // The child reads the board first: the panel's menu waits for start.
    attachSettingPanel(state().btn_Phase2setting_panel);
    lockPanelMenu(true);
    score = 0;
    hintCounter = 0;
    hintReady = false;
    playEnabled = false;
    found.fill(false);

    buildScene();
    schedule(&Phase_2::Random_effect, kPulseSeconds);

    if (state().isIphone5) setPositionX(getPositionX() + static_cast<float>(state().I5_Width));
    return true;
}

void Phase_2::chooseAnimals() {
    // Fisher-Yates from the last position down: each position swaps with a uniform one at or below it.
    std::array<int32_t, kAnimalCount> pool{};
    std::iota(pool.begin(), pool.end(), 0);
    for (int i = kAnimalCount - 1; i >= 0; --i) {
        const int j = static_cast<int>(randomValue() % static_cast<uint32_t>(i + 1));
        std::swap(pool[i], pool[j]);
    }
    for (int k = 0; k < kTargetCount; ++k) {
        targetAnimals[k] = pool[k];
        cf::Log::debug(cf::format("Random No %d : %d", k, targetAnimals[k]));
    }
}

void Phase_2::buildScene() {
    const float s = uniformScale();

    completionBurst = addCompletionParticle({1024, 800}, kBurstZ);
    completionBurst->setScale(s);

    menu_layout::addSpriteXY(this, "Phase2_i_pad.png", {512, 384}, 1, 1, 0);

    introLayer = cf::Layer::create();
    introLayer->setPosition(0, 0);
    addChild(introLayer, kBoardZ);

    helpItem = cf::MenuItemImage::create("Setting_help.png", "Setting_help.png", this, &Phase_2::mainaction);
    helpItem->setTag(kHelpTag);
    helpItem->setScale(s);
    helpMenu_ = addButton(this, helpItem, {900, 720}, 0);

    menu_layout::addSprite(this, "phase2_Tree-2.png", {856, 521}, 1, kFrontTreeZ);
    menu_layout::addSprite(this, "phase2_Tree-1.png", {341, 550}, 1, 0);
    menu_layout::addSprite(this, "phase2_Tree-3.png", {45, 665}, 1, 0);

    menu_layout::addSpriteXY(introLayer, "Phase2_panel.png", {512, 384}, 1.2f, 1.2f, kBoardPictureZ);

    // A nearly invisible picture over the board: tapping the small board opens it again.
    reopenItem = cf::MenuItemImage::create("PopUp_Bg.png", "PopUp_Bg.png", this, &Phase_2::mainaction);
    reopenItem->setTag(kReopenTag);
    reopenItem->setOpacity(1);
    cf::Menu* reopenMenu = addButton(introLayer, reopenItem, {206, 121}, kBoardButtonZ);
    reopenMenu->setScaleX(0.4f * factorX());
    reopenMenu->setScaleY(0.3f * factorY());

    addText(introLayer, QimMultiLanguageString("Can you find ?"), "GROBOLD", 35, {518, 547}, 0.9f,
            kBoardTextZ);
    scoreLabel = addText(introLayer, "0", "Arial", 40, {484, 165}, 1, kBoardTextZ);
    addText(introLayer, "/ 8", "Arial", 40, {529, 165}, 1, kBoardTextZ);

    for (int n = 0; n < kAnimalCount; ++n) {
        const int z = (n == 4 || n == 7) ? kFrontAnimalZ : kAnimalZ;
        animals[n] =
            menu_layout::addSpriteXY(this, cf::format("Phase2_%d.png", n), kAnimalPlaces[n], 1, 1, z);
        animals[n]->setTag(n);
    }
    menu_layout::addSpriteXY(this, "Phase2_bush.png", {153, 20}, 1, 1, kBushZ);

    for (int k = 0; k < kTargetCount; ++k) {
        cf::Log::debug(cf::format("Image No :%d", targetAnimals[k]));
        targetPictures[k] =
            menu_layout::addSpriteXY(introLayer, cf::format("Phase2_panel_%d.png", targetAnimals[k]),
                                     kPicturePlaces[k], 0.7f, 0.7f, kBoardTextZ);
        targetPictures[k]->setTag(targetAnimals[k]);
    }

    startItem = cf::MenuItemImage::create("right (2).png", "right (2).png", this, &Phase_2::mainaction);
    startItem->setTag(kStartTag);
    startItem->setScaleX(factorX());
    startItem->setScaleY(factorY());
    addButton(introLayer, startItem, {738, 142}, kBoardButtonZ);

    shade = menu_layout::addSpriteXY(introLayer, "PopUp_Bg.png", {512, 384}, 1, 1, kBoardShadeZ);
}

// ---- buttons

void Phase_2::mainaction(cf::Node* item) {
    if (!item) return;
    switch (item->getTag()) {
        case kStartTag:
            onStart();
            break;
        case kReopenTag:
            onReopen();
            break;
        case kHelpTag:
            onHelp();
            break;
        default:
            break;
    }
}

void Phase_2::onStart() {
    lockPanelMenu(false);
    schedule(&Phase_2::Randomly_sound, kPulseSeconds);
    playEffect(kTapSound);
    // The board shrinks about its centre to a small panel in the top-right corner, clear of the animals.
    introLayer->setScaleX(0.4f);
    introLayer->setScaleY(0.48f);
    introLayer->setPosition(designPoint(396, 146));
    startItem->setVisible(false);
    shade->setVisible(false);
    playEnabled = true;
    // A recharge still running keeps help off until its last second.
    hintReady = helpItem->getOpacity() > 250;
}

void Phase_2::onReopen() {
    lockPanelMenu(true);
    if (introLayer->getScaleX() <= kShrunkBoardScale) playEffect(kTapSound);
    unschedule(&Phase_2::Randomly_sound);
    playEnabled = false;
    hintReady = false;
    shade->setVisible(true);
    introLayer->setScale(1);
    introLayer->setPosition(designPoint(1, 1));
    startItem->setVisible(true);
}

void Phase_2::onHelp() {
    if (!hintReady) return;
    playEffect(kTapSound);
    hintReady = false;
    schedule(&Phase_2::hit_count, 1.0f, kHintRechargeSeconds, 1.0f);
    helpItem->setOpacity(kHelpDimmedOpacity);
    const float s = uniformScale();
    for (int32_t n : targetAnimals) {
        if (found[n]) continue;
        auto* pulse = cf::Sequence::create(cf::ScaleTo::create(1.0f, 1.3f * s), cf::ScaleTo::create(1.0f, s));
        animals[n]->runAction(cf::Repeat::create(pulse, 2));
    }
}

void Phase_2::hit_count() {
    ++hintCounter;
    if (hintCounter > kHintRechargeSeconds - 1) {
        helpItem->setOpacity(kHelpChargedOpacity);
        hintCounter = 0;
        hintReady = true;
    }
}

// ---- timers

void Phase_2::Random_effect() {
    // r = 1..9 picks animal r - 1, r = 0 animal 9: animal 10 never swells.
    const uint32_t r = randomValue() % 10;
    cf::Sprite* animal = animals[r == 0 ? 9 : r - 1];
    // A found animal is popping or gone; a swell would undo its pop for a moment.
    if (animal->getTag() == kFoundTag) return;
    const float s = uniformScale();
    animal->runAction(
        cf::Sequence::create(cf::ScaleTo::create(1.0f, 1.2f * s), cf::ScaleTo::create(1.0f, s)));
}

void Phase_2::Randomly_sound() {
    if (randomValue() % 2 == 1) playEffect("tap on the animals .mp3");
}

void Phase_2::score_update() {
    scoreLabel->setString(std::to_string(score));
    if (score != kTargetCount) return;

    // The board flies off to the right, the burst falls, the level ends 5.0 s later.
    introLayer->runAction(cf::EaseBounceOut::create(cf::MoveTo::create(3.0f, designPoint(15000, 146))));
    cf::Log::debug("Level Screen Redirect");
    setTouchEnabled(false);
    unschedule(&Phase_2::Randomly_sound);
    stopAllEffects();
    completeLevel();  // burst, panel hidden, unlock write (3), touches and help off, level list in 5.0 s
}

void Phase_2::lockControlsOnCompletion() {
    if (helpMenu_) helpMenu_->setTouchEnabled(false);
}

// ---- touches

cf::Vec2 Phase_2::touchLocation(const cf::TouchSet& touches) const {
    cf::Vec2 p = touches.front()->getLocation();
    if (state().isIphone5) p.x -= 44;  // the layer stands I5_Width to the right
    return p;
}

void Phase_2::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty() || !playEnabled) return;
    touchPoint = touchLocation(touches);
    for (int i = 0; i < kAnimalCount; ++i) {
        for (int k = 0; k < kTargetCount; ++k) {
            if (animals[i]->boundingBox().containsPoint(touchPoint) &&
                animals[i]->getTag() == targetPictures[k]->getTag())
                findAnimal(i, k);
        }
    }
}

void Phase_2::findAnimal(int i, int k) {
    cf::Sprite* animal = animals[i];
    const int number = animal->getTag();
    const float s = uniformScale();

    // A help pulse or a random swell still running would fight the pop over the scale.
    animal->stopAllActions();
    animal->runAction(cf::Sequence::create(cf::ScaleTo::create(0.7f, 0.7f * s), cf::ScaleTo::create(0.7f, s),
                                           cf::ScaleTo::create(0.7f, 0.0f),
                                           cf::MoveTo::create(0.1f, kFoundParking)));
    playEffect(kFindVoices[randomValue() & 7u]);

    cf::ParticleSystem* pop = cf::ParticleSystem::create("pop.plist");
    pop->setPosition(animal->getPosition());
    pop->setScale(0.7f * s);
    addChild(pop, kPopZ);
    playEffect("particle.mp3");
    playEffect(kTapSound);

    targetPictures[k]->setVisible(false);
    found[number] = true;
    ++score;
    // Quick finds share one pending update: it shows the count when it fires.
    scheduleOnce(&Phase_2::score_update, 1.5f);

    animal->setTag(kFoundTag);
    cf::Log::debug(cf::format("Remoev Image==%d", number));
    cf::Log::debug(cf::format("DOne %d %d", i, k));
}

void Phase_2::touchesMoved(const cf::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touchLocation(touches);
}

void Phase_2::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    cf::Log::debug(cf::format("MovedX=%f and MovedY=%f", touchPoint.x, touchPoint.y));
}
