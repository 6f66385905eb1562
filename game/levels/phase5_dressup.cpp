/*
 * Builds the dress-up layer and turns taps into changes on a few reusable sprites. init() creates
 * the puppet, one hidden sprite per kind of item and four icon lists, of which one stands in view.
 * A touch on a category button goes to openCategory(), which swaps the lists by moving them. An
 * icon's handler gets the icon number from its tag, changes the matching sprite's texture, records
 * the choice and hands over to sparkleAndSounds(). The chosen flags gather across the handlers
 * until touchesEnded() tests them in checkCompletion().
 */
#include "game/levels/phase5_dressup.h"

#include <string>

#include "game/app/App.h"
#include "game/app/LevelProgress.h"
#include "game/components/MenuTouchDown.h"
#include "game/components/SettingPanel.h"
#include "game/levels/LevelSupport.h"
#include "game/levels/character_dressup.h"
#include "runtime/action/Actions.h"
#include "runtime/audio/AudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"

using namespace level_support;

namespace {

// z-orders in the level layer.
constexpr int kPuppetZ = 20;
// The puppet at 20 stands over everything placed with these three: panels and most buttons at 0,
// the frame button at 4, the lists at 5.
constexpr int kBackZ = 0;
constexpr int kFrameButtonZ = 4;
constexpr int kListZ = 5;
// z-orders in the puppet layer.
constexpr int kFrameBackZ = 0;
// The picture frame is built in pieces around the child: its backs at 0, an overlay at 10 and the
// border at 50, so a chosen background stays behind both overlay and border.
constexpr int kOverlayZ = 10;
constexpr int kBorderZ = 50;
constexpr int kFrameSparkleZ = 0;
// z-orders in the puppet's own layers.
constexpr int kWornZ = 5;
constexpr int kScarfZ = 2;
constexpr int kItemSparkleZ = 2;

// The spaces inside the sound names here and below are part of the file names; tidying them would
// break the lookup.
constexpr const char* kTapSound = "tap button.mp3";
constexpr float kListSlideSeconds = 0.5f;
constexpr float kIconBounceSeconds = 0.19f;
constexpr float kCheerDelay = 1.0f;

// Where the worn things go (the puppet's root coordinates).
constexpr cf::Vec2 kHatStart{770, 590};
constexpr cf::Vec2 kHatWorn{770, 540};
constexpr cf::Vec2 kFacePaintAt{776, 382};
constexpr cf::Vec2 kFacePaintThree{776, 388};
constexpr cf::Vec2 kScarfStart{778, 183};
constexpr cf::Vec2 kScarfWorn{778, 215};
constexpr cf::Vec2 kFaceMaskStart{778, 280};
constexpr cf::Vec2 kNeckMaskStart{778, 310};
constexpr cf::Vec2 kNeckMaskWorn{778, 230};
constexpr cf::Vec2 kFrameBackgroundAt{480, 421};

/// Where a list waits while another category is shown (y as it stood).
constexpr float kHiddenListY[phase5_dressup::kCategoryCount] = {190, 190, 190, 200};

// Indexed by Category, like kHiddenListY and the button tables in buildScene(), so the order has
// to follow the enum.
constexpr const char* kCategoryVoices[phase5_dressup::kCategoryCount] = {
    "lets select the face mask.mp3", "choose the cap .mp3", "choose a scarf.mp3",
    "change the background.mp3"};

/// The cheer by random mod 12.
constexpr const char* kCheers[12] = {"looking good .mp3", "fantastic.mp3",     "good color .mp3",
                                     "smart 1 .mp3",      "great choice .mp3", "nice color.mp3",
                                     "suitable .mp3",     "nice .mp3",         "good 1.mp3",
                                     "nice design .mp3",  "looking good .mp3", "great 1 .mp3"};

// Null while no App exists, so callers test the result before using it.
cf::AudioEngine* audio() {
    App* app = App::current();
    return app ? &app->audio() : nullptr;
}

}  // namespace

