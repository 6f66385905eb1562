// Level 4: the dress-up. A child drawn at random stands in a picture frame; four category buttons on the left
// (face paint, hat, scarf and masks, frame background) each bring their own scrolling list of icons to the
// right. An icon puts its item on the child (the first icon of each list takes it off again) with a sparkle,
// a sparkle sound, a cheer and a smile. Once a face paint, a hat, a scarf or mask and a frame background were
// chosen, level 5 is unlocked and the settings panel opens with its back button pulsing; the child may go on
// dressing, and a new face paint completes it again. No timer, no failure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class MenuItemImage;
class ParticleSystem;
class Scene;
class ScrollView;
class Sprite;
}  // namespace cf
class character_dressup;
class MenuTouchDown;

class phase5_dressup : public LevelFrame {
  public:
    /// The four categories, in the order their buttons are tested.
    enum Category { kFacePaint = 0, kHat = 1, kScarf = 2, kFrame = 3 };
    static constexpr int kCategoryCount = 4;
    /// Seconds a category button stays quiet after it reacted.
    static constexpr float kCategoryGuardSeconds = 1.0f;
    /// Icons per list (the scarf list also holds kMaskCount masks).
    static constexpr int kFacePaintCount = 10;
    static constexpr int kHatCount = 7;
    static constexpr int kScarfCount = 8;
    static constexpr int kMaskCount = 8;
    static constexpr int kFrameCount = 7;
    /// x of a list that is not shown.
    static constexpr float kOffScreenX = 20000;

    phase5_dressup() : LevelFrame(4) {}
    /// A new scene holding one new level (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<phase5_dressup>(); }

    /// Builds the frame, the puppet, the panels, the category buttons, the hidden clothes and the four lists,
    /// brings the top of the face-paint list into view and plays the opening voice.
    bool init() override;

    /// Icon handlers (the tag is the icon number; icon 1 of every list but the masks removes the item).
    void facePaintTouch(cf::Node* item);
    void hatTouch(cf::Node* item);
    void scarfTouch(cf::Node* item);
    void maskTouch(cf::Node* item);
    void frameTouch(cf::Node* item);
    /// Stops all effects and plays one of the cheering voices.
    void randomCheer();
    /// The category buttons may react again (one timer each).
    void facePaintReady();
    void hatReady();
    void scarfReady();
    void frameReady();

    /// Category buttons, and the eyes follow the finger (except over the right panel).
    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    /// The eyes rest; completion is tested here.
    void touchesEnded(const cf::TouchSet& touches) override;

    /// The share picture leaves out both panels, the category buttons and the lists.
    std::vector<cf::Node*> nodesHiddenFromShare() override;

    /// An item (not a remove icon) of that category was chosen; a mask counts as a scarf.
    bool paintChosen = false;
    bool hatChosen = false;
    bool scarfChosen = false;
    bool frameChosen = false;
    /// A category button may react (off for kCategoryGuardSeconds after it did), by Category.
    std::array<bool, kCategoryCount> categoryReady{true, true, true, true};
    /// A neck mask (masks 6 to 8) is worn instead of a scarf.
    bool neckMaskOn = false;
    /// Handle of the last sparkle sound.
    uint32_t sparkleSoundId = 0;

    // Children owned by the scene graph; these pointers do not own.
    character_dressup* puppet = nullptr;
    cf::Sprite* background = nullptr;
    cf::Sprite* leftPanel = nullptr;
    cf::Sprite* rightPanel = nullptr;
    /// By Category.
    std::array<cf::Sprite*, kCategoryCount> categoryButtons{};
    std::array<cf::ScrollView*, kCategoryCount> lists{};
    cf::Sprite* hat = nullptr;
    cf::Sprite* facePaint = nullptr;
    cf::Sprite* scarf = nullptr;
    cf::Sprite* faceMask = nullptr;
    cf::Sprite* neckMask = nullptr;
    cf::Sprite* frameBackground = nullptr;
    cf::ParticleSystem* itemSparkle = nullptr;
    cf::ParticleSystem* frameSparkle = nullptr;
    /// Icons by list and icon number (index 0 unused); masks apart.
    std::array<cf::MenuItemImage*, kFacePaintCount + 1> facePaintIcons{};
    std::array<cf::MenuItemImage*, kHatCount + 1> hatIcons{};
    std::array<cf::MenuItemImage*, kScarfCount + 1> scarfIcons{};
    std::array<cf::MenuItemImage*, kMaskCount + 1> maskIcons{};
    std::array<cf::MenuItemImage*, kFrameCount + 1> frameIcons{};

    /// Where a list stands while shown, and its content offset then.
    cf::Vec2 shownListPosition(Category c) const;
    static cf::Vec2 shownListOffset(Category c);

  private:
    void buildScene();
    void buildLists();
    /// A list of `contentSize` added at the design point `at`.
    cf::ScrollView* addList(cf::Vec2 at, cf::Size contentSize);
    /// An icon of `file` with tag n, in its own touch-down menu at `at` in the list's content.
    cf::MenuItemImage* addIcon(cf::ScrollView* list, const std::string& file, int n, cf::Vec2 at,
                               void (phase5_dressup::*handler)(cf::Node*));
    /// A tap on a category button that may react.
    void openCategory(Category c);
    /// Every item tap: the puppet smiles and its expressions follow the taps from now on.
    void puppetReacts();
    /// The icon swells to 1.1 s and back.
    void bounce(cf::Node* icon);
    /// The sparkle to `at` and restarted, then the sounds of an item (cheer after `cheerDelay`, or none
    /// below 0) or of a remove icon.
    void sparkleAndSounds(cf::ParticleSystem* sparkle, cf::Vec2 at, const char* sound, bool remove,
                          float cheerDelay);
    /// All four kinds chosen: unlock, open the panel with a pulsing back button.
    void checkCompletion();
    /// The touch in the level layer's space (the layer stands I5_Width to the right on wide phones).
    cf::Vec2 layerPoint(const cf::TouchSet& touches) const;
};
