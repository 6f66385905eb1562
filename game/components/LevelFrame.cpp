/*
 * Holds what the level scenes share: set-up, completion, the level-failed popup with replay, and
 * the progress bar. Helpers called while a level builds itself store the panel and the particle
 * node, and completion later uses whichever of them exist. Completion starts a timer that ends in
 * level selection. The popup's items all report to one handler, which tells them apart by tag and
 * either leaves for level selection or builds a fresh instance through the factory that create()
 * stored. Leaving by the back key first cancels the pending timers.
 */
#include "game/components/LevelFrame.h"

#include "game/app/App.h"
#include "game/app/LevelProgress.h"
#include "game/components/ParticleSetup.h"
#include "game/components/SettingPanel.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/QimMultiLanguageString.h"
#include "game/menus/level_screen.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Menu.h"

using menu_layout::designPoint;
using menu_layout::factorX;
using menu_layout::factorY;
using menu_layout::playEffect;
using menu_layout::uniformScale;

namespace {

// Used for the opening zoom and for the shrink after either button, so a replayDelay has to be at
// least 0.5 s if the shrink is to finish before the scene changes.
constexpr float kPopupZoomSeconds = 0.5f;

// Does nothing without a running director or a scene. A fade of 0 or less takes the call without a
// transition.
void replaceWith(cf::Scene* scene, float fade) {
    cf::Director* director = cf::Director::current();
    if (!director || !scene) return;
    if (fade > 0)
        director->replaceScene(scene, fade);
    else
        director->replaceScene(scene);
}

}  // namespace

LevelFrame::LevelFrame(int levelNumber) : levelNumber_(levelNumber) {}

LevelFrame::~LevelFrame() = default;

GameState& LevelFrame::state() {
    return menu_layout::state();
}

// A null layer, left by an init() that failed, still gives a scene, only an empty one, so the
// result does not tell the caller about the failure.
cf::Scene* LevelFrame::wrapInScene(LevelFrame* layer) {
    cf::Scene* scene = cf::Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}

// The layer has not been autoreleased at this point, so release() gives up the reference that new
// made. The class name has to be read before that.
void LevelFrame::failedInit(LevelFrame* layer) {
    cf::Log::error(layer->className() + ": the level could not be built");
    layer->release();
}

bool LevelFrame::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

// ---- settings panel

SettingPanel* LevelFrame::attachSettingPanel(SettingPanel*& global, int z, cf::Vec2 position) {
    // The level keeps its own pointer beside the global one. On a replay the fresh instance's
    // init() runs while the old level is still the running scene and overwrites the global, but
    // panel_ in the old level still means its own panel.
    panel_ = SettingPanel::create();
    global = panel_;
    panel_->setPosition(designPoint(position.x, position.y));
    addChild(panel_, z);
    return panel_;
}

void LevelFrame::lockPanelMenu(bool locked) {
    if (panel_ && panel_->panelMenu) panel_->panelMenu->setTouchEnabled(!locked);
}

// ---- completion

cf::ParticleSystem* LevelFrame::addCompletionParticle(cf::Vec2 position, int z) {
    completionParticle_ = cf::ParticleSystem::create("Complete_Particle.plist");
    completionParticle_->setPosition(designPoint(position.x, position.y));
    completionParticle_->setScaleX(factorX());
    completionParticle_->setScaleY(factorY());
    // Stopped before it joins the layer, so nothing is emitted until startCompletionBurst() resets
    // it.
    completionParticle_->stopSystem();
    addChild(completionParticle_, z);
    return completionParticle_;
}

ParticleSetup* LevelFrame::addParticleLayer(int z) {
    particleLayer_ = ParticleSetup::create();
    addChild(particleLayer_, z);
    return particleLayer_;
}

// The completion particle wins when both exist. With neither, completion simply goes on without a
// burst.
void LevelFrame::startCompletionBurst(float burstDelay) {
    if (completionParticle_)
        completionParticle_->resetSystem();
    else if (particleLayer_)
        particleLayer_->ResetParticle(true, {0, 0}, burstDelay);
}

void LevelFrame::completeLevel(const Completion& how) {
    startCompletionBurst(how.burstDelay);
    if (panel_) panel_->SettingPenalHide();
    // Done now and not when the delay ends: the back key still works during the wait and cancels
    // the timer, and the unlock has been made by then.
    if (App* app = App::current()) unlockLevel(app->store(), levelNumber_);
    setTouchEnabled(false);
    lockControlsOnCompletion();
    // The call goes through a pointer to a virtual method, so a level's override of
    // navigate_levelScreen() is the one that runs.
    scheduleOnce(&LevelFrame::navigate_levelScreen, how.navigateDelay);
}

