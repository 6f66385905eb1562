// The tent level's last part: the flag painting panel with its ten brushes, the strokes stamped into the
// painting texture (seen only through the flag-shaped hole of the reveal mask) and the completion, which
// captures the level, cuts the painted flag out of the picture and flies it on the tent.
#include <cmath>
#include <string>

#include "game/app/App.h"
#include "game/app/StoredKeys.h"
#include "game/components/Common_Bg_campView.h"
#include "game/components/Mask_For_Nail.h"
#include "game/components/MenuTouchDown.h"
#include "game/components/ParticleSetup.h"
#include "game/levels/LevelSupport.h"
#include "game/levels/Phase1_makeTentParts.h"
#include "game/levels/Phase1_makeTentView.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/ScrollView.h"
#include "runtime/render/TextureCache.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "runtime/store/KeyValueStore.h"

using namespace level_support;

namespace {

constexpr int kPaintPopupZ = 100000;
constexpr int kPaintingZ = 14;
constexpr int kRevealMaskZ = 15;
constexpr int kBrushListZ = 5;
constexpr int kDoneButtonZ = 100;
constexpr int kBrushZ = -1;
constexpr int kPaintingTag = 1;
constexpr int kPaintedFlagZ = 100;
/// The brush's colour until the child picks one.
constexpr cf::Color3B kStartColour{0, 255, 255};
/// The scroll list's content glides here when the panel opens.
constexpr cf::Vec2 kBrushListOffset{0, -380};
constexpr float kBrushListGlide = 1.5f;
/// Where the panel goes once the level is done.
constexpr cf::Vec2 kPopupGone{10000000, 1000000};
/// The painted flag on the tent: place and size (design units and factor).
constexpr cf::Vec2 kPaintedFlagAt{750, 430};
constexpr float kPaintedFlagScale = 0.41f;
constexpr float kNavigateDelay = 5.0f;

}  // namespace

const std::array<cf::Color3B, Phase1_makeTentView::kBrushCount>& Phase1_makeTentView::brushColours() {
    static const std::array<cf::Color3B, kBrushCount> colours = {{
        {236, 43, 1},
        {224, 222, 40},
        {230, 157, 2},
        {76, 151, 249},
        {74, 179, 56},
        {101, 236, 170},
        {165, 93, 9},
        {63, 148, 170},
        {238, 108, 200},
        {0, 255, 255},
    }};
    return colours;
}

