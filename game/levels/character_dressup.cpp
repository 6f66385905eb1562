/*
 * Puts one of three children on the screen as a stack of sprites, picked at random from a table,
 * and keeps the face moving. Building places the parts, notes their rest positions and then starts
 * two repeating timers, one for blinks and one for a random expression. Expressions move parts
 * relative to those noted positions, so offsets do not add up from one to the next. Both timers
 * work on the same nodes, so each routine stops the actions it replaces before it starts its own.
 * Touches on this layer are only logged.
 */
#include "game/levels/character_dressup.h"

#include <vector>

#include "game/app/GameState.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/scene/Sprite.h"

using namespace level_support;

namespace {

// The place is where the sprite's anchor goes, before root's own shift and scale are applied.
struct Part {
    const char* file;
    cf::Vec2 at;  // root coordinates
};

/// One child's pictures and places, in the order they are added.
struct ChildParts {
    // The white and the eyeball of each eye come before the face, which has the same z-order; keep
    // this order in step with build().
    Part body, leftEar, rightEar, leftWhite, rightWhite, leftEyeball, rightEyeball, face;
    Part backHair;  // file null: none
    Part hair, nose, mouth, leftBrow, rightBrow, leftLid, rightLid;
    // 0 or 1, both below the face parts at 2. The girl needs 1 so that her ears stay above the
    // back hair at 0.
    int earZ;
    // Used as a format string by lidFrame(), so each needs exactly one %d.
    const char* lidPattern[2];  // left, right: "%d" is the frame
    const char* happyMouth;
    const char* sadMouth;
    const char* normalMouth;
};

// The boys and the girl, by count_char - 1. Only the first boy has sad and normal mouths of his own; the
// others keep their own smiling mouth through every expression, so no boy's mouth lands on another face.
const ChildParts kChildren[character_dressup::kChildCount] = {
    {{"body_boy1.png", {775, 60}},
     {"left_ear_boy1.png", {680, 374}},
     {"right_ear_boy1.png", {870, 374}},
     {"left_eye_white_part_boy1.png", {724, 387}},
     {"right_eye_white_part_boy1.png", {830, 387}},
     {"left_eye_boll_boy1.png", {722, 380}},
     {"right_eye_boll_boy1.png", {832, 380}},
     {"face_boy1.png", {777, 400}},
     {nullptr, {0, 0}},
     {"hair_boy1.png", {780, 485}},
     {"nose_boy1.png", {778, 328}},
     {"happy_boy1.png", {773, 308}},
     {"left_eyebro_boy1.png", {720, 430}},
     {"right_eyebro_boy1.png", {832, 430}},
     {"char1_eye_ani_L_1.png", {725, 390}},
     {"char1_eye_ani_R_1.png", {830, 390}},
     0,
     {"char1_eye_ani_L_%d.png", "char1_eye_ani_R_%d.png"},
     "happy_boy1.png",
     "sad_boy1.png",
     "normle_boy1.png"},
    {{"body_boy2.png", {776, 60}},
     {"char1_ear_L_boy2.png", {678, 374}},
     {"char1_ear_R_boy2.png", {875, 374}},
     {"char1_white_part_L_boy2.png", {725, 387}},
     {"char1_white_part_R_boy2.png", {827, 387}},
     {"char1_eyeball_L_boy2.png", {722, 380}},
     {"char1_eyeball_R_boy2.png", {832, 380}},
     {"chara1_face_boy2.png", {777, 400}},
     {nullptr, {0, 0}},
     {"char1_hair_boy2.png", {780, 480}},
     {"char1_nose_boy2.png", {776, 345}},
     {"happy_boy2.png", {773, 308}},
     {"char1_eyebrow_L_6_boy2.png", {720, 435}},
     {"char1_eyebrow_R_6_boy2.png", {837, 430}},
     {"char1_eye_ani_L_1_boy2.png", {725, 390}},
     {"char1_eye_ani_R_1_boy2.png", {831, 390}},
     0,
     {"char1_eye_ani_L_%d_boy2.png", "char1_eye_ani_R_%d_boy2.png"},
     "happy_boy2.png",
     "happy_boy2.png",
     "happy_boy2.png"},
    {{"body_girl1.png", {775, 60}},
     {"char1_ear_L_girl1.png", {680, 357}},
     {"char1_ear_R_girl1.png", {870, 364}},
     {"char1_white_part_L_girl1.png", {725, 385}},
     {"char1_white_part_R_girl1.png", {831, 385}},
     {"char1_eyeball_L_girl1.png", {722, 380}},
     {"char1_eyeball_R_girl1.png", {832, 380}},
     {"chara1_face_girl1.png", {777, 400}},
     {"char1_hair-back_girl1.png", {780, 435}},
     {"char1_hair_girl1.png", {776, 412}},
     {"char1_nose_girl1.png", {776, 345}},
     {"happy_girl1.png", {770, 308}},
     {"char1_eyebrow_L_6_girl1.png", {715, 430}},
     {"char1_eyebrow_R_1_girl1.png", {837, 430}},
     {"char1_eye_ani_L_1_girl1.png", {718, 385}},
     {"char1_eye_ani_R_1_girl1.png", {835, 385}},
     1,
     {"char1_eye_ani_L_%d_girl1.png", "char1_eye_ani_R_%d_girl1.png"},
     "happy_girl1.png",
     "happy_girl1.png",
     "happy_girl1.png"},
};

// z-orders inside the layers.
constexpr int kBodyZ = 1;
// Lowest in the head layer. Many head parts share kFacePartZ, so z alone does not separate them
// and the order of the addPart() calls in build() matters.
constexpr int kBackHairZ = 0;
constexpr int kFacePartZ = 2;
constexpr int kHairZ = 3;

// The anchor at the middle of the bottom edge is the pivot for scaling and turning, so a breathing
// layer grows upwards from its foot and a tilting head swings about a low point.
cf::Layer* addPlainLayer(cf::Node* parent, int z) {
    cf::Layer* layer = cf::Layer::create();
    layer->setAnchorPoint({0.5f, 0});
    parent->addChild(layer, z);
    return layer;
}

// The part must have a file name; build() tests the one optional part, the back hair, before it
// calls this.
cf::Sprite* addPart(cf::Node* parent, const Part& part, int z) {
    cf::Sprite* sprite = cf::Sprite::create(part.file);
    sprite->setPosition(part.at);
    parent->addChild(sprite, z);
    return sprite;
}

// A list with a single image serves as a picture change: the sprite takes that frame when the
// action runs.
cf::Animate* frames(const std::vector<std::string>& images, float delay) {
    return cf::Animate::create(cf::Animation::create(images, delay));
}

// The state is shared with the menus, so what is written here is visible outside this layer.
GameState& gameState() {
    return menu_layout::state();
}

}  // namespace