void LevelFrame::navigate_levelScreen() {
    replaceWith(level_screen::scene(), 0);
}

// ---- level-failed popup

void LevelFrame::setupFailPopup(const FailPopupStyle& style) {
    // A later call replaces the style, but a popup that already exists is not rebuilt. Shift,
    // shade, label text, host and z stay as first built, while zoom, sound, delays and fades are
    // read from the new style.
    failStyle_ = style;
    failStyleSet_ = true;
    if (style.buildOnCreation) {
        buildFailPopup();
        failPopup->setScale(0);
    }
}

void LevelFrame::buildFailPopup() {
    if (failPopup) return;
    const FailPopupStyle& st = failStyle_;
    const GameState& s = state();
    // The shift is added after the conversion from design points, so it is in screen units and is
    // not scaled.
    auto at = [&st](float x, float y) { return designPoint(x, y) + cf::Vec2(st.xShift, 0); };
    const float buttonScale = (s.isIphone5 || s.isIphone) ? uniformScale(1.1f) : uniformScale();

    failPopup = cf::Layer::create();
    failShade = cf::MenuItemImage::create("PopUp_Bg.png", "PopUp_Bg.png", this, &LevelFrame::level_Fail_Bg);
    failShade->setTag(kShadeTag);
    if (st.shadeStretched) {
        failShade->setScaleX(factorX());
        failShade->setScaleY(factorY());
    } else {
        failShade->setScale(uniformScale());
    }
    // The shade's menu claims every touch on the picture and swallows it, so the level below gets none. It
    // asks just after the other menus, so the popup's buttons (and an unlocked settings panel) still get
    // the touches that land on them whatever order the menus were registered in.
    cf::Menu* shadeMenu = cf::Menu::create({failShade});
    shadeMenu->setTouchPriority(cf::Menu::kHandlerPriority + 1);
    shadeMenu->setPosition(at(512, 384));
    failPopup->addChild(shadeMenu);

    failPanel = cf::Sprite::create("Common_Level_Fail_popup.png");
    failPanel->setPosition(at(512, 384));
    failPanel->setScale(uniformScale());
    failPopup->addChild(failPanel);

    const std::string text = st.localizeLabel ? QimMultiLanguageString("level failed") : "level failed";
    // The text box is half the panel's unscaled size in each direction: a 600 x 400 panel would
    // give 300 x 200.
    const cf::Size half{failPanel->getContentSize().width / 2, failPanel->getContentSize().height / 2};
    failLabel = cf::Label::create(text, "GROBOLD", 50, half, cf::TextAlignment::Center);
    failLabel->setPosition(at(510, 400));
    failLabel->setScale(uniformScale());
    failLabel->setColor({255, 255, 0});
    // Hidden in two ways, so showing the label takes both setVisible(true) and an opacity above 0.
    // showFailPopup() does neither.
    failLabel->setVisible(false);
    failLabel->setOpacity(0);
    failPopup->addChild(failLabel);

    failMenuButton =
        cf::MenuItemImage::create("Setting_menu.png", "Setting_menu.png", this, &LevelFrame::level_Fail_Bg);
    failMenuButton->setTag(kPopupMenuTag);
    failMenuButton->setScale(buttonScale);
    cf::Menu* menuMenu = cf::Menu::create({failMenuButton});
    menuMenu->setPosition(at(420, 284));
    failPopup->addChild(menuMenu);

    failReplayButton =
        cf::MenuItemImage::create("Setting_reply.png", "Setting_reply.png", this, &LevelFrame::level_Fail_Bg);
    failReplayButton->setTag(kReplayTag);
    failReplayButton->setScale(buttonScale);
    cf::Menu* replayMenu = cf::Menu::create({failReplayButton});
    replayMenu->setPosition(at(600, 284));
    failPopup->addChild(replayMenu);

    // The popup pointer is not retained here, so a host other than this level must keep the popup
    // as long as the level may use it.
    cf::Node* host = st.host ? st.host : this;
    host->addChild(failPopup, st.z);
}

void LevelFrame::showFailPopup() {
    // Without a style the default one is set, which builds the popup at once at scale 0. builtNow
    // is then false below, and the zoom still starts from 0.
    if (!failStyleSet_) setupFailPopup(FailPopupStyle{});
    const bool builtNow = !failPopup;
    buildFailPopup();
    // Ends a zoom or shrink still under way, which would otherwise go on changing the scale
    // against the new one.
    failPopup->stopAllActions();
    if (failStyle_.zoomIn) {
        // Only a popup built in this call needs the reset, since a new layer starts at full size.
        // An older one zooms from whatever scale it has.
        if (builtNow) failPopup->setScale(0);
        failPopup->runAction(cf::ScaleTo::create(kPopupZoomSeconds, 1.0f));
    } else {
        failPopup->setScale(1.0f);
    }
}

