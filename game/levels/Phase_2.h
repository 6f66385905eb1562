// Level 2: the animal search. Eleven animals sit half hidden in a forest; a board asks for eight of them,
// picked at random. Each find pops, cheers and crosses the picture off the board; the eighth completes the
// level. A help button makes the animals still to be found pulse and then recharges for 30 s.
#pragma once

#include <array>
#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Label;
class Layer;
class Menu;
class MenuItemImage;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace cf

class Phase_2 : public LevelFrame {
  public:
    /// Number of animals in the forest (animal numbers 0-10).
    static constexpr int kAnimalCount = 11;
    /// Number of animals the board asks for.
    static constexpr int kTargetCount = 8;
    /// Tag an animal takes once it was found, so that it never matches a board picture again.
    static constexpr int kFoundTag = 50;
    /// Tags of the three buttons, all handled by mainaction.
    static constexpr int kStartTag = 1;
    static constexpr int kReopenTag = 2;
    static constexpr int kHelpTag = 3;
    /// Seconds of the help button's recharge (one hit_count per second).
    static constexpr int kHintRechargeSeconds = 30;

    Phase_2() : LevelFrame(2) {}
    /// A new scene holding one new level (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<Phase_2>(); }

    /// Picks the eight animals, builds the forest and the open board, plays the opening prompt and starts
    /// the random pulses. The settings panel's menu stays off until start is pressed.
    bool init() override;

    /// Handler of the start (tag 1), reopen (tag 2) and help (tag 3) buttons.
    void mainaction(cf::Node* item);
    /// Every 5.0 s: one random animal (never animal 10) swells to 1.2 s and back in 2.0 s.
    void Random_effect();
    /// Every 5.0 s while the board is small: on an odd random value, the "tap on the animals" voice.
    void Randomly_sound();
    /// One second of the help recharge; the thirtieth makes help available again.
    void hit_count();
    /// Shows the score; at eight the level is completed.
    void score_update();

    /// Finds: the first touch of the set, tested against every animal and board picture.
    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    // Children owned by the scene graph; these pointers do not own.
    cf::Layer* introLayer = nullptr;
    /// By animal number; tag = the animal number until found, then kFoundTag.
    std::array<cf::Sprite*, kAnimalCount> animals{};
    /// Animal numbers to find, in board order.
    std::array<int32_t, kTargetCount> targetAnimals{};
    /// Board pictures, by board slot; tag = the animal number.
    std::array<cf::Sprite*, kTargetCount> targetPictures{};
    /// Per animal number.
    std::array<bool, kAnimalCount> found{};
    /// Animals found, 0-8.
    int32_t score = 0;
    /// Taps on animals count only while set (the board is small).
    bool playEnabled = false;
    /// The help button may be used.
    bool hintReady = false;
    /// Seconds counted during the help recharge.
    int32_t hintCounter = 0;
    cf::Label* scoreLabel = nullptr;
    cf::MenuItemImage* helpItem = nullptr;
    cf::MenuItemImage* startItem = nullptr;
    cf::MenuItemImage* reopenItem = nullptr;
    /// Dark backdrop of the open board.
    cf::Sprite* shade = nullptr;
    cf::ParticleSystem* completionBurst = nullptr;
    /// Last touch, in design points.
    cf::Vec2 touchPoint;

  protected:
    /// Completion locks the help button's menu too.
    void lockControlsOnCompletion() override;

  private:
    void chooseAnimals();
    void buildScene();
    void onStart();
    void onReopen();
    void onHelp();
    /// Animal i was found through board slot k.
    void findAnimal(int i, int k);
    /// The touch position in design points, shifted back on wide phones.
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;

    cf::Menu* helpMenu_ = nullptr;
};