// buildScene() and buildLists() have to run before the offset call below, which uses a list
// pointer they fill in. A failed base init stops here, with nothing built.
bool phase5_dressup::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    GameState& st = state();
    st.Which_Level = 4;
    buildScene();
    buildLists();
    // The list starts at its bottom: the first icons glide into view.
    lists[kFacePaint]->setContentOffsetInDuration(shownListOffset(kFacePaint), kListSlideSeconds);
    playEffect("it's dress up time let's help him .mp3");
    // On wide phones the whole layer moves right, so touches must go through layerPoint() before
    // they are compared with its children.
    if (st.isIphone5) setPositionX(static_cast<float>(st.I5_Width));
    return true;
}

void phase5_dressup::buildScene() {
    const GameState& st = state();
    const bool wide = st.isIphone5 != 0;
    const float i5 = static_cast<float>(st.I5_Width);

    SettingPanel* panel =
        attachSettingPanel(state().btn_dressUpsetting_panel, kPanelZ, {880 + i5 / factorX(), 10});
    panel->openMode = 0;  // the buttons fold out in a row to the left of the gear

    puppet = character_dressup::create();
    addChild(puppet, kPuppetZ);

    background = menu_layout::addSpriteXY(this, "phase5_i-pad.png", {512, 384}, 1, 1, kBackZ);
    menu_layout::addSpriteXY(puppet, "part_i-pad.png", {512, 381}, 1, 1, kOverlayZ);
    menu_layout::addSpriteXY(puppet, "phase5_frame.png", {490, 417}, 1, 1, kFrameBackZ);

    // On wide phones the left-hand x values subtract I5_Width to counter the shift init() gives
    // the layer, while the right panel adds it to move further out.
    leftPanel = menu_layout::addSpriteXY(this, "phase5_panel.png",
                                         wide ? cf::Vec2{83 - i5, 437} : cf::Vec2{83, 416}, 1, 1, kBackZ);
    leftPanel->setFlipX(true);
    rightPanel = menu_layout::addSpriteXY(this, "phase5_panel_change.png",
                                          wide ? cf::Vec2{943 + i5, 437} : cf::Vec2{943, 416}, 1, 1, kBackZ);

    const char* buttonFiles[kCategoryCount] = {"phase5_icon_Makeup.png", "phase5_icon_hat.png",
                                               "phase5_icon_Mufler.png", "phase5_icon_frameBG.png"};
    // One place per Category from top to bottom; the wide table replaces it entirely, with its own
    // x for each button.
    const cf::Vec2 buttonAt[kCategoryCount] = {{80, 597}, {80, 475}, {80, 350}, {80, 230}};
    const cf::Vec2 buttonAtWide[kCategoryCount] = {
        {62 - i5, 618}, {67 - i5, 496}, {68 - i5, 371}, {64 - i5, 251}};
    for (int c = 0; c < kCategoryCount; ++c)
        categoryButtons[c] =
            menu_layout::addSpriteXY(this, buttonFiles[c], wide ? buttonAtWide[c] : buttonAt[c], 1, 1,
                                     c == kFrame ? kFrameButtonZ : kBackZ);

    // Makes one piece of clothing, hidden until its first tap. The file given is only a starting
    // image: the handlers set another texture before they show the sprite.
    auto wear = [](cf::Node* layer, const char* file, cf::Vec2 at, int z) {
        cf::Sprite* sprite = cf::Sprite::create(file);
        sprite->setPosition(at);
        sprite->setVisible(false);
        layer->addChild(sprite, z);
        return sprite;
    };
    // Hat, face paint and face mask hang on the head layer, scarf and neck mask on the body layer,
    // so each follows the part of the puppet it is worn on.
    hat = wear(puppet->headLayer, "phase5_hat-1.png", kHatStart, kWornZ);
    facePaint = wear(puppet->headLayer, "phase5_icon-2.png", kFacePaintAt, kWornZ);
    scarf = wear(puppet->bodyLayer, "phase5_muffler-1.png", kScarfStart, kScarfZ);
    faceMask = wear(puppet->headLayer, "mask-1.png", kFaceMaskStart, kWornZ);
    neckMask = wear(puppet->bodyLayer, "mask-6.png", kNeckMaskStart, kWornZ);
    frameBackground =
        menu_layout::addSpriteXY(puppet, "phase5_frame-1.png", kFrameBackgroundAt, 1.2f, 1.2f, kFrameBackZ);
    frameBackground->setVisible(false);
    menu_layout::addSpriteXY(puppet, "frame.png", {490, 417}, 1, 1, kBorderZ);

    // Both particle systems are stopped at once so that nothing sparkles before the first item
    // tap; sparkleAndSounds() restarts them with resetSystem().
    itemSparkle = cf::ParticleSystem::create("dressParticle.plist");
    itemSparkle->stopSystem();
    puppet->motionLayer->addChild(itemSparkle, kItemSparkleZ);
    frameSparkle = cf::ParticleSystem::create("bg_dress_particle.plist");
    frameSparkle->setScale(uniformScale());
    frameSparkle->stopSystem();
    puppet->addChild(frameSparkle, kFrameSparkleZ);
}