// Returns null if init() fails. The layer is autoreleased, so the caller must add it to a parent
// or retain it to keep it.
character_dressup* character_dressup::create() {
    auto* layer = new character_dressup();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool character_dressup::init() {
    if (!cf::Layer::init()) return false;
    setTouchEnabled(true);
    // Shifts the whole child left: with all scale factors at 1, a body placed at x 775 appears at
    // 475.
    build({-300 * factorX(), 0});
    return true;
}

// Meant to run once, from init(): it fills the part pointers and rest_, which the expressions use
// without checking.
void character_dressup::build(cf::Vec2 position) {
    // Gives 1 to 3, and the table is read with child_ - 1. A random value of 7 leaves 1, so child_
    // becomes 2 and row 1, the second boy, is used.
    child_ = static_cast<int>(randomValue() % kChildCount) + 1;
    gameState().count_char = child_;
    const ChildParts& c = kChildren[child_ - 1];

    root = cf::Layer::create();
    root->setAnchorPoint({0.5f, 0});
    root->setPosition(position);
    // Scaling the root once lets the table keep the same coordinates for each screen size.
    root->setScale(uniformScale());
    addChild(root, kRootZ);
    bodyLayer = addPlainLayer(root, 0);
    headLayer = addPlainLayer(root, 0);
    motionLayer = addPlainLayer(root, 0);

    body = addPart(bodyLayer, c.body, kBodyZ);
    leftEar = addPart(headLayer, c.leftEar, c.earZ);
    // The ear's table position refers to this anchor, 70 % across and 20 % up the picture.
    // Changing the anchor shifts the ear even though its coordinates stay the same.
    leftEar->setAnchorPoint({0.7f, 0.2f});
    rightEar = addPart(headLayer, c.rightEar, c.earZ);
    rightEar->setAnchorPoint({0.3f, 0.3f});
    leftWhite = addPart(headLayer, c.leftWhite, kFacePartZ);
    rightWhite = addPart(headLayer, c.rightWhite, kFacePartZ);
    leftEyeball = addPart(headLayer, c.leftEyeball, kFacePartZ);
    rightEyeball = addPart(headLayer, c.rightEyeball, kFacePartZ);
    face = addPart(headLayer, c.face, kFacePartZ);
    // Only the girl's row names a back hair picture; the boys skip this, so backHair must not be
    // used without a check.
    if (c.backHair.file) {
        backHair = addPart(headLayer, c.backHair, kBackHairZ);
        backHair->setVisible(false);
    }
    hair = addPart(headLayer, c.hair, kHairZ);
    nose = addPart(headLayer, c.nose, kFacePartZ);
    mouth = addPart(headLayer, c.mouth, kFacePartZ);
    leftBrow = addPart(headLayer, c.leftBrow, kFacePartZ);
    rightBrow = addPart(headLayer, c.rightBrow, kFacePartZ);
    leftLid = addPart(headLayer, c.leftLid, kFacePartZ);
    rightLid = addPart(headLayer, c.rightLid, kFacePartZ);

    // Must come after all parts are placed and before any action starts, or a position caught in
    // mid-movement would become the base for later poses.
    rest_.rootLayer = root->getPosition();
    rest_.bodyLayer = bodyLayer->getPosition();
    rest_.headLayer = headLayer->getPosition();
    rest_.motionLayer = motionLayer->getPosition();
    rest_.body = body->getPosition();
    rest_.leftEar = leftEar->getPosition();
    rest_.rightEar = rightEar->getPosition();
    rest_.face = face->getPosition();
    rest_.leftWhite = leftWhite->getPosition();
    rest_.rightWhite = rightWhite->getPosition();
    rest_.leftEyeball = leftEyeball->getPosition();
    rest_.rightEyeball = rightEyeball->getPosition();
    rest_.leftLid = leftLid->getPosition();
    rest_.rightLid = rightLid->getPosition();
    rest_.nose = nose->getPosition();
    rest_.mouth = mouth->getPosition();

    // The timers run independently, so a blink can cut into an expression. No breathing starts
    // here; it begins with the first expression that asks for it.
    schedule(&character_dressup::Blink, kBlinkSeconds);
    schedule(&character_dressup::RandomExpression, kExpressionSeconds);
}

// ---- helpers

const char* character_dressup::happyMouth() const {
    return kChildren[child_ - 1].happyMouth;
}

const char* character_dressup::sadMouth() const {
    return kChildren[child_ - 1].sadMouth;
}

const char* character_dressup::normalMouth() const {
    return kChildren[child_ - 1].normalMouth;
}

// For the second boy, left and k = 2 give "char1_eye_ani_L_2_boy2.png".
std::string character_dressup::lidFrame(bool left, int k) const {
    return cf::format(kChildren[child_ - 1].lidPattern[left ? 0 : 1], k);
}

// Measures from the rest position, not the current one, so repeated calls give the same place.
// With factorY() at 1, a rest y of 380 and d = 5 give 385; a negative d moves down.
cf::Vec2 character_dressup::up(cf::Vec2 rest, float d) {
    return {rest.x, rest.y + d * factorY()};
}

// Stops the running mouth frames first, as two animations on one sprite would fight over its
// picture. The position is reset because a tilt to the right lowers the mouth.
void character_dressup::showMouth(std::initializer_list<const char*> images, float delay) {
    mouth->stopAllActions();
    mouth->setFlipX(false);
    mouth->setPosition(rest_.mouth);
    mouth->runAction(frames(std::vector<std::string>(images.begin(), images.end()), delay));
}

// Runs the same frame numbers on both lids so that they close together. `pause` counts only when
// `forever` is set, as the wait between two rounds.
void character_dressup::playLids(std::initializer_list<int> lidFrames, float delay, bool forever,
                                 float pause) {
    for (bool left : {true, false}) {
        cf::Sprite* lid = left ? leftLid : rightLid;
        std::vector<std::string> images;
        for (int k : lidFrames) images.push_back(lidFrame(left, k));
        // Without this a second call would stack a new loop on top of the old one.
        lid->stopAllActions();
        cf::Animate* blink = frames(images, delay);
        if (forever)
            lid->runAction(
                cf::RepeatForever::create(cf::Sequence::create(blink, cf::DelayTime::create(pause))));
        else
            lid->runAction(blink);
    }
}

// Offsets are in the order whites, lids, eyeballs. It also ends any lid animation, so callers that
// want a blink must call playLids() afterwards.
void character_dressup::placeEyes(float whites, float lids, float balls) {
    for (cf::Sprite* part : {leftWhite, rightWhite, leftLid, rightLid, leftEyeball, rightEyeball})
        part->stopAllActions();
    leftWhite->setPosition(up(rest_.leftWhite, whites));
    rightWhite->setPosition(up(rest_.rightWhite, whites));
    leftLid->setPosition(up(rest_.leftLid, lids));
    rightLid->setPosition(up(rest_.rightLid, lids));
    leftEyeball->setPosition(up(rest_.leftEyeball, balls));
    rightEyeball->setPosition(up(rest_.rightEyeball, balls));
}

// ---- the eyes follow the finger

void character_dressup::fun_eyeRotateStart(cf::Vec2 p) {
    // Falls back to 1024 x 768 while the shared screen size is not set, which keeps the centre and
    // the division below meaningful.
    const cf::Size size = gameState().My_ScreenSize;
    const float w = size.width > 0 ? size.width : 1024.0f;
    const float h = size.height > 0 ? size.height : 768.0f;
    // The point that counts as looking straight ahead, a little above the middle: (512, 434) on a
    // 1024 x 768 screen.
    const cf::Vec2 centre{w / 2, h / 2 + 50 * h / 768.0f};
    const float k = gameState().isIphone5 ? kEyeFollowWide : kEyeFollow;
    // The eyeballs shift by a fixed share of the finger's distance from that point. Adding it to
    // the rest positions keeps a long drag from pushing them further with each call.
    const cf::Vec2 look = (p - centre) * k;
    leftEyeball->setPosition(rest_.leftEyeball + look);
    rightEyeball->setPosition(rest_.rightEyeball + look);
}

void character_dressup::fun_eyeRotateStop() {
    leftEyeball->setPosition(rest_.leftEyeball);
    rightEyeball->setPosition(rest_.rightEyeball);
}

// ---- expressions

void character_dressup::Breathing() {
    cf::Log::debug("Breathing");
    for (cf::Layer* layer : {bodyLayer, motionLayer, headLayer}) {
        // The head and body rise three units and the motion layer one, scaled to the screen
        // height.
        const float d = (layer == motionLayer ? 1.0f : 3.0f) * factorY();
        // Drops whatever the layers are running, so a layer movement that has to finish must not
        // be followed by Breathing().
        layer->stopAllActions();
        // One breath takes 1.7 s up and 2.7 s down, 4.4 s in all. It ends at {0, 0} and scale 1,
        // so the loop repeats without a jump; this relies on the layers resting at the origin.
        auto* breath = cf::Sequence::create(
            cf::Spawn::create(cf::MoveTo::create(1.7f, {0, d}), cf::ScaleTo::create(1.7f, 1.01f)),
            cf::Spawn::create(cf::MoveTo::create(2.7f, {0, 0}), cf::ScaleTo::create(2.7f, 1.0f)));
        layer->runAction(cf::RepeatForever::create(breath));
    }
}

// Whites, lids and eyeballs go up by the same 5, so the gaze stays straight while the eyes lift.
// placeEyes() also ends the lid loop, leaving the lids on their current frame.
void character_dressup::HappyExpression() {
    cf::Log::debug("happy ...");
    Breathing();
    face->runAction(cf::ScaleTo::create(0.1f, 1.0f));
    // The smile must not be painted over by a blink's mouth frames still running.
    mouth->stopAllActions();
    mouth->setScale(0.9f);
    mouth->setPosition(rest_.mouth);
    mouth->runAction(frames({happyMouth()}, 0.01f));
    nose->runAction(cf::MoveTo::create(0.1f, up(rest_.nose, 3)));
    placeEyes(5, 5, 5);
}

// Only the eyeballs drop, by 5, while whites and lids stay at rest, which makes the child look
// down.
void character_dressup::SadExpression() {
    face->runAction(cf::ScaleTo::create(0.1f, 1.0f));
    showMouth({sadMouth()}, 0.1f);
    for (cf::Sprite* part : {leftEar, rightEar, nose}) part->stopAllActions();
    nose->runAction(cf::MoveTo::create(0.1f, rest_.nose));
    placeEyes(0, 0, -5);
    Breathing();
}

// Also the way back from a tilt: RandomExpression() schedules it to run once the head has turned.
void character_dressup::NormalExpression() {
    setTouchEnabled(true);
    for (cf::Layer* layer : {bodyLayer, headLayer, motionLayer}) {
        layer->stopAllActions();
        // A tilt ends at -1 or 0.5 degrees, not at 0, so the angle has to be cleared here.
        layer->setRotation(0);
    }
    showMouth({normalMouth()}, 0.1f);
    headLayer->runAction(cf::EaseBounce::create(cf::MoveTo::create(0.1f, rest_.headLayer)));
    motionLayer->runAction(cf::EaseBounce::create(cf::MoveTo::create(0.1f, rest_.motionLayer)));
    face->setScaleX(1.0f);
    for (cf::Sprite* part : {leftEar, rightEar, nose}) part->stopAllActions();
    nose->runAction(cf::MoveTo::create(0.1f, rest_.nose));
    placeEyes(0, 0, 0);
    // Must follow placeEyes(), which would stop this loop. Four frames of 0.2 s and the 4.5 s
    // pause make a round of 5.3 s.
    playLids({1, 2, 2, 1}, 0.2f, true, 4.5f);
    Breathing();
}

void character_dressup::Blink() {
    face->stopAllActions();
    // Returns both scales to 1, which also takes back the extra height a tilt gives the face.
    face->runAction(cf::ScaleTo::create(0.2f, 1.0f));
    // Four frames of 1.2 s keep the mouth busy for 4.8 s, far longer than the lids, unless another
    // expression stops it.
    showMouth({normalMouth(), happyMouth(), happyMouth(), normalMouth()}, 1.2f);
    nose->runAction(cf::MoveTo::create(0.1f, rest_.nose));
    placeEyes(0, 0, 0);
    // A single blink of 0.2 s that replaces any running lid loop. It ends on frame 1, the picture
    // the lids were built with.
    playLids({2, 1}, 0.1f, false, 0);
}

void character_dressup::RandomExpression() {
    leftLid->stopAllActions();
    rightLid->stopAllActions();
    bodyLayer->stopAllActions();
    headLayer->stopAllActions();
    motionLayer->stopAllActions();
    // Stopping an action leaves a layer wherever it had got to, so each is put back before the
    // next expression starts from there.
    bodyLayer->setPosition(rest_.bodyLayer);
    headLayer->setPosition(rest_.headLayer);
    motionLayer->setPosition(rest_.motionLayer);

    // Keeps the lowest two bits, giving 1 to 4 with equal chances if the random bits are even. A
    // value of 6 leaves 2, so r is 3.
    const uint32_t r = (randomValue() & 3u) + 1;
    switch (r) {
        case 1:
            cf::Log::debug("right eye expression..");
            HeadTiltRight();
            // The turn lasts 1.0 + 0.7 = 1.7 s, so 2 s lets it finish before the face is reset.
            scheduleOnce(&character_dressup::NormalExpression, 2.0f);
            break;
        case 2:
            cf::Log::debug("left eye expression..");
            HeadTiltLeft();
            scheduleOnce(&character_dressup::NormalExpression, 2.0f);
            break;
        case 3:
            cf::Log::debug("happy expression..");
            NormalExpression();
            break;
        default:
            cf::Log::debug("sad expression..");
            // The layers were stopped above, so the child holds still for this second until
            // SadExpression() starts the breathing again.
            scheduleOnce(&character_dressup::SadExpression, 1.0f);
            break;
    }
}

void character_dressup::HeadTiltLeft() {
    tilt(true);
}

void character_dressup::HeadTiltRight() {
    tilt(false);
}

void character_dressup::tilt(bool left) {
    // Left: the head turns to 1 degree and back past the middle to -1; right: the same, mirrored and half as
    // far.
    const float first = left ? 1.0f : -0.5f;
    const float second = left ? -1.0f : 0.5f;
    // Builds a new sequence for each call, because one action object cannot drive two layers at
    // once.
    auto turn = [&] {
        return cf::Sequence::create(cf::EaseBackOut::create(cf::RotateTo::create(1.0f, first)),
                                    cf::EaseBackIn::create(cf::RotateTo::create(0.7f, second)));
    };
    motionLayer->runAction(cf::EaseBackIn::create(cf::MoveTo::create(1.0f, {rest_.motionLayer.x, 0})));
    motionLayer->runAction(turn());
    headLayer->runAction(cf::EaseBackIn::create(cf::MoveTo::create(1.0f, up(rest_.headLayer, 0.05f))));
    headLayer->runAction(turn());
    face->stopAllActions();
    face->setScaleY(1.05f);
    // A jump with no distance: the body hops two units and lands where it started, so nothing has
    // to be undone.
    bodyLayer->runAction(cf::JumpBy::create(0.9f, {0, 0}, 2 * factorY(), 1));

    // The whites move up for a left tilt and down for a right one, while the lids stay at rest
    // height.
    const float whites = left ? 2.0f : -2.0f;
    leftWhite->setPosition(up(rest_.leftWhite, whites));
    rightWhite->setPosition(up(rest_.rightWhite, whites));
    leftLid->setPosition(rest_.leftLid);
    rightLid->setPosition(rest_.rightLid);
    mouth->stopAllActions();
    mouth->setPosition(left ? rest_.mouth : up(rest_.mouth, -2));
    // The eyeballs slide 5 units sideways in step with the turn and slide back. These are relative
    // moves, so one cut short leaves an offset until placeEyes() sets the positions again.
    const float glance = left ? 5.0f : -5.0f;
    for (cf::Sprite* eyeball : {leftEyeball, rightEyeball})
        eyeball->runAction(cf::Sequence::create(cf::MoveBy::create(1.0f, {glance, 0}),
                                                cf::MoveBy::create(0.7f, {-glance, 0})));
    // One time in three, on average, the mouth frame gets the shorter delay.
    const float delay = randomValue() % 3 == 0 ? 0.03f : 0.1f;
    mouth->runAction(frames({happyMouth()}, delay));
    if (!left) {
        leftEyeball->setScale(0.9f);
        rightEyeball->setScale(0.9f);
    }
}

// ---- touches (logged only)

void character_dressup::touchesBegan(const cf::TouchSet& touches) {
    // front() on an empty set is not allowed, hence the early return. With several fingers down
    // only the first is logged.
    if (touches.empty()) return;
    const cf::Vec2 p = touches.front()->getLocation();
    cf::Log::debug(cf::format("touch began posx== %3.0f and posy== %3.0f", p.x, p.y));
    if (gameState().changeVar == 1) cf::Log::debug("...........====.. .....");
}

void character_dressup::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = touches.front()->getLocation();
    cf::Log::debug(cf::format("touch moved posx== %3.0f and posy== %3.0f", p.x, p.y));
}

void character_dressup::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = touches.front()->getLocation();
    cf::Log::debug(cf::format("touch  end  posx== %3.0f and posy== %3.0f", p.x, p.y));
}
