// The scene-graph node: transform, children, z-order, tag, actions and timers.
//
// Ownership: a node retains its children and releases them when they are removed. Factories (`create`)
// return autoreleased objects: add them to a parent (or retain them) within the step.
// Coordinates: position is the anchor point's place in the parent's space, y up. Rotation in degrees,
// clockwise positive. Children are drawn and hit in (z, insertion) order; negative z draws before the parent.
// Opacity is the node's own; children are faded with it only when `setCascadeOpacityEnabled(true)`.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "runtime/base/Ref.h"
#include "runtime/base/Types.h"
#include "runtime/formats/Json.h"
#include "runtime/schedule/Scheduler.h"

namespace cf {

class Action;
class Director;
class Renderer;

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;

    /// Builds the node's children; game classes override it. Returns false when the node cannot be built.
    virtual bool init() { return true; }

    // ---- hierarchy
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    /// Removes a child; with `cleanup` its actions and timers (and those of its subtree) are stopped.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    /// First child with the tag, or nullptr.
    Node* getChildByTag(int tag) const;
    /// Children in drawing order.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);

    // ---- properties
    virtual void setPosition(const Vec2& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& a) { anchor_ = a; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// Anchor in points (anchor x content size).
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    /// The x scale (games read one scale from uniformly scaled nodes).
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// Opacity as drawn: own opacity times the parents' when they cascade. Valid during drawing.
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setZOrder(int z);
    int getZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    /// When true the node's position is its bottom-left corner whatever its anchor (layers, scenes).
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // ---- transforms and geometry
    /// Local content space -> parent space.
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    /// Local content space -> world (design) space.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }
    /// As convertToNodeSpace, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const {
        return convertToNodeSpace(world) - getAnchorPointInPoints();
    }
    /// Axis-aligned box of the transformed content rectangle in the parent's space. Hidden or transparent
    /// nodes still have their box.
    virtual Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }

    // ---- actions
    /// Runs an action on this node (retained by the action manager). Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers. A method is named by its member pointer; a method waits on at most one pending timer.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0, unsigned repeats = Scheduler::kRepeatForever,
                  float delay = -1) {
        T* self = static_cast<T*>(this);
        scheduleKey(
            methodKey(method), [self, method](float dt) { (self->*method)(dt); }, interval, repeats, delay);
    }
    template <class T>
    void schedule(void (T::*method)(), float interval = 0, unsigned repeats = Scheduler::kRepeatForever,
                  float delay = -1) {
        T* self = static_cast<T*>(this);
        scheduleKey(
            methodKey(method), [self, method](float) { (self->*method)(); }, interval, repeats, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnceKey(
            methodKey(method), [self, method](float dt) { (self->*method)(dt); }, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnceKey(
            methodKey(method), [self, method](float) { (self->*method)(); }, delay);
    }
    template <class M>
    void unschedule(M method) {
        unscheduleKey(methodKey(method));
    }
    template <class M>
    bool isScheduled(M method) const {
        return isScheduledKey(methodKey(method));
    }

    /// Timers named by a string key, for callbacks that are not member functions.
    void scheduleKey(const std::string& key, std::function<void(float)> fn, float interval,
                     unsigned repeats = Scheduler::kRepeatForever, float delay = -1);
    void scheduleOnceKey(const std::string& key, std::function<void(float)> fn, float delay);
    void unscheduleKey(const std::string& key);
    bool isScheduledKey(const std::string& key) const;
    /// Cancels every timer of this node (one-shot and repeating) and its per-frame update.
    void unscheduleAllSelectors();
    /// Calls `update(dt)` every step.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    /// Pauses / resumes this node's timers and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- life cycle
    /// The node joined the running scene: registers input and starts waiting timers and actions.
    virtual void onEnter();
    /// A scene transition that brought this node in has finished.
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    /// The node left the running scene: unregisters input, pauses timers and actions.
    virtual void onExit();
    /// Stops every action and timer of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- drawing
    /// Draws this node and its subtree; `parentWorld` maps the parent's space to world space.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity);
    /// Draws the node's own content; `world` maps its content space to world space.
    virtual void draw(Renderer& renderer, const AffineTransform& world) {
        (void)renderer;
        (void)world;
    }

    // ---- inspection
    /// The class name for dumps and scene events (demangled type name without namespaces).
    std::string className() const;
    /// The node and its subtree as the node-dump JSON of the headless driver.
    Json dump() const;

  protected:
    /// Adds class-specific fields to a dump ("texture", "text", ...).
    virtual void addDumpFields(Json& out) const { (void)out; }
    void sortChildrenIfNeeded() const;
    Director* director() const;

    template <class M>
    static std::string methodKey(M method) {
        std::string key = typeid(M).name();
        key.push_back('#');
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        key.append(bytes, sizeof(M));
        return key;
    }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool ignoreAnchor_ = false;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;

  private:
    void detachChild(Node* child, size_t index, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    uint64_t orderOfArrival_ = 0;
    bool running_ = false;
};

}  // namespace cf
