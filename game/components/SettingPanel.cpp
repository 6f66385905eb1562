/*
 * Runs a gear button that folds three others out and in, and carries out their actions: leaving
 * the level, switching sound and sharing a picture. Taps arrive at one handler that branches on
 * the item's tag. isOpen and the delayed EnabledPanel timer together decide when the folded
 * buttons react, so code that opens or closes the panel must handle both. Sharing can pause the
 * parent level, which then stays paused until the host's message reaches ChangeLabelSelector.
 */
#include "game/components/SettingPanel.h"

#include <array>
#include <vector>

#include "game/app/App.h"
#include "game/components/LevelFrame.h"
#include "game/host/demoClass.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/level_screen.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Menu.h"

using menu_layout::designPoint;
using menu_layout::factorX;
using menu_layout::factorY;
using menu_layout::state;
using menu_layout::uniformScale;

namespace {

constexpr const char* kClickSound = "Other button.mp3";
constexpr const char* kSoundOnImage = "Setting_sound-on.png";
constexpr const char* kSoundOffImage = "Setting_sound-off.png";
/// Extra spacing per fold-out step, design units.
constexpr float kFoldSpacing = 10.0f;
constexpr float kFoldSeconds = 1.0f;
// Equal to kFoldSeconds, so column buttons start reacting as their slide ends. In a row opened by
// the gear they wait one second more.
constexpr float kColumnEnableDelay = 1.0f;
constexpr float kRowEnableDelay = 2.0f;
// Matches the three 0.1 s steps of Jelly_Effect, so the menu button finishes its wobble before the
// scene changes.
constexpr float kLeaveDelay = 0.3f;

cf::AudioEngine* audio() {
    // Null when no App is running, so callers check the result before using it.
    App* app = App::current();
    return app ? &app->audio() : nullptr;
}

}  // namespace

cf::Scene* SettingPanel::scene() {
    cf::Scene* scene = cf::Scene::create();
    scene->addChild(create());
    return scene;
}

SettingPanel* SettingPanel::create() {
    auto* panel = new SettingPanel();
    panel->init();
    panel->autorelease();
    return panel;
}

SettingPanel::~SettingPanel() {
    // The bridge only identifies targets; a panel that dies must take its entry along so that a late
    // message finds nothing rather than a freed panel.
    if (App* app = App::current()) app->bridge().removeTarget(this);
}

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    if (App* app = App::current()) {
        MessageBridge& bridge = app->bridge();
        // The group is emptied before this panel is added, so a resume message reaches the newest
        // panel alone. The callback holds a bare pointer to the panel, which is why the destructor
        // has to unregister it.
        bridge.removeGroup(kMessageGroup);
        bridge.add(kMessageGroup, kResumeMessage, this, [this](const cf::Json&) { ChangeLabelSelector(); });
    }
    setTouchEnabled(true);
    openMode = kColumnMode;
    isOpen = 0;

    // Every item starts at the gear's position, so the closed panel shows the buttons stacked
    // under the gear.
    auto makeItem = [this](const char* image, int tag) {
        cf::MenuItemImage* item =
            cf::MenuItemImage::create(image, image, this, &SettingPanel::ActionOnSettingPanel);
        item->setTag(tag);
        item->setScale(itemScale());
        item->setPosition(homePosition());
        return item;
    };
    settingItem = makeItem("Setting_setting.png", kGearTag);
    menuItem = makeItem("Setting_menu.png", kMenuTag);
    soundItem = makeItem(kSoundOnImage, kSoundTag);
    shareItem = makeItem("Setting_share.png", kShareTag);
    panelMenu = cf::Menu::create({menuItem, soundItem, shareItem, settingItem});
    panelMenu->setPosition(designPoint(-120, 0));
    addChild(panelMenu, 0);

    // The sound item is built with the sound-on picture, and this swaps in the one that fits the
    // stored flag. It must follow the creation of soundItem.
    showSoundImage(state().sound_flag == 1);
    DisabledPanel();
    return true;
}

cf::Vec2 SettingPanel::homePosition() const {
    // I5_Width moves the panel left: 0 gives x 199, and 88 gives 111.
    return designPoint(199.0f - static_cast<float>(state().I5_Width), 711);
}

float SettingPanel::itemScale() const {
    return state().isIphone5 ? uniformScale(1.1f) : uniformScale();
}

cf::Vec2 SettingPanel::foldOutPosition(int i) const {
    cf::MenuItemImage* buttons[] = {menuItem, soundItem, shareItem};
    // i must be 1 to 3. The distance is i times the button's own size plus i gaps of 10: in a
    // column, buttons 60 high rest 70, 140 and 210 below the gear.
    const cf::Rect box = buttons[i - 1]->boundingBox();
    const cf::Vec2 gear = settingItem->getPosition();
    const float step = static_cast<float>(i);
    if (openMode == kColumnMode)
        return {homePosition().x, gear.y - (kFoldSpacing * step + step * box.size.height)};
    return {gear.x - (kFoldSpacing * step + step * box.size.width), gear.y};
}

