// Level 7: the campfire night. Four camp children wait in the dark, not yet visible, while a voice guides
// the child through building the fire: five branches onto a pile, the rake scraping a pit, the branches into
// the pit, five stones around it; the scene darkens and zooms in, a fire stick goes onto the wood and a
// second one is rubbed against it until the fire starts. The children fade in around the fire; the child
// opens a bag of marshmallows, roasts them one at a time on a stick and feeds them to the children, then
// pours a bucket of water over the fire. Completing it unlocks level 8.
//
// Progress is one number, `stepNo` (0-48): even steps wait for a tap on the object of the step, odd steps
// drag it; a drag that ends without a drop goes back to the even step before it. The level cannot be failed.
//
// Building and the children live in Phase8_nightParty.cpp, building the fire in Phase8_nightPartyFire.cpp,
// the marshmallows and the bucket in Phase8_nightPartyFeast.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Label;
class ParticleSystem;
class ProgressTimer;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace cf
class Common_Bg_campView;
class HintAnimation;

class Phase8_nightParty : public LevelFrame {
  public:
    static constexpr int kBranchCount = 5;
    static constexpr int kMarshmallowCount = 4;
    /// Milestones of `stepNo`.
    static constexpr int32_t kRakeStep = 10;
    static constexpr int32_t kFirstPitStep = 12;
    static constexpr int32_t kFirstStoneStep = 22;
    static constexpr int32_t kFireStickStep = 32;
    static constexpr int32_t kRubStep = 34;
    static constexpr int32_t kBagStep = 36;
    static constexpr int32_t kOpenBagStep = 37;
    static constexpr int32_t kFirstStickStep = 38;
    static constexpr int32_t kBucketStep = 46;
    static constexpr int32_t kPouredStep = 48;
    /// Voice prompts, by `voiceIndex` (1-20).
    static constexpr int kVoiceCount = 20;
    static const char* voiceFile(int index);

    /// The children, in the order of their routines' names; `kids` holds them in this order.
    enum Kid { kBoy1 = 0, kBoy2 = 1, kGirl1 = 2, kGirl2 = 3 };

    Phase8_nightParty() : LevelFrame(7) {}
    /// A new scene holding one new level (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<Phase8_nightParty>(); }

    /// Touches and the back key on, the four sub-layers, the scene (set_bg), the shift for wide phones; the
    /// first voice after 0.1 s.
    bool init() override;

    // ---- timers and action call-backs
    /// Stops the last voice and plays prompt `voiceIndex` (then 0).
    void audioSound();
    /// Every 0.5 s: counts `idleTicks`; at 15 the children turn sad.
    void idel_incress();
    void rand_animation_char_boy1();
    void rand_animation_char_boy2();
    void rand_animation_char_girl1();
    void rand_animation_char_girl2();
    void rand_animation_sad_char_boy1();
    void rand_animation_sad_char_boy2();
    void rand_animation_sad_char_girl1();
    void rand_animation_sad_char_girl2();
    void anim_Idel_char_boy1();
    void anim_Idel_char_boy2();
    void anim_Idel_char_girl1();
    void anim_Idel_char_girl2();
    void anim_Happy_char_boy1();
    void anim_Happy_char_boy2();
    void anim_Happy_char_girl1();
    void anim_Happy_char_girl2();
    void anim_Sad();
    void anim_Sad2();
    /// Opens the gate for the next rake or rubbing sound and stops the sand spray.
    void sound_stop_on_touch();
    /// Touches on again; at step 12 also every effect off, at step 48 the completion.
    void check_touch_onoff();
    /// Step 32: zooms in to 1.3; step 36: back to 1 with the swipe hint over the bag.
    void zoom_bg();
    /// The roast tick, every 0.1 s while a marshmallow roasts.
    void progress_meth();
    /// Feeds the child whose marker the ready marshmallow touches (markers 1-4, the lower number first).
    void eat_food();

    // ---- touches: the step table
    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// The completion burst (its position is its own).
    void startCompletionBurst(float burstDelay) override;

    /// The roast timers' percentages t1, t2, t3.
    float roastPercent(int timer) const;

    // ---- state
    int32_t stepNo = 0;
    /// The current branch or stone, 1-5.
    int32_t itemIndex = 1;
    /// 1: the next rake or rubbing contact may play its sound (and count as a rub).
    int32_t rubReady = 1;
    int32_t roasting = 0;
    /// A burnt marshmallow is falling off the stick (until it has faded out).
    bool discarding = false;
    int32_t happyPending = 0;
    /// Last touch, in the level layer's coordinates.
    cf::Vec2 touchPoint;
    int32_t idleTicks = 0;
    int32_t sadVariant = 0;
    int32_t voiceIndex = 0;
    uint32_t voiceId = 0;
    /// Where objects return to after a failed drag (design points), by item 1-5 at index 0-4.
    std::array<cf::Vec2, kBranchCount> homePoints{};