// The visible window is 310 by 470 design units scaled to the screen, whereas contentSize is
// passed on unscaled. The list goes into the level layer, not the puppet.
cf::ScrollView* phase5_dressup::addList(cf::Vec2 at, cf::Size contentSize) {
    cf::ScrollView* list = cf::ScrollView::create({310 * factorX(), 470 * factorY()});
    list->setDirection(cf::ScrollView::Direction::Vertical);
    list->setContentSize(contentSize);
    list->setPosition(designPoint(at.x, at.y));
    addChild(list, kListZ);
    return list;
}

// The menu carries the position and the icon sits inside it, so an icon is moved through its menu.
// The tag is the only thing that tells a handler which icon was tapped.
cf::MenuItemImage* phase5_dressup::addIcon(cf::ScrollView* list, const std::string& file, int n, cf::Vec2 at,
                                           void (phase5_dressup::*handler)(cf::Node*)) {
    cf::MenuItemImage* icon = cf::MenuItemImage::create(file, "", this, handler);
    icon->setScale(uniformScale());
    icon->setTag(n);
    MenuTouchDown* menu = MenuTouchDown::createWithArray({icon});
    menu->setPosition(at);
    list->getContainer()->addChild(menu);
    return icon;
}

void phase5_dressup::buildLists() {
    const float i5 = static_cast<float>(state().I5_Width);
    // This is the one list that starts in view. Content y grows upwards, so the loop fills from
    // the bottom: icon 10 is at 50 and icon 1, the remove icon, at 50 + 120 * 9 = 1130, near the
    // top of the 1180 content.
    lists[kFacePaint] = addList({810 + i5, 190}, {200, 1180});
    for (int n = kFacePaintCount; n >= 1; --n)
        facePaintIcons[n] =
            addIcon(lists[kFacePaint], cf::format("phase5_makeup_icon-%d.png", n), n,
                    {135, 50 + 120.0f * (kFacePaintCount - n)}, &phase5_dressup::facePaintTouch);

    lists[kHat] = addList({kOffScreenX, kHiddenListY[kHat]}, {200, 850});
    for (int n = kHatCount; n >= 1; --n)
        hatIcons[n] = addIcon(lists[kHat], cf::format("phase5_icon_hat-%d.png", n), n,
                              {130, 70 + 120.0f * (kHatCount - n)}, &phase5_dressup::hatTouch);

    // Two groups share this list. Scarves run from y 1100 (icon 8) up to 1940 (icon 1), masks
    // below them from 60 (mask 8) up to 970 (mask 1), so the child scrolls down from the scarves
    // to reach the masks.
    lists[kScarf] = addList({kOffScreenX, kHiddenListY[kScarf]}, {200, 2000});
    for (int n = kScarfCount; n >= 1; --n)
        scarfIcons[n] = addIcon(lists[kScarf], cf::format("phase5_Mufler_icon-%d.png", n), n,
                                {135, 1100 + 120.0f * (kScarfCount - n)}, &phase5_dressup::scarfTouch);
    for (int n = kMaskCount; n >= 1; --n)
        maskIcons[n] = addIcon(lists[kScarf], cf::format("phase5_mask_icon-%d.png", n), n,
                               {135, 60 + 130.0f * (kMaskCount - n)}, &phase5_dressup::maskTouch);

    lists[kFrame] = addList({kOffScreenX, kHiddenListY[kFrame]}, {200, 840});
    for (int n = kFrameCount; n >= 1; --n)
        frameIcons[n] = addIcon(lists[kFrame], cf::format("phase5_frame_icon-%d.png", n), n,
                                {135, 70 + 120.0f * (kFrameCount - n)}, &phase5_dressup::frameTouch);
}