void Phase1_makeTentView::openPaintingPanel() {
    const float s = uniformScale();
    lockPanelMenu(true);
    paintPopup = addPopupLayer(kPaintPopupZ);
    campBackdrop->setTouchEnabled(false);
    setTouchEnabled(true);

    menu_layout::addSpriteXY(paintPopup, "p1_i_pad.png", {512, 384}, 3, 1, 0);
    panelUnderFlag = menu_layout::addSpriteXY(paintPopup, "p1_panel_for_ren1.png", {430, 384}, 1, 1, 0);
    menu_layout::addSpriteXY(paintPopup, "p1_panel.png", {512, 384}, 1, 1, 0);
    flagMask = menu_layout::addSpriteXY(paintPopup, "p1_on_panel_flag.png", {395, 384}, 1, 1, 0);
    flagOutline = menu_layout::addSpriteXY(paintPopup, "p1_on_panel_flag.png", {395, 384}, 1, 1, 0);

    brush = menu_layout::addSpriteXY(this, "p1_fire1.png", {0, 0}, 1, 1, kBrushZ);
    brush->setPosition(tent_parts::kFarAway);
    brush->setColor(kStartColour);

    // The painting surface is the flag's size on every frame (all of them lay out in the same design space).
    const cf::Size paintSize = flagOutline->getContentSize();
    paintingTexture =
        cf::RenderTexture::create(static_cast<int>(paintSize.width), static_cast<int>(paintSize.height));
    if (paintingTexture) {
        paintingTexture->setPosition(designPoint(400, 390));
        paintPopup->addChild(paintingTexture, kPaintingZ, kPaintingTag);
    }

    // The panel covers the painting everywhere except inside the flag's shape.
    revealMask = Mask_For_Nail::createMaskForObject(panelUnderFlag, panelUnderFlag, nullptr, flagMask);
    paintPopup->addChild(revealMask, kRevealMaskZ);
    revealMask->mask();

    brushList = cf::ScrollView::create({220 * factorX(), 430 * factorY()});
    brushList->setDirection(cf::ScrollView::Direction::Vertical);
    brushList->setContentSize({200 * factorX(), 800 * factorY()});
    brushList->setPosition(designPoint(700, 160));
    paintPopup->addChild(brushList, kBrushListZ);
    for (int n = kBrushCount; n >= 1; --n) {
        cf::MenuItemImage* item = cf::MenuItemImage::create("p1_brush.png", "p1_brush.png", this,
                                                            &Phase1_makeTentView::brushTapped);
        item->setScale(s);
        item->setTag(kBrushTagBase + n);
        cf::Sprite* colour = cf::Sprite::create("p1_brush-color.png");
        colour->setColor(brushColours()[n - 1]);
        colour->setPosition(20, 20);
        item->addChild(colour);
        MenuTouchDown* menu = MenuTouchDown::createWithArray({item});
        menu->setPosition(designPoint(135, 50.0f + 80.0f * static_cast<float>(kBrushCount - n)));
        brushList->getContainer()->addChild(menu);
        brushItems[n - 1] = item;
    }

    doneButton = menu_layout::addSpriteXY(paintPopup, "p1_right_btn.png", {900, 140}, 1, 1, kDoneButtonZ);

    paintingOn = true;
    brushList->setContentOffsetInDuration(kBrushListOffset, kBrushListGlide);
}

void Phase1_makeTentView::brushTapped(cf::Node* item) {
    if (!item) return;
    const int n = item->getTag() - kBrushTagBase;
    cf::Log::debug(cf::format("brush tag %d", item->getTag()));
    if (n < 1 || n > kBrushCount) return;
    playEffect("color touch tap.mp3");
    if (firstBrushTap) {
        firstBrushTap = false;
        voice((randomValue() & 1u) ? 13 : 12, 0.6f);
    }
    const float s = uniformScale();
    item->runAction(cf::Sequence::create(cf::ScaleTo::create(0.1f, 1.15f * s), cf::ScaleTo::create(0.1f, s)));
    brush->setColor(brushColours()[n - 1]);
    paintingOn = true;
}

void Phase1_makeTentView::paintStroke(const cf::TouchSet& touches, cf::Vec2 p) {
    if (!paintingTexture || !brush) return;
    if (flagOutline->boundingBox().containsPoint(p) && strokeCheerPending) {
        strokeCheerPending = false;
        paintingCheer(0.6f);
    }
    const cf::Touch* touch = touches.front();
    const cf::Vec2 current = touch->getLocation();
    const cf::Vec2 previous = touch->getPreviousLocation();
    const float d = current.distance(previous);
    if (!(d > 0)) return;
    // Where the texture's bottom-left corner stands on screen once the panel is open ((220, 300) on a tablet;
    // on wide phones the level layer's shift moves it right): strokes land under the finger.
    const cf::Vec2 corner =
        paintingTexture->getPosition() - paintingTexture->getAnchorPointInPoints() + getPosition();
    paintingTexture->begin();
    for (int k = static_cast<int>(std::floor(d)); k >= 0; --k) {
        const float t = static_cast<float>(k) / d;
        brush->setPosition(current + (previous - current) * t - corner);
        paintingTexture->visitAsRoot(brush);
    }
    paintingTexture->end();
}

// ---- completion

