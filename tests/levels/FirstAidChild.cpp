#include "tests/levels/FirstAidChild.h"

#include <algorithm>
#include <cmath>

#include "game/components/SkeletonSprite.h"
#include "game/levels/Phase_4.h"
#include "runtime/scene/Sprite.h"

namespace levels_test {

Phase_4* FirstAidChild::level() const {
    return s_.layer<Phase_4>();
}

cf::Vec2 FirstAidChild::shown(const cf::Node* node) {
    const cf::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void FirstAidChild::press(cf::Vec2 p) {
    finger_ = p;
    s_.driver().down(0, p.x, p.y);
    s_.driver().step();
}

void FirstAidChild::slideTo(cf::Vec2 p, double seconds) {
    const cf::Vec2 from = finger_;
    const int n = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        finger_ = from + (p - from) * t;
        s_.driver().move(0, finger_.x, finger_.y);
        s_.driver().step();
    }
}

void FirstAidChild::rub(cf::Vec2 p, int moves, float amplitude) {
    for (int i = 0; i < moves; ++i) {
        finger_ = p + cf::Vec2(i % 2 == 0 ? amplitude : -amplitude, 0);
        s_.driver().move(0, finger_.x, finger_.y);
        s_.driver().step();
    }
}

void FirstAidChild::lift() {
    s_.driver().up(0, finger_.x, finger_.y);
    s_.driver().step();
}

void FirstAidChild::waitForTouches(double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += 0.1) {
        Phase_4* l = level();
        if (!l || l->isTouchEnabled()) return;
        s_.driver().wait(0.1);
    }
}

void FirstAidChild::shootIfAsked() {
    if (midTreatmentShot.empty()) return;
    s_.screenshot(midTreatmentShot);
    midTreatmentShot.clear();
}

// ---- eyes: the drop falls from the dropper's tip, 150 below the finger

bool FirstAidChild::oneEye(bool right) {
    Phase_4* l = level();
    SkeletonSprite* eye = right ? l->darkRightEye : l->darkLeftEye;
    const int before = l->eyeDrops;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // A dark eye is not to be seen while the patient blinks: the child waits for it.
        for (double t = 0; t < 6 && !eye->isVisible(); t += 0.1) s_.driver().wait(0.1);
        const cf::Vec2 p = shown(eye);
        const cf::Vec2 bottle = shown(l->eyeDropsClosed);
        press(bottle);
        // Up to the top of the screen, across above the eyes, then down onto the eye.
        slideTo({bottle.x, 760}, 0.2);
        slideTo({p.x, 760}, 0.4);
        slideTo({p.x, p.y + 150}, 0.3);
        shootIfAsked();
        lift();
        if (l->eyeDrops > before) {
            waitForTouches();
            return true;
        }
        s_.driver().wait(0.7);
    }
    return false;
}

bool FirstAidChild::treatEyes(bool rightFirst) {
    return oneEye(rightFirst) && oneEye(!rightFirst) && level()->eyesDone == 1;
}

// ---- thorns: the tweezers' tip is 40 left of and 60 below the finger

bool FirstAidChild::oneThorn(int which) {
    Phase_4* l = level();
    SkeletonSprite* thorn = which == 1 ? l->thorn1 : l->thorn2;
    const int before = l->thornsDelivered;
    for (int attempt = 0; attempt < tries; ++attempt) {
        const cf::Vec2 p = shown(thorn);
        press(shown(l->tweezers));
        slideTo({p.x + 40, p.y + 200}, 0.4);  // above the hand, clear of the other thorn
        slideTo({p.x + 40, p.y + 60}, 0.3);
        if (l->heldThorn != which) {
            lift();
            s_.driver().wait(0.7);
            continue;
        }
        s_.driver().wait(0.6);  // the plate hand comes
        slideTo(shown(l->plateHand), 0.5);
        shootIfAsked();
        lift();
        waitForTouches();
        return l->thornsDelivered > before;
    }
    return false;
}

bool FirstAidChild::pluckThorns(bool firstOne) {
    return oneThorn(firstOne ? 1 : 2) && oneThorn(firstOne ? 2 : 1) && level()->thornsDone == 1;
}

// ---- band-aid: its tip is 90 below the finger

bool FirstAidChild::applyBandAid() {
    Phase_4* l = level();
    for (int attempt = 0; attempt < tries && l->bandAidDone == 0; ++attempt) {
        const cf::Vec2 p = shown(l->scratch);
        press(shown(l->bandAid));
        slideTo({p.x, p.y + 210}, 0.4);
        slideTo({p.x, p.y + 90}, 0.3);
        shootIfAsked();
        lift();
        if (l->bandAidDone == 0) s_.driver().wait(0.7);
    }
    if (l->bandAidDone == 0) return false;
    s_.driver().wait(5.0);  // the band-aid settles on the scratch
    return true;
}

// ---- bites: the ointment's tip is 70 below the finger

bool FirstAidChild::treatBites(bool firstOne) {
    Phase_4* l = level();
    // 2 once treated; the ointment check moves both on (22, 33) when it fires.
    auto treated = [l](int k) { return (k == 1 ? l->biteOneState : l->biteTwoState) != 0; };
    const int order[2] = {firstOne ? 1 : 2, firstOne ? 2 : 1};
    for (int attempt = 0; attempt < tries && !(treated(1) && treated(2)); ++attempt) {
        press(shown(l->ointmentClosed));
        for (int k : order) {
            if (treated(k)) continue;
            const cf::Vec2 p = shown(k == 1 ? l->bite1 : l->bite2);
            slideTo({p.x, p.y + 190}, 0.4);
            slideTo({p.x, p.y + 70}, 0.3);
            shootIfAsked();
        }
        lift();
        if (!(treated(1) && treated(2))) s_.driver().wait(0.7);
    }
    if (!(treated(1) && treated(2))) return false;
    // The ointment check hands the ointment back and brings the duster.
    for (double t = 0; t < 4 && !(l->ointmentDone == 1 && l->duster->isVisible() && l->isTouchEnabled());
         t += 0.1)
        s_.driver().wait(0.1);
    return l->ointmentDone == 1;
}

// ---- dust: the duster is drawn 90 above the finger

bool FirstAidChild::cleanDust(const std::string& order) {
    Phase_4* l = level();
    for (char c : order) {
        const int k = c - '0';
        for (int attempt = 0; attempt < tries && l->dustTargets[k]->getOpacity() != 0; ++attempt) {
            const cf::Vec2 p = shown(l->dust[k]);
            press(shown(l->duster));
            slideTo({p.x, p.y - 90}, 0.5);
            rub({p.x, p.y - 90}, 20);
            shootIfAsked();
            rub({p.x, p.y - 90}, 20);
            lift();
        }
        if (l->dustTargets[k]->getOpacity() != 0) return false;
        s_.driver().wait(0.5);
    }
    return l->dustDone == 1;
}

// ---- nose: the tissue is drawn 40 above the finger

bool FirstAidChild::wipeNose() {
    Phase_4* l = level();
    for (int attempt = 0; attempt < tries && l->noseDone == 0; ++attempt) {
        const cf::Vec2 p = shown(l->runnyNose);
        press(shown(l->tissue));
        slideTo({p.x, p.y - 40}, 0.5);
        shootIfAsked();
        rub({p.x, p.y - 40}, 40, 4);
        lift();
    }
    s_.driver().wait(1.2);
    return l->noseDone == 1;
}

}  // namespace levels_test