void SettingPanel::playClick() {
    cf::AudioEngine* a = audio();
    if (!a) return;
    // Stopping the previous click first keeps quick taps from piling up overlapping sounds.
    a->stopEffect(clickSoundId);
    clickSoundId = a->playEffect(kClickSound, false);
}

void SettingPanel::foldOut(float scale) {
    std::array<cf::MenuItemImage*, 3> buttons{menuItem, soundItem, shareItem};
    for (int i = 1; i <= 3; ++i) {
        cf::MenuItemImage* button = buttons[i - 1];
        // Ends any slide or wobble still running, which would otherwise compete with the new move.
        // The scale is then set before foldOutPosition is called, because that measures the
        // button's box.
        button->stopAllActions();
        button->setScale(scale);
        button->runAction(cf::MoveTo::create(kFoldSeconds, foldOutPosition(i)));
    }
}

void SettingPanel::ActionOnSettingPanel(cf::Node* item) {
    if (!item) return;
    switch (item->getTag()) {
        case kGearTag:
            onGear();
            break;
        case kMenuTag:
            onMenu();
            break;
        case kSoundTag:
            onSound();
            break;
        case kShareTag:
            onShare();
            break;
        default:
            break;
    }
}

void SettingPanel::onGear() {
    playClick();
    if (isOpen == 0) {
        isOpen = 1;
        // The buttons stay off while they slide out, until the timer started below enables them.
        DisabledPanel();
        // A second tap within the delay must leave the buttons off: the pending enable goes first.
        unschedule(&SettingPanel::EnabledPanel);
        scheduleOnce(&SettingPanel::EnabledPanel,
                     openMode == kColumnMode ? kColumnEnableDelay : kRowEnableDelay);
        foldOut(itemScale());
    } else {
        // Tapping at 0 s and again at 0.5 s would otherwise let the first tap's timer enable the
        // buttons at 1 s, while the panel is closed.
        unschedule(&SettingPanel::EnabledPanel);
        isOpen = 0;
        for (cf::MenuItemImage* button : {menuItem, soundItem, shareItem}) {
            // Closing in mid-slide drops the outward move, so the buttons return from wherever
            // they are.
            button->stopAllActions();
            button->setScale(itemScale());
            button->setEnabled(false);
            button->runAction(cf::MoveTo::create(kFoldSeconds, homePosition()));
        }
    }
    if (state().isIphone5) settingItem->setScale(uniformScale(1.1f));
}

void SettingPanel::OpenSettingPanel() {
    playClick();
    // Sets the state rather than toggling it: calling this on an open panel replays the fold-out
    // and restarts the delay, and the next gear tap closes the panel.
    isOpen = 1;
    DisabledPanel();
    unschedule(&SettingPanel::EnabledPanel);
    scheduleOnce(&SettingPanel::EnabledPanel, kColumnEnableDelay);
    // The row of a completed dress-up level keeps the plain scale on every screen.
    foldOut(openMode == kColumnMode ? itemScale() : uniformScale());
}

void SettingPanel::onMenu() {
    Jelly_Effect(menuItem);
    if (cf::AudioEngine* a = audio()) {
        a->stopAllEffects();
        a->playEffect(kClickSound, false);
    }
    // Keeps the menu button from being pressed again during the delay before the scene changes.
    DisabledPanel();
    scheduleOnce(&SettingPanel::Transition, kLeaveDelay);
}

void SettingPanel::onSound() {
    Jelly_Effect(soundItem);
    playClick();
    GameState& s = state();
    // Any flag value other than 1 counts as off, so pressing then turns sound on and stores 1. The
    // flag and picture change even when there is no audio engine.
    const bool turnOn = s.sound_flag != 1;
    s.sound_flag = turnOn ? 1 : 0;
    if (cf::AudioEngine* a = audio()) {
        a->setBackgroundMusicVolume(turnOn ? 0.1f : 0.0f);
        a->setEffectsVolume(turnOn ? 5.0f : 0.0f);
    }
    showSoundImage(turnOn);
}

void SettingPanel::showSoundImage(bool on) {
    const char* image = on ? kSoundOnImage : kSoundOffImage;
    // Both button states get the same picture, so the icon stays the same while pressed.
    soundItem->setNormalImage(cf::Sprite::create(image));
    soundItem->setSelectedImage(cf::Sprite::create(image));
}