    // ---- children, owned by the scene graph; these pointers do not own
    Common_Bg_campView* campBackdrop = nullptr;
    HintAnimation* hintLayer = nullptr;
    cf::Sprite* soilPile = nullptr;
    /// The night shade that darkens the camp.
    cf::Sprite* backdrop = nullptr;
    cf::SkeletonNode* boy1 = nullptr;
    cf::SkeletonNode* boy2 = nullptr;
    cf::SkeletonNode* girl1 = nullptr;
    cf::SkeletonNode* girl2 = nullptr;
    std::array<cf::SkeletonNode*, 4> kids{};
    /// Hidden marker: the pile, the rake's tip, the stones' ring slots, the wood, the rub counter (its
    /// opacity), the top of the bag.
    cf::Sprite* dropMarker = nullptr;
    /// Hidden marker: the pit, later the fire.
    cf::Sprite* pitArea = nullptr;
    /// Hidden markers above the children: 1 girl2, 2 boy2, 3 girl1, 4 boy1.
    std::array<cf::Sprite*, 4> kidMarkers{};
    std::array<cf::Sprite*, kBranchCount> branches{};
    std::array<cf::Sprite*, kBranchCount> stones{};
    std::array<cf::Sprite*, 2> fireSticks{};
    cf::Sprite* rake = nullptr;
    cf::Sprite* dugSoil = nullptr;
    cf::Sprite* bag = nullptr;
    cf::Sprite* roastStick = nullptr;
    std::array<cf::Sprite*, kMarshmallowCount> marshmallows{};
    /// The marshmallow riding on the stick: opaque while the stick carries one.
    cf::Sprite* roastMarshmallow = nullptr;
    cf::ParticleSystem* fireFlame = nullptr;
    cf::ParticleSystem* smoke = nullptr;
    cf::Sprite* roastBarFrame = nullptr;
    std::array<cf::ProgressTimer*, 3> roastTimers{};
    std::array<cf::Sprite*, 2> roastBarParts{};
    cf::Label* statusLabel = nullptr;
    cf::Sprite* bucketBack = nullptr;
    cf::Sprite* bucketWater = nullptr;
    cf::ParticleSystem* waterSpray = nullptr;
    cf::ParticleSystem* sandSpray = nullptr;
    cf::Sprite* bucketFront = nullptr;

  private:
    // Building (Phase8_nightParty.cpp).
    void set_bg();
    void buildKids();
    void buildRoastBar();

    // The children (Phase8_nightParty.cpp).
    void scheduleIdleRoutine(Kid kid);
    void scheduleSadRoutine(Kid kid);
    void randomIdle(Kid kid);
    void backToIdle(Kid kid);
    void sadBlink(Kid kid);
    void happy(Kid kid);
    void wakeUp();

    // Building the fire (Phase8_nightPartyFire.cpp).
    void beganFire(cf::Vec2 p);
    void movedFire(cf::Vec2 p);
    void endedFire();
    void branchOnPile(int i);
    void branchIntoPit(int i);
    void stoneIntoRing(int i);
    void fireStickOnWood();
    void rubFireSticks();

    // Marshmallows and the bucket (Phase8_nightPartyFeast.cpp).
    void beganFeast(cf::Vec2 p);
    void movedFeast(cf::Vec2 p);
    void endedFeast();
    void emptyBag();
    void takeStick();
    void dragStick(cf::Vec2 p);
    void releaseStick();
    void discard(int32_t nextStep);
    void endOfRoasting(float stickDelay, bool fade);
    void pourBucket();
    void complete();
    void setRoastBarOpacity(uint8_t opacity);
    void resetRoastTimers();
    void clearLabel();
    bool readyOnStick() const;

    // Helpers shared by the phases.
    void voice(int index, float delay);
    void press(cf::Node* node);
    void pulseAfter(cf::Node* node, float delay);
    void returnHome(cf::Node* node, cf::Vec2 home);
    void popAt(cf::Vec2 point, float delay);
    void playSoundAction(const char* file, float duration);
    void showPanel();
    void hidePanel();
    bool inside(const cf::Node* node) const;
    static bool touches(const cf::Node* a, const cf::Node* b);
};