cf::Vec2 phase5_dressup::shownListPosition(Category c) const {
    const GameState& st = state();
    const float i5 = static_cast<float>(st.I5_Width);
    switch (c) {
        case kFacePaint:
            return designPoint(810, 190);
        case kHat:
            return st.isIphone5 ? designPoint(830 + i5, 190) : designPoint(810, 170);
        case kScarf:
            return st.isIphone5 ? designPoint(830 + i5, 190) : designPoint(810, 169);
        case kFrame:
        default:
            return designPoint(810, 170);
    }
}

// Offset 0 shows the bottom of a list, and a negative offset near window height minus content
// height shows its top. For face paint at scale 1 that is 470 - 1180 = -710, and -700 is used. A
// change to a content height in buildLists() needs a matching change here.
cf::Vec2 phase5_dressup::shownListOffset(Category c) {
    switch (c) {
        case kFacePaint:
            return {0, -700};
        case kHat:
            return {0, -350};
        case kScarf:
            return {0, -1510};
        case kFrame:
        default:
            return {0, -365};
    }
}

// ---- category buttons

void phase5_dressup::openCategory(Category c) {
    // The button's five steps of 0.2 s take 1.0 s, as long as kCategoryGuardSeconds, so one wobble
    // is over before the same button can start another.
    const float s = uniformScale();
    cf::Sprite* button = categoryButtons[c];
    button->runAction(cf::Sequence::create(cf::ScaleTo::create(0.2f, 1.15f * s),
                                           cf::RotateTo::create(0.2f, -4), cf::RotateTo::create(0.2f, 4),
                                           cf::RotateTo::create(0.2f, 0), cf::ScaleTo::create(0.2f, s)));
    // Whatever is still playing is cut first, so the category voice does not talk over an earlier
    // voice or cheer.
    stopAllEffects();
    playEffect(kTapSound);
    playEffect(kCategoryVoices[c]);

    for (int k = 0; k < kCategoryCount; ++k) {
        const auto other = static_cast<Category>(k);
        if (other == c) continue;
        // The other lists are parked far off screen rather than hidden, and wound back to their
        // bottom, so each glides up to its first icons again when it is next opened.
        lists[k]->setPosition(designPoint(kOffScreenX, kHiddenListY[k]));
        lists[k]->setContentOffsetInDuration({0, 0}, kListSlideSeconds);
    }
    lists[c]->setPosition(shownListPosition(c));
    lists[c]->setContentOffsetInDuration(shownListOffset(c), kListSlideSeconds);

    // Only this category goes quiet; the other three buttons still react at once. Each category
    // has its own timer method, so opening a second one does not disturb the first one's wait.
    categoryReady[c] = false;
    switch (c) {
        case kFacePaint:
            scheduleOnce(&phase5_dressup::facePaintReady, kCategoryGuardSeconds);
            break;
        case kHat:
            scheduleOnce(&phase5_dressup::hatReady, kCategoryGuardSeconds);
            break;
        case kScarf:
            scheduleOnce(&phase5_dressup::scarfReady, kCategoryGuardSeconds);
            break;
        case kFrame:
            scheduleOnce(&phase5_dressup::frameReady, kCategoryGuardSeconds);
            break;
    }
}

