// The child that the dress-up level dresses: not a skeleton but a puppet of separate pictures (body, ears,
// eye whites, eyeballs, face, hair, nose, mouth, eyebrows, eyelids) in three layers, brought to life by
// code. It breathes, blinks every 3 s, changes its expression every 5 s (a head tilt to either side, a smile,
// a sad face), and its eyeballs follow the finger. One of three children is drawn each time it is built.
//
// The level puts clothes on it by adding sprites to its layers: hat, face paint and face mask to headLayer,
// scarf and neck mask to bodyLayer, the item sparkle to motionLayer. Their positions are in the root's own
// coordinates, the same space as the parts below.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class Sprite;
}

class character_dressup : public cf::Layer {
  public:
    /// Children by count_char: 1 and 2 are boys, 3 is the girl.
    static constexpr int kChildCount = 3;
    /// Seconds between blinks and between random expressions.
    static constexpr float kBlinkSeconds = 3.0f;
    static constexpr float kExpressionSeconds = 5.0f;
    /// How far the eyeballs follow the finger: per unit of finger travel from the gaze centre.
    static constexpr float kEyeFollow = 0.016f;
    static constexpr float kEyeFollowWide = 0.017f;
    /// z-order of the root in the character layer.
    static constexpr int kRootZ = 5;

    /// A new character layer (autoreleased): touches on, built at (-300 W/1024, 0).
    static character_dressup* create();
    bool init() override;

    /// Draws a child into count_char, builds its layers and parts at the screen point `position`, remembers
    /// the rest positions and starts the blink and random-expression timers.
    void build(cf::Vec2 position);

    /// Both eyeballs look at the GL point `p`: rest + (p - c) k, c being the screen centre 50 units up.
    void fun_eyeRotateStart(cf::Vec2 p);
    /// Both eyeballs back at rest.
    void fun_eyeRotateStop();

    void HappyExpression();
    void SadExpression();
    void NormalExpression();
    /// One of the head tilts, a normal face or a sad face (random & 3).
    void RandomExpression();
    /// The eyelids close and open once; the face and mouth settle.
    void Blink();
    /// Body, head and motion layers rise and swell a little and sink back, for ever.
    void Breathing();
    void HeadTiltLeft();
    void HeadTiltRight();

    /// Touches are only logged.
    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// The child drawn at the build (1-3), as count_char has it.
    int child() const { return child_; }
    /// Where a part was right after the build (root coordinates).
    struct Rest {
        cf::Vec2 rootLayer, bodyLayer, headLayer, motionLayer;
        cf::Vec2 body, leftEar, rightEar, face;
        cf::Vec2 leftWhite, rightWhite, leftEyeball, rightEyeball, leftLid, rightLid, nose, mouth;
    };
    const Rest& rest() const { return rest_; }

    // Owned by the scene graph; these pointers do not own.
    cf::Layer* root = nullptr;
    cf::Layer* bodyLayer = nullptr;
    cf::Layer* headLayer = nullptr;
    cf::Layer* motionLayer = nullptr;
    cf::Sprite* body = nullptr;
    cf::Sprite* leftEar = nullptr;
    cf::Sprite* rightEar = nullptr;
    cf::Sprite* leftWhite = nullptr;
    cf::Sprite* rightWhite = nullptr;
    cf::Sprite* leftEyeball = nullptr;
    cf::Sprite* rightEyeball = nullptr;
    cf::Sprite* face = nullptr;
    /// Only child 3 has one (hidden); null for the boys.
    cf::Sprite* backHair = nullptr;
    cf::Sprite* hair = nullptr;
    cf::Sprite* nose = nullptr;
    cf::Sprite* mouth = nullptr;
    cf::Sprite* leftBrow = nullptr;
    cf::Sprite* rightBrow = nullptr;
    cf::Sprite* leftLid = nullptr;
    cf::Sprite* rightLid = nullptr;

  private:
    /// The mouth pictures of the drawn child's expressions.
    const char* happyMouth() const;
    const char* sadMouth() const;
    const char* normalMouth() const;
    /// Frame k (1 open, 2 closed) of the drawn child's left or right eyelid.
    std::string lidFrame(bool left, int k) const;
    /// The rest position moved up by d H/768.
    static cf::Vec2 up(cf::Vec2 rest, float d);
    /// Stops the mouth, unmirrors it, puts it at rest and plays `frames` at `delay` seconds each.
    void showMouth(std::initializer_list<const char*> frames, float delay);
    /// Stops both eyelids and plays `frames` (1 open, 2 closed) on each, once or for ever with a pause.
    void playLids(std::initializer_list<int> frames, float delay, bool forever, float pause);
    /// Eye whites, eyelids and eyeballs (actions stopped) at rest + (0, whites), (0, lids), (0, balls).
    void placeEyes(float whites, float lids, float balls);
    void tilt(bool left);

    int child_ = 1;
    Rest rest_;
};
