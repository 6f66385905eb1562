// Layers: full-window nodes that take touches and the back key. Scenes: the roots of screens.
#pragma once

#include "runtime/base/Types.h"
#include "runtime/input/TouchDelegate.h"
#include "runtime/scene/Node.h"

namespace cf {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TouchDelegate {
  public:
    static Layer* create();
    ~Layer() override;
    /// Content size = window size; the position is the bottom-left corner whatever the anchor.
    bool init() override;

    /// Registers the layer's touch handler while it is in the running scene. Switching touches off inside a
    /// touch callback takes effect with the next touch event.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// AllAtOnce (default): standard handler, gets touch sets. OneByOne: targeted handler.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    /// Targeted mode only: a claimed touch is not offered to later handlers.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallows_; }

    /// The device back key reaches every layer of the running scene that enabled it.
    void setBackKeyEnabled(bool on) { backKeyEnabled_ = on; }
    bool isBackKeyEnabled() const { return backKeyEnabled_; }
    virtual void onBackKey() {}

    void onEnter() override;
    void onExit() override;

    void retainDelegate() override { retain(); }
    /// Dropped at the end of the step, so a callback that removes its own layer stays safe.
    void releaseDelegate() override { autorelease(); }

  protected:
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();
    /// The layer stopped getting touches (touch switched off, priority or mode changed, the layer left the
    /// stage): the touches it claimed will get no end or cancel. A layer that follows fingers lets go here.
    virtual void touchesDropped() {}

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallows_ = true;
    bool backKeyEnabled_ = false;
    bool registered_ = false;
};

/// A layer filled with one colour (premultiplied when drawn).
class LayerColor : public Layer {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& world) override;
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

  protected:
    void addDumpFields(Json& out) const override;
    BlendFunc blend_;
};

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

}  // namespace cf