void SettingPanel::onShare() {
    Jelly_Effect(shareItem);
    playClick();
    GameState& s = state();
    s.isShareFromPaint = 2;
    cf::Director* director = cf::Director::current();
    if (director) director->getTextureCache().removeAllTextures();

    const bool wide = s.isIphone5 != 0;
    cf::RenderTexture* picture =
        wide ? cf::RenderTexture::create(568, 320) : cf::RenderTexture::create(1024, 768);
    if (picture) picture->setPosition(wide ? cf::Vec2(284, 160) : cf::Vec2(512, 384));

    cf::Node* levelLayer = getParent();
    // Null when the parent is missing or is not a LevelFrame; then no level nodes are hidden and
    // nothing is paused, but the capture and the share sheet still go ahead.
    auto* level = dynamic_cast<LevelFrame*>(levelLayer);
    // The running level itself names what the picture leaves out, so a stale `Which_Level` from an earlier
    // level never hides another level's nodes. Nodes already hidden stay hidden afterwards.
    std::vector<cf::Node*> hidden;
    if (level)
        for (cf::Node* node : level->nodesHiddenFromShare())
            if (node && node->isVisible()) {
                node->setVisible(false);
                hidden.push_back(node);
            }

    // The panel hides itself only while the picture is drawn. Drawing happens between begin and
    // end, with the level layer first and the running scene over it.
    setVisible(false);
    if (picture) {
        picture->begin();
        if (levelLayer) picture->visit(levelLayer);
        if (director && director->getRunningScene()) picture->visit(director->getRunningScene());
        picture->end();
    }
    setVisible(true);
    for (cf::Node* node : hidden) node->setVisible(true);

    // A failed save is logged by the render texture; the share call is made all the same.
    if (picture) picture->saveToFile(kShareFile);
    cf::Log::debug("Image Captured Successfully");

    if (level && level->pausesWhileSharing()) {
        level->pauseSchedulerAndActions();
        if (cf::AudioEngine* a = audio()) a->pauseAllEffects();
        // The pause reaches the level and its direct children, this panel included. Resuming
        // therefore has to come from the host's message, not from a timer on the panel.
        for (cf::Node* child : level->getChildren()) child->pauseSchedulerAndActions();
    }
    demoClass::Open_Share_Sheet();
}

void SettingPanel::ChangeLabelSelector() {
    cf::Node* levelLayer = getParent();
    if (!levelLayer) return;
    // Mirrors the pause in onShare, but runs on every resume message, whether or not the level was
    // paused for sharing.
    levelLayer->resumeSchedulerAndActions();
    if (cf::AudioEngine* a = audio()) a->resumeAllEffects();
    for (cf::Node* child : levelLayer->getChildren()) child->resumeSchedulerAndActions();
}

void SettingPanel::SettingPenalShow() {
    for (cf::MenuItemImage* item : {menuItem, soundItem, shareItem, settingItem}) item->setVisible(true);
}

void SettingPanel::SettingPenalHide() {
    for (cf::MenuItemImage* item : {menuItem, soundItem, shareItem, settingItem}) item->setVisible(false);
}

void SettingPanel::EnabledPanel() {
    for (cf::MenuItemImage* item : {menuItem, soundItem, shareItem}) item->setEnabled(true);
}

void SettingPanel::DisabledPanel() {
    for (cf::MenuItemImage* item : {menuItem, soundItem, shareItem}) item->setEnabled(false);
}

void SettingPanel::EnabledAll() {
    settingItem->setEnabled(true);
    // An open panel gets its buttons enabled at once, even if the fold-out delay has not run out.
    if (isOpen == 1) EnabledPanel();
}

void SettingPanel::DisabledAll() {
    DisabledPanel();
    settingItem->setEnabled(false);
}

void SettingPanel::Jelly_Effect(cf::Node* item) {
    if (!item) return;
    // Widens and flattens the item, then does the reverse, and then settles. The first two steps
    // scale each axis by its own screen factor.
    item->runAction(cf::Sequence::create(cf::ScaleTo::create(0.1f, 1.1f * factorX(), 0.9f * factorY()),
                                         cf::ScaleTo::create(0.1f, 0.9f * factorX(), 1.1f * factorY()),
                                         cf::ScaleTo::create(0.1f, uniformScale())));
}

void SettingPanel::Transition() {
    if (cf::Director* director = cf::Director::current()) director->replaceScene(level_screen::scene());
}

void SettingPanel::recordTouch(const cf::TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    cf::Director* director = cf::Director::current();
    if (!director) return;
    cf::Vec2 raw = touches.front()->getLocationInView();
    // The 44 is added to the raw view coordinate, so it has to come before the conversion to
    // design points.
    if (state().isIphone5) raw.y += 44;
    touchPoint = director->convertToGL(raw);
}

void SettingPanel::touchesBegan(const cf::TouchSet& touches) {
    recordTouch(touches);
}

void SettingPanel::touchesMoved(const cf::TouchSet& touches) {
    recordTouch(touches);
}

void SettingPanel::touchesEnded(const cf::TouchSet& touches) {
    recordTouch(touches);
}