void phase5_dressup::facePaintReady() {
    categoryReady[kFacePaint] = true;
}

void phase5_dressup::hatReady() {
    categoryReady[kHat] = true;
}

void phase5_dressup::scarfReady() {
    categoryReady[kScarf] = true;
}

void phase5_dressup::frameReady() {
    categoryReady[kFrame] = true;
}

// ---- item taps

void phase5_dressup::puppetReacts() {
    // The pending random expression is dropped first so that it cannot replace the smile, which
    // comes after 0.1 s; random expressions are then due again 1.0 s after the tap.
    puppet->unschedule(&character_dressup::RandomExpression);
    puppet->scheduleOnce(&character_dressup::HappyExpression, 0.1f);
    puppet->scheduleOnce(&character_dressup::RandomExpression, 1.0f);
}

// Up and down take 0.19 s each. It ends at uniformScale(), the scale addIcon() gave the icon, so
// repeated taps do not make it grow.
void phase5_dressup::bounce(cf::Node* icon) {
    const float s = uniformScale();
    icon->runAction(cf::Sequence::create(cf::ScaleTo::create(kIconBounceSeconds, 1.1f * s),
                                         cf::ScaleTo::create(kIconBounceSeconds, s)));
}

// The position is used as it stands in the sparkle's own parent, so callers pass the worn sprite's
// position after they have moved it.
void phase5_dressup::sparkleAndSounds(cf::ParticleSystem* sparkle, cf::Vec2 at, const char* sound,
                                      bool remove, float cheerDelay) {
    sparkle->setPosition(at);
    sparkle->resetSystem();
    // A remove icon leaves here and so schedules no cheer.
    if (remove) {
        sparkleSoundId = playEffect(sound);
        playEffect(kTapSound);
        sparkle->stopSystem();
        if (cf::AudioEngine* a = audio()) a->stopEffect(sparkleSoundId);
        return;
    }
    // randomCheer() stops all effects, so an immediate cheer has to come before the sparkle and
    // tap sounds below, or it would silence them. A delayed cheer cuts off whatever is left of
    // them when it fires.
    if (cheerDelay > 0)
        scheduleOnce(&phase5_dressup::randomCheer, cheerDelay);
    else
        randomCheer();
    sparkleSoundId = playEffect(sound);
    playEffect(kTapSound);
}

void phase5_dressup::randomCheer() {
    stopAllEffects();
    // The remainder gives index 0 to 11. One voice fills both slots 0 and 10, so it has two
    // chances in twelve.
    playEffect(kCheers[randomValue() % 12]);
}

void phase5_dressup::facePaintTouch(cf::Node* item) {
    if (!item) return;
    puppetReacts();
    // Icon 1 removes, so the images are numbered one lower than the icons: icon 2 shows image 1
    // and icon 10 shows image 9. Hats, scarves and frame backgrounds count the same way.
    const int n = item->getTag();
    const bool remove = n == 1;
    if (remove) {
        facePaint->setVisible(false);
    } else {
        paintChosen = true;
        state().changeVar = 1;
        cf::Log::debug(cf::format("tag.....%d", n - 1));
        facePaint->setTexture(cf::format("phase5_icon-%d.png", n - 1));
        facePaint->setVisible(true);
        bounce(item);
        if (n == 3) facePaint->setPosition(kFacePaintThree);
    }
    sparkleAndSounds(itemSparkle, facePaint->getPosition(), "1.sparkle for make up.mp3", remove, kCheerDelay);
}