void Phase1_makeTentView::complete() {
    const GameState& st = state();
    const float s = uniformScale();
    cf::Director* director = cf::Director::current();
    lockPanelMenu(false);
    playEffect("tap button.mp3");
    playEffect("wow the tent is ready .mp3");
    // The pictures read back below are loaded afresh.
    director->getTextureCache().removeAllTextures();

    const cf::Size win = director->getWinSize();
    cf::RenderTexture* capture =
        cf::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    cf::Sprite* picture = nullptr;
    if (capture) {
        capture->setPosition(win.width / 2, win.height / 2);
        capture->begin();
        capture->visit(this);
        capture->end();
        if (capture->saveToFile(kCaptureFile)) {
            cf::Log::debug("Image Captured Successfully");
            picture = cf::Sprite::create(director->getFileUtils().writableFile(kCaptureFile));
        }
    }

    tentFlag->stopAllActions();
    tentFlag->setScale(s);

    if (picture && picture->getTexture()) {
        paintedFlag = cutOutFlag(picture, flagOutline);
        addChild(paintedFlag, kPaintedFlagZ);
        paintedFlag->setScaleX(kPaintedFlagScale * factorX());
        paintedFlag->setScaleY(kPaintedFlagScale * factorY());
        paintedFlag->setPosition(kPaintedFlagAt.x * factorX(),
                                 kPaintedFlagAt.y * factorY() + static_cast<float>(st.I5_Width / 6));
    }

    paintPopup->setPosition(kPopupGone);
    campBackdrop->setTouchEnabled(true);

    Completion how;
    how.navigateDelay = kNavigateDelay;
    how.burstDelay = 0.5f;
    completeLevel(how);  // burst at the flag, panel hidden, unlock write (2), touches off, level list in 5 s

    girl->clearTracks();
    girl->setToSetupPose();
    girl->setAnimation(1, (randomValue() & 1u) ? "Ideal_Happy_EB" : "Ideal_Happy", true);
    unschedule(&Phase1_makeTentView::girlRandomAnimation);
}

void Phase1_makeTentView::startCompletionBurst(float burstDelay) {
    if (ParticleSetup* particles = particleLayer())
        particles->ResetParticle(true, designPoint(kPaintedFlagAt.x, kPaintedFlagAt.y), burstDelay);
}

cf::Sprite* Phase1_makeTentView::cutOutFlag(cf::Sprite* picture, cf::Sprite* outline) {
    cf::Director* director = cf::Director::current();
    const cf::Vec2 pictureAt = picture->getPosition();
    const cf::Vec2 outlineAt = outline->getPosition();
    const cf::Size p = picture->getContentSize();
    const cf::Size f = outline->getContentSize();
    const float i5 = static_cast<float>(state().I5_Width);

    // The part of the picture under the outline lands on the outline's own rectangle at the origin.
    picture->setPosition(p.width / 2 - outlineAt.x + f.width / 2 - i5,
                         p.height / 2 - outlineAt.y + f.height / 2);
    outline->setPosition(f.width / 2, f.height / 2);
    director->getTextureCache().removeAllTextures();

    cf::Sprite* flag = nullptr;
    cf::RenderTexture* cut = cf::RenderTexture::create(static_cast<int>(f.width), static_cast<int>(f.height));
    if (cut) {
        // The outline is copied as it is; the picture keeps its colours only where the outline is opaque.
        outline->setBlendFunc(cf::BlendFunc{cf::ONE, cf::ZERO});
        outline->setNearestSampling(true);
        picture->setBlendFunc(cf::BlendFunc{cf::DST_ALPHA, cf::ZERO});
        cut->begin();
        cut->visitAsRoot(outline);
        cut->visitAsRoot(picture);
        cut->end();

        const int photo = App::current() ? App::current()->store().getInteger(stored_key::kPhotoMain) : 0;
        const std::string name = cf::format(kFlagFilePattern, photo);
        cut->saveToFile(name);
        cf::Log::debug(director->getFileUtils().writableFile(name));

        flag = cf::Sprite::createWithTexture(cut->getTexture());
        flag->setFlipY(true);
    }
    picture->setPosition(pictureAt);
    outline->setPosition(outlineAt);
    if (!flag) flag = cf::Sprite::create();
    flag->setPosition(outlineAt);
    return flag;
}
