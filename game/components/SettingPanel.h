// The gear menu in a top corner of every level: back to level selection, sound on/off and sharing a picture
// of the running scene.
//
// Each level scene creates exactly one panel, adds it to its level layer (usually through
// LevelFrame::attachSettingPanel) and keeps it in its own global of GameState. The panel reaches its level
// through its parent: the capture draws the parent, sharing pauses and resumes the parent and its children.
#pragma once

#include <cstdint>

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class Menu;
class MenuItemImage;
class Scene;
}  // namespace cf

class SettingPanel : public cf::Layer {
  public:
    /// Item tags, told apart by the one handler.
    static constexpr int kGearTag = 1000;
    static constexpr int kMenuTag = 1001;
    static constexpr int kSoundTag = 1002;
    static constexpr int kShareTag = 1003;
    /// `openMode` value of the column under the gear (set on creation); any other value folds out in a row.
    static constexpr int32_t kColumnMode = 1;
    /// The picture the share button writes into the writable directory.
    static constexpr const char* kShareFile = "Image_Save.png";
    /// The message-bridge group and name the newest panel answers.
    static constexpr const char* kMessageGroup = "HelloWorldSelectors";
    static constexpr const char* kResumeMessage = "ChangeLabelSelector";

    /// A new scene holding one new panel (autoreleased).
    static cf::Scene* scene();
    /// A new panel (autoreleased), closed, in column mode.
    static SettingPanel* create();
    ~SettingPanel() override;

    /// Registers the panel for the host's resume message (replacing every earlier panel), builds the four
    /// items with the sound image for `sound_flag` and disables the three fold-out buttons.
    bool init() override;

    /// Menu handler of all four items, by tag: gear folds out / in, menu leaves to level selection after
    /// 0.3 s, sound toggles `sound_flag` and the volumes, share captures and opens the host's share sheet.
    void ActionOnSettingPanel(cf::Node* item);
    /// Folds the buttons out whatever the state (a completed level shows them this way); they react 1.0 s
    /// later in both modes.
    void OpenSettingPanel();
    /// Makes all four items visible again; the open / closed state is unchanged.
    void SettingPenalShow();
    /// Makes all four items invisible (invisible items take no touches); the open / closed state is kept.
    void SettingPenalHide();
    /// Enables / disables the three fold-out buttons (never the gear).
    void EnabledPanel();
    void DisabledPanel();
    /// Open: enables all four items; closed: only the gear.
    void EnabledAll();
    /// Disables all four items.
    void DisabledAll();
    /// A 0.3 s squash-and-stretch of one item, ending at the uniform scale s.
    void Jelly_Effect(cf::Node* item);
    /// Replaces the running scene with a new level selection.
    void Transition();
    /// Host message (the share sheet closed): resumes the level layer, the effects and the level's children.
    void ChangeLabelSelector();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    // Items and menu are owned by the scene graph.
    cf::MenuItemImage* settingItem = nullptr;
    cf::MenuItemImage* menuItem = nullptr;
    cf::MenuItemImage* soundItem = nullptr;
    cf::MenuItemImage* shareItem = nullptr;
    /// Holds menuItem, soundItem, shareItem and settingItem, in that order (the gear is drawn on top). Levels
    /// switch its touch handling off while a popup is up.
    cf::Menu* panelMenu = nullptr;
    /// 1 while the three buttons are folded out, else 0.
    int32_t isOpen = 0;
    /// kColumnMode (1): the buttons hang below the gear; any other value: they line up to its left.
    int32_t openMode = kColumnMode;
    /// Id of the last click effect the panel started (stopped before the next click plays).
    uint32_t clickSoundId = 0;
    /// Last touch on the panel layer, in design points (recorded only).
    cf::Vec2 touchPoint;

  private:
    void playClick();
    void onGear();
    void onMenu();
    void onSound();
    void onShare();
    /// Design position of the folded-in buttons and of the gear inside panelMenu.
    cf::Vec2 homePosition() const;
    /// Where fold-out button i (1 = menu, 2 = sound, 3 = share) rests when open, for the current openMode;
    /// reads the button's box at the scale already set.
    cf::Vec2 foldOutPosition(int i) const;
    /// The item scale: s, or 1.1 s on wide phones.
    float itemScale() const;
    /// Stops, rescales and moves the three buttons in 1.0 s to their fold-out places.
    void foldOut(float scale);
    void recordTouch(const cf::TouchSet& touches);
    /// The sound button's pictures for `sound_flag`.
    void showSoundImage(bool on);
};