void phase5_dressup::hatTouch(cf::Node* item) {
    if (!item) return;
    puppetReacts();
    const int n = item->getTag();
    const bool remove = n == 1;
    if (remove) {
        hat->setVisible(false);
    } else {
        hat->setPosition(kHatWorn);
        // Set on choosing and not cleared on removal: a hat that was tried and taken off still
        // counts towards completion. The scarf and frame flags behave alike.
        hatChosen = true;
        hat->setTexture(cf::format("phase5_hat-%d.png", n - 1));
        hat->setVisible(true);
        bounce(item);
    }
    sparkleAndSounds(itemSparkle, hat->getPosition(), "2. sparkle for hat.mp3", remove, kCheerDelay);
}

void phase5_dressup::scarfTouch(cf::Node* item) {
    if (!item) return;
    puppetReacts();
    const int n = item->getTag();
    const bool remove = n == 1;
    if (remove) {
        // The remove icon clears everything this list can put on, masks included, because the
        // masks have no remove icon of their own.
        scarf->setVisible(false);
        neckMaskOn = false;
        faceMask->setVisible(false);
        neckMask->setVisible(false);
    } else {
        scarf->setPosition(kScarfWorn);
        scarfChosen = true;
        scarf->setTexture(cf::format("phase5_muffler-%d.png", n - 1));
        scarf->setVisible(true);
        // A scarf takes the place of a neck mask, since both are worn at the neck. A face mask (1
        // to 5) stays on, because maskTouch() left neckMaskOn false for it.
        neckMask->setVisible(false);
        bounce(item);
        if (neckMaskOn) faceMask->setVisible(false);
    }
    sparkleAndSounds(itemSparkle, scarf->getPosition(), "3. sparkle for muffler.mp3", remove, kCheerDelay);
}

void phase5_dressup::maskTouch(cf::Node* item) {
    if (!item) return;
    puppetReacts();
    // Masks have no remove icon, so the tag is the image number itself, without the minus one of
    // the other handlers.
    const int n = item->getTag();
    neckMaskOn = false;
    scarfChosen = true;
    cf::Log::debug(cf::format("tag mask....%d", n));
    const std::string image = cf::format("mask-%d.png", n);
    faceMask->setTexture(image);
    faceMask->setVisible(true);
    if (n >= 6) neckMask->setTexture(image);
    bounce(item);

    cf::Sprite* worn = faceMask;
    if (n <= 5) {
        // Indexed by mask number, with entry 0 as filler: mask 1 goes to {783, 250}, mask 2 to
        // {778, 290}.
        static constexpr cf::Vec2 kFaceMaskAt[6] = {{0, 0},     {783, 250}, {778, 290},
                                                    {785, 290}, {783, 290}, {783, 290}};
        faceMask->setPosition(kFaceMaskAt[n]);
        puppet->headLayer->reorderChild(faceMask, kWornZ);
    } else {
        // Masks 6 to 8 are worn on the neck, instead of a scarf; 6 and 8 slide in from a little off.
        if (n == 6) neckMask->setPosition(kNeckMaskStart);
        if (n == 8) neckMask->setPosition({785, 230});
        neckMask->setPosition(kNeckMaskWorn);
        neckMask->setVisible(true);
        // The face sprite was given this image and shown above, so it is hidden again here, and
        // the scarf makes room at the neck.
        faceMask->setVisible(false);
        scarf->setVisible(false);
        neckMaskOn = true;
        worn = neckMask;
    }
    // With a delay of 0 the cheer starts at once. The sparkle goes to whichever of the two mask
    // sprites is worn.
    sparkleAndSounds(itemSparkle, worn->getPosition(), "5. sparkle for mask.mp3", false, 0);
}

