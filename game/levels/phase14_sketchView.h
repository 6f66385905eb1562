// Level 11: the sketch pad. One of five line drawings lies on the paper; the child picks a colour or the
// eraser from a scrolling palette on the left and paints with a finger. Paint is stamped into a full-screen
// canvas along the finger's path. No goal, no failure: entering already stores the progress, and the
// settings panel's share button shares the painting.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class RenderTexture;
class Scene;
class ScrollView;
class Sprite;
}  // namespace cf
class MenuTouchDown;

class phase14_sketchView : public LevelFrame {
  public:
    static constexpr int kSketchCount = 5;
    /// Palette tags: 1001-1010 the colours, 1011 the eraser; 1 paints red before any palette tap.
    static constexpr int32_t kFirstColourTag = 1001;
    static constexpr int32_t kColourCount = 10;
    static constexpr int32_t kEraserTag = 1011;
    static constexpr int32_t kStartTool = 1;
    static constexpr int kPaletteButtons = 11;
    /// Tag and z-order of the canvas.
    static constexpr int kCanvasTag = 1;
    static constexpr int kCanvasZ = 14;
    /// Content offset the palette list scrolls to.
    static constexpr cf::Vec2 kPaletteOffset{0, -450};
    /// Seconds of one stroke before the cheering prompt.
    static constexpr float kCheerAfter = 2.0f;

    phase14_sketchView() : LevelFrame(11) {}
    /// A new scene holding one new level (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<phase14_sketchView>(); }

    /// Stores the progress, builds the paper, the drawings (one shown), the palette, the stamps and the
    /// canvas, and prompts after 1.5 s.
    bool init() override;

    /// Shows one of the five drawings at random.
    void displayRndmSketchPicture();
    /// Palette buttons: the tag chooses the tool.
    void brush_Touch(cf::Node* item);
    /// Plays the prompt promptIndex names (1-9), once.
    void audioSound();
    /// The colour of a palette tag (1001-1010).
    static cf::Color3B colourOf(int32_t tag);

    void touchesBegan(const cf::TouchSet& touches) override;
    /// Paints (or erases) from the previous to the current touch, unless the finger is on the palette.
    void touchesMoved(const cf::TouchSet& touches) override;
    /// Ends the stroke: the palette comes back, rebuilt at its first scroll position.
    void touchesEnded(const cf::TouchSet& touches) override;

    /// The shared picture holds the painting, the drawing and the paper only.
    std::vector<cf::Node*> nodesHiddenFromShare() override;

    // Children owned by the scene graph; these pointers do not own.
    /// By number - 1; all hidden but one.
    std::array<cf::Sprite*, kSketchCount> sketches{};
    cf::Sprite* palettePanel = nullptr;
    /// Rebuilt after every stroke.
    cf::ScrollView* paletteList = nullptr;
    /// One per palette button, from the eraser (index 0, n = 11) up to red (index 10, n = 1).
    std::array<MenuTouchDown*, kPaletteButtons> paletteMenus{};
    cf::Sprite* brushStamp = nullptr;
    cf::Sprite* eraserStamp = nullptr;
    cf::RenderTexture* canvas = nullptr;
    /// 1 paints (red); 1001-1010 a colour; 1011 the eraser.
    int32_t selectedTool = kStartTool;
    bool eraserChosen = false;
    /// A cheering prompt is pending for the current stroke.
    bool promptArmed = false;
    /// Which prompt audioSound plays next (0 = none).
    int32_t promptIndex = 0;
    uint32_t promptSoundId = 0;
    /// Last touch in design points.
    cf::Vec2 touchPoint;
    /// The drawing shown (1-5).
    int shownSketch = 0;

  private:
    void buildScene();
    /// A new palette list with its eleven buttons, scrolling to kPaletteOffset in `seconds`.
    void buildPalette(float seconds);
    /// Stamps the tool from `from` to `to` into the canvas, one stamp per unit of travel.
    void paintStroke(cf::Vec2 from, cf::Vec2 to);
    /// The touch in design points, 44 to the left on wide phones.
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;
    bool onPalette(cf::Vec2 p) const;
};