void LevelFrame::level_Fail_Bg(cf::Node* item) {
    if (!item) return;
    const FailPopupStyle& st = failStyle_;
    switch (item->getTag()) {
        case kPopupMenuTag:
            playEffect(st.buttonSound);
            if (st.menuScalesDown && failPopup)
                failPopup->runAction(cf::ScaleTo::create(kPopupZoomSeconds, 0));
            replaceWith(level_screen::scene(), st.menuFade);
            break;
        case kReplayTag:
            playEffect(st.buttonSound);
            if (st.replayScalesDown && failPopup)
                failPopup->runAction(cf::ScaleTo::create(kPopupZoomSeconds, 0));
            // Runs before Transition() on both paths, so the fresh instance is built with the
            // counters already changed.
            onReplay();
            if (st.replayDelay > 0)
                scheduleOnce(&LevelFrame::Transition, st.replayDelay);
            else
                Transition();
            break;
        default:  // the shade only takes the touch
            break;
    }
}

// The factory is set only by create(), so a level made with plain new gives null here.
cf::Scene* LevelFrame::makeFreshScene() const {
    return replayFactory_ ? replayFactory_() : nullptr;
}

// The new level is fully built before the old scene is replaced. Without a factory the error is
// logged and the current scene stays.
void LevelFrame::Transition() {
    cf::Scene* fresh = makeFreshScene();
    if (!fresh) {
        cf::Log::error(className() + ": no scene factory to replay with");
        return;
    }
    replaceWith(fresh, failStyle_.replayFade);
}

// ---- progress bar

cf::ProgressTimer* LevelFrame::addProgressBar(cf::Vec2 position, int z, float scale) {
    const cf::Vec2 at = designPoint(position.x, position.y);
    progressFrame = cf::Sprite::create("common_progress-bar.png");
    progressFrame->setPosition(at);
    progressFrame->setScale(uniformScale(scale));
    addChild(progressFrame, z);

    progressTimer = cf::ProgressTimer::create(cf::Sprite::create("common_progress-bar-in.png"));
    progressTimer->setType(cf::ProgressTimer::Type::Bar);
    // Only the height follows the percentage, and the midpoint's y of 0 anchors it at the bottom:
    // 25 % shows the lowest quarter at full width.
    progressTimer->setBarChangeRate({0, 1});
    progressTimer->setMidpoint({0, 0});
    progressTimer->setPercentage(0);
    progressTimer->setPosition(at);
    progressTimer->setScale(uniformScale(scale));
    // Frame and timer share one z, so the order of adding is what puts the timer on top.
    addChild(progressTimer, z);
    return progressTimer;
}

cf::ProgressTimer* LevelFrame::addFramedProgressBar(cf::Vec2 position, int z) {
    progressFrame = cf::Sprite::create("common_progress-bar.png");
    // Taken as it is, without designPoint(), so callers convert the position themselves.
    progressFrame->setPosition(position);
    progressFrame->setScaleX(factorX());
    progressFrame->setScaleY(factorY());
    addChild(progressFrame, z);
    const cf::Size frameSize = progressFrame->getContentSize();

    progressTimer = cf::ProgressTimer::create(cf::Sprite::create("common_progress-bar-in.png"));
    progressTimer->setType(cf::ProgressTimer::Type::Bar);
    progressTimer->setMidpoint({1, 0});
    progressTimer->setBarChangeRate({0, 1});  // fills upwards
    progressTimer->setPercentage(0);
    // Measured from the frame's lower left corner in its unscaled size: a 60 x 400 frame gives
    // (30, 200). The timer gets no scale of its own because it inherits the frame's.
    progressTimer->setPosition(frameSize.width / 2, frameSize.height / 2);
    progressFrame->addChild(progressTimer, z);
    return progressTimer;
}

// ---- back key

void LevelFrame::onBackKey() {
    // Drops a pending navigate_levelScreen() or delayed Transition(), which could otherwise
    // replace the scene a second time.
    unscheduleAllSelectors();
    setTouchEnabled(false);
    if (App* app = App::current()) app->audio().stopAllEffects();
    // Goes to level selection directly, so an override of navigate_levelScreen() is not run on
    // this path.
    replaceWith(level_screen::scene(), 0);
}