void phase5_dressup::frameTouch(cf::Node* item) {
    if (!item) return;
    puppetReacts();
    const int n = item->getTag();
    const bool remove = n == 1;
    if (remove) {
        frameBackground->setVisible(false);
    } else {
        frameChosen = true;
        frameBackground->setTexture(cf::format("phase5_frame-%d.png", n - 1));
        frameBackground->setVisible(true);
        bounce(item);
    }
    // The background hangs on the puppet itself rather than on its head or body, so it has its own
    // particle system in that same layer.
    sparkleAndSounds(frameSparkle, frameBackground->getPosition(), "4. sparkle for frame background.mp3",
                     remove, kCheerDelay);
}

// ---- completion

void phase5_dressup::checkCompletion() {
    // Runs at the end of every touch that reaches the layer. Clearing paintChosen at the end makes
    // this test fail next time; otherwise each later touch would open the panel again and add
    // another endless pulse to its button.
    if (!(paintChosen && hatChosen && scarfChosen && frameChosen)) return;
    if (App* app = App::current()) unlockLevel(app->store(), levelNumber());
    SettingPanel* panel = settingPanel();
    if (panel) {
        panel->OpenSettingPanel();
        const float s = uniformScale();
        panel->menuItem->runAction(cf::RepeatForever::create(
            cf::Sequence::create(cf::ScaleTo::create(0.2f, 0.8f * s), cf::ScaleTo::create(0.2f, s))));
    }
    // Another face paint completes the level again.
    paintChosen = false;
}

// All four lists are included, the parked ones too, so the result does not depend on which
// category is open. The puppet, its frame and the backdrop stay in the picture.
std::vector<cf::Node*> phase5_dressup::nodesHiddenFromShare() {
    std::vector<cf::Node*> nodes{leftPanel, rightPanel};
    for (cf::Sprite* button : categoryButtons) nodes.push_back(button);
    for (cf::ScrollView* list : lists) nodes.push_back(list);
    return nodes;
}

// ---- touches

cf::Vec2 phase5_dressup::layerPoint(const cf::TouchSet& touches) const {
    // Reads the first touch without a test, so callers must return on an empty set beforehand, as
    // the three touch methods do.
    return convertToNodeSpace(touches.front()->getLocation());
}

void phase5_dressup::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    // Two forms of the same point are needed: gl goes to the puppet's eyes, p is compared with the
    // bounding boxes of this layer's children.
    const cf::Vec2 gl = touches.front()->getLocation();
    const cf::Vec2 p = layerPoint(touches);
    cf::Log::debug(cf::format("touch began posx== %3.0f and posy== %3.0f", gl.x, gl.y));
    for (int c = 0; c < kCategoryCount; ++c) {
        // A button still in its quiet second is passed over, and the loop ends at the first hit,
        // so one touch opens at most one category.
        if (categoryReady[c] && categoryButtons[c]->boundingBox().containsPoint(p)) {
            openCategory(static_cast<Category>(c));
            break;
        }
    }
    // Tested separately from the buttons, so the eyes also turn towards a category button that was
    // just pressed. Over the right panel, where the lists scroll, they are left alone.
    if (!rightPanel->boundingBox().containsPoint(p)) puppet->fun_eyeRotateStart(gl);
}

void phase5_dressup::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 gl = touches.front()->getLocation();
    cf::Log::debug(cf::format("touch moved posx== %3.0f and posy== %3.0f", gl.x, gl.y));
    if (!rightPanel->boundingBox().containsPoint(layerPoint(touches))) puppet->fun_eyeRotateStart(gl);
}

void phase5_dressup::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 gl = touches.front()->getLocation();
    cf::Log::debug(cf::format("touch  end  posx== %3.0f and posy== %3.0f", gl.x, gl.y));
    if (!rightPanel->boundingBox().containsPoint(layerPoint(touches))) puppet->fun_eyeRotateStop();
    // Tested whether or not the finger was over the right panel.
    checkCompletion();
}
